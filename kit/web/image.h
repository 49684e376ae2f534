#pragma once

#include "damage.h"
#include "frame_loop.h"
#include "pixels.h"
#include "raster_canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A drawing area: an element of the page holding one persistent picture.
// The picture is made on the first request for its canvas, white and as
// large as the control is then, in device pixels, and is never cleared.
// When the control is later made wider or taller than the picture (a Start
// in a larger viewport, a phone turned), the picture grows to cover it: what
// it holds stays where it is, the new part is white, as a new picture is.
// It never shrinks. It is shown on a <canvas> at the element's top-left
// corner, one picture pixel to one device pixel; the rest of the element
// shows the window's background, and the element cuts off what lies beyond
// it. Every change marks its rectangle, and at the end of the animation
// frame (frame_loop.h) the marked rectangles are put on the canvas, and
// nothing else.
class TImage : private TFramePainter {
public:
    // The element's id and its size in device pixels.
    TImage(std::string element, int width, int height);
    ~TImage();
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    const std::string& Element() const { return element_; }

    // The canvas on the picture; the first call makes the picture.
    TRasterCanvas& Canvas();
    bool HasPicture() const { return canvas_ != nullptr; }
    // The picture's pixels (empty before there is one).
    TPixelView Picture();

    // The control's size in device pixels: the scene's area. It changes
    // only when set, never with the page's size or pixel ratio. Set larger
    // than the picture, it grows the picture.
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height);

private:
    void Repaint() override;
    void Grow();

    static constexpr std::uint32_t White = 0xFFFFFFFFu; // opaque in either channel order

    void Changed(const TPixelRect& rect);

    std::string element_;
    int width_ = 0;
    int height_ = 0;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::unique_ptr<TRasterCanvas> canvas_;
    // A put on the page costs about what copying 4096 pixels does.
    TDamage damage_{64, 4096};
};
