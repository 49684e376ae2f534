#pragma once

#include "tcolor.h"

#include <QRect>

#include <functional>

class QImage;

struct TBrush {
    TColor Color = clWhite;
};

// Drawing on a 32-bit picture (QImage::Format_RGB32, or ARGB32 either way,
// where opaque pixels are written the same) with the shared rasteriser
// (ellipse_raster.h). The pen is fixed: solid black, one pixel wide. Pixels
// are written straight into the image; after each call the owner is told
// which rectangle of pixels changed.
// The format is checked whenever a picture is given: on any other format
// (or a null image) the canvas draws nothing rather than write pixels of the
// wrong size.
class TCanvas {
public:
    using ChangeHandler = std::function<void(const QRect& changedPixels)>;

    explicit TCanvas(QImage& picture, ChangeHandler onChange = {});
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Points the canvas at another image holding the same pixels: a window's
    // back buffer may be handed out anew for every frame.
    void Retarget(QImage& picture);

    // Whether the current picture is one the canvas can draw on.
    bool CanDraw() const { return canDraw_; }
    static bool CanDrawOn(const QImage& picture);

    // Fills the ellipse inscribed in the rectangle with the brush and outlines
    // it in black, as RasterEllipse does.
    void Ellipse(int X1, int Y1, int X2, int Y2);

    TBrush Brush;

private:
    QImage* picture_ = nullptr;
    bool canDraw_ = false;
    ChangeHandler onChange_;
};
