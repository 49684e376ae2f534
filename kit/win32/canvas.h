#pragma once

#include "kit_contract.h"

#include <windows.h>

#include <functional>

// Drawing with GDI on a device context the owner keeps (a memory DC holding
// the picture). The pen is the stock black one, one pixel wide; the brush is
// the DC's own solid brush, whose colour Brush.Color gives at every ellipse,
// so drawing creates no GDI objects. TColor is already a COLORREF.
// After each ellipse the owner is told which rectangle of pixels it covers.
class TGdiCanvas final : public TCanvas {
public:
    using ChangeHandler = std::function<void(const RECT& changedPixels)>;

    TGdiCanvas(HDC dc, ChangeHandler onChange);
    ~TGdiCanvas();

    // Fills the ellipse inscribed in the rectangle with the brush and outlines
    // it with the pen: GDI's own Ellipse, so the right and bottom edges are
    // excluded and swapped corners are put in order.
    void Ellipse(int X1, int Y1, int X2, int Y2) override;

private:
    HDC dc_ = nullptr;
    HGDIOBJ oldPen_ = nullptr;
    HGDIOBJ oldBrush_ = nullptr;
    ChangeHandler onChange_;
};
