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
