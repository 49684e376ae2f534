#pragma once

#include "kit_contract.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// The picture of the fake: one colour word per pixel, rows from the top.
struct TFakePicture {
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Pixels;

    TColor At(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
};

// A canvas that keeps what it was asked to draw, and paints each ellipse's
// rectangle, cut to the picture, in the brush's colour: enough to tell where
// drawing landed.
class TLoggingCanvas final : public TCanvas {
public:
    struct Call {
        int X1, Y1, X2, Y2;
        TColor Color;
    };

    explicit TLoggingCanvas(TFakePicture& picture) : picture_(picture) {}

    void Ellipse(int X1, int Y1, int X2, int Y2) override
    {
        Calls.push_back({X1, Y1, X2, Y2, Brush.Color});
        const int left = std::max(std::min(X1, X2), 0), right = std::min(std::max(X1, X2), picture_.Width);
        const int top = std::max(std::min(Y1, Y2), 0), bottom = std::min(std::max(Y1, Y2), picture_.Height);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                picture_.Pixels[std::size_t(y) * std::size_t(picture_.Width) + std::size_t(x)] = Brush.Color;
    }

    std::vector<Call> Calls;

private:
    TFakePicture& picture_;
};

// A picture control of a set size, whose picture comes white with the first
// request for its canvas, as large as the area is then. When the area is set
// larger than the picture, the picture grows to cover it: what it holds
// stays at the top-left, the new part is white; it never shrinks.
class TImage {
public:
    TImage(int width, int height) : size_{width, height} {}

    TLoggingCanvas& Canvas()
    {
        if (!canvas_) {
            GrowPicture(std::max(size_.Width, 1), std::max(size_.Height, 1));
            canvas_ = std::make_unique<TLoggingCanvas>(picture_);
        }
        return *canvas_;
    }
    bool HasPicture() const { return canvas_ != nullptr; }
    int Width() const { return size_.Width; }
    int Height() const { return size_.Height; }
    void SetSize(TDeviceSize size)
    {
        size_ = size;
        if (canvas_)
            GrowPicture(std::max(picture_.Width, size.Width), std::max(picture_.Height, size.Height));
    }

    // The picture as it stands (empty before there is one).
    const TFakePicture& Picture() const { return picture_; }

private:
    void GrowPicture(int width, int height)
    {
        if (width == picture_.Width && height == picture_.Height)
            return;
        std::vector<TColor> grown(std::size_t(width) * std::size_t(height), clWhite);
        for (int y = 0; y < picture_.Height; ++y)
            std::copy_n(picture_.Pixels.begin() + std::ptrdiff_t(y) * picture_.Width, picture_.Width,
                        grown.begin() + std::ptrdiff_t(y) * width);
        picture_ = {width, height, std::move(grown)};
    }

    TDeviceSize size_;
    TFakePicture picture_;
    std::unique_ptr<TLoggingCanvas> canvas_;
};
