#pragma once

#include "kit_contract.h"
#include "pixels.h"

#include <functional>

// The canvas of the window systems whose picture is 32-bit pixels of our
// own (Qt's images, a page's image data): the shared rasteriser draws on
// them (ellipse_raster.h), and after each ellipse the owner is told which
// rectangle of pixels changed. On an empty view it draws nothing.
class TRasterCanvas final : public TCanvas {
public:
    using ChangeHandler = std::function<void(const TPixelRect& changedPixels)>;

    explicit TRasterCanvas(const TPixelView& picture = {}, ChangeHandler onChange = {});

    // Points the canvas at other memory holding the same picture: a window's
    // back buffer may be handed out anew for every frame.
    void Retarget(const TPixelView& picture) { picture_ = picture; }

    void Ellipse(int X1, int Y1, int X2, int Y2) override;

private:
    TPixelView picture_;
    ChangeHandler onChange_;
};
