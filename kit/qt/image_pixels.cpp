#include "image_pixels.h"

#include <QImage>

bool CanDrawOn(const QImage& picture)
{
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return !picture.isNull() && picture.bytesPerLine() % sizeof(std::uint32_t) == 0;
    default:
        return false;
    }
}

TPixelView PixelsOf(QImage& picture)
{
    if (!CanDrawOn(picture))
        return {};
    // Pixels of its own to be written on: a shared or read-only image is
    // copied first.
    picture.bits();
    return ReadPixelsOf(picture);
}

TPixelView ReadPixelsOf(const QImage& picture)
{
    if (!CanDrawOn(picture))
        return {};
    // Qt's 32-bit formats hold 0xAARRGGBB words: blue first in memory.
    return {.Bits = const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(picture.constBits())),
            .Width = picture.width(),
            .Height = picture.height(),
            .Stride = picture.bytesPerLine() / qsizetype(sizeof(std::uint32_t)),
            .Order = TChannelOrder::Bgra};
}
