#include "buffer_damage.h"

#include "pixel_rects.h"

int TBufferDamage::AddBuffer()
{
    lacking_.emplace_back(MaxRects, RectCost);
    lacking_.back().Add(ToPixelRect(picture_));
    return int(lacking_.size()) - 1;
}

void TBufferDamage::Emptied(int buffer)
{
    TDamage& lack = lacking_[std::size_t(buffer)];
    lack.Clear();
    lack.Add(ToPixelRect(picture_));
}

void TBufferDamage::Changed(const QRect& pixels)
{
    const TPixelRect part = ToPixelRect(pixels & picture_);
    if (part.Empty())
        return;
    for (TDamage& lack : lacking_)
        lack.Add(part);
    frame_.Add(part);
}
