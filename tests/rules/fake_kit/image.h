#pragma once

#include "kit_contract.h"

#include <memory>
#include <vector>

// A canvas that keeps what it was asked to draw.
class TLoggingCanvas final : public TCanvas {
public:
    struct Call {
        int X1, Y1, X2, Y2;
        TColor Color;
    };

    void Ellipse(int X1, int Y1, int X2, int Y2) override { Calls.push_back({X1, Y1, X2, Y2, Brush.Color}); }

    std::vector<Call> Calls;
};

// A picture control of a set size, whose picture comes with the first
// request for its canvas.
class TImage {
public:
    TImage(int width, int height) : size_{width, height} {}

    TLoggingCanvas& Canvas()
    {
        if (!canvas_)
            canvas_ = std::make_unique<TLoggingCanvas>();
        return *canvas_;
    }
    bool HasPicture() const { return canvas_ != nullptr; }
    int Width() const { return size_.Width; }
    int Height() const { return size_.Height; }
    void SetSize(TDeviceSize size) { size_ = size; }

private:
    TDeviceSize size_;
    std::unique_ptr<TLoggingCanvas> canvas_;
};
