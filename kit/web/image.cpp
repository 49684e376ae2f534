#include "image.h"

#include "page.h"

#include <algorithm>
#include <utility>

TImage::TImage(std::string element, int width, int height)
    : element_(std::move(element))
{
    JoinFrames(static_cast<TFramePainter&>(*this));
    SetSize(width, height);
}

TImage::~TImage() { LeaveFrames(static_cast<TFramePainter&>(*this)); }

void TImage::SetSize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    PageSizeElement(element_.c_str(), width_, height_);
    if (canvas_ && (width_ > pictureWidth_ || height_ > pictureHeight_))
        Grow();
}

void TImage::Grow()
{
    const int oldWidth = pictureWidth_, oldHeight = pictureHeight_;
    const int width = std::max(width_, oldWidth), height = std::max(height_, oldHeight);
    // The new picture is made whole before the old one goes: should memory
    // run out, the old one stays as it was.
    std::vector<std::uint32_t> grown(std::size_t(width) * std::size_t(height), White);
    CopyPixels(Picture(), {grown.data(), width, height, width, TChannelOrder::Rgba});
    pixels_.swap(grown);
    grown = {}; // the old picture's memory goes back at once
    pictureWidth_ = width;
    pictureHeight_ = height;
    canvas_->Retarget(Picture());
    // A new canvas, white, with what the old one showed put on it at once,
    // before the page paints again: no frame shows it blank. Changes still
    // to be put lie where they were.
    PageShowPicture(element_.c_str(), pixels_.data(), pictureWidth_, pictureHeight_);
    if (oldWidth > 0 && oldHeight > 0) {
        const TPixelRect kept{0, 0, oldWidth, oldHeight};
        PagePutPicture(element_.c_str(), &kept, 1);
    }
}

TRasterCanvas& TImage::Canvas()
{
    if (!canvas_) {
        pictureWidth_ = width_;
        pictureHeight_ = height_;
        pixels_.assign(std::size_t(pictureWidth_) * std::size_t(pictureHeight_), White);
        canvas_ = std::make_unique<TRasterCanvas>(Picture(), [this](const TPixelRect& rect) { Changed(rect); });
        PageShowPicture(element_.c_str(), pixels_.data(), pictureWidth_, pictureHeight_);
    }
    return *canvas_;
}

TPixelView TImage::Picture()
{
    if (pixels_.empty())
        return {};
    return {pixels_.data(), pictureWidth_, pictureHeight_, pictureWidth_, TChannelOrder::Rgba};
}

void TImage::Changed(const TPixelRect& rect)
{
    damage_.Add(rect);
    RequestFrame();
}

void TImage::Repaint()
{
    if (damage_.Empty())
        return;
    PagePutPicture(element_.c_str(), damage_.Rects().data(), int(damage_.Rects().size()));
    damage_.Clear();
}
