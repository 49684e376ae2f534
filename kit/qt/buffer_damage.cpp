#include "buffer_damage.h"

int TBufferDamage::AddBuffer()
{
    lacking_.emplace_back(picture_);
    return int(lacking_.size()) - 1;
}

void TBufferDamage::Changed(const QRect& pixels)
{
    const QRect part = pixels & picture_;
    if (part.isEmpty())
        return;
    for (QRegion& lack : lacking_)
        lack += part;
    frame_ += part;
}
