#include "canvas.h"

#include "ellipse_raster.h"

#include <QImage>

#include <utility>

TCanvas::TCanvas(QImage& picture, ChangeHandler onChange)
    : onChange_(std::move(onChange))
{
    Retarget(picture);
}

bool TCanvas::CanDrawOn(const QImage& picture)
{
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // Whole pixels per row, as the rasteriser counts its stride.
        return !picture.isNull() && picture.bytesPerLine() % sizeof(std::uint32_t) == 0;
    default:
        return false;
    }
}

void TCanvas::Retarget(QImage& picture)
{
    picture_ = &picture;
    canDraw_ = CanDrawOn(picture);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    if (!canDraw_)
        return;
    // Qt's 32-bit formats hold 0xAARRGGBB words: blue first in memory.
    const TPixelView view{.Bits = reinterpret_cast<std::uint32_t*>(picture_->bits()),
                          .Width = picture_->width(),
                          .Height = picture_->height(),
                          .Stride = picture_->bytesPerLine() / qsizetype(sizeof(std::uint32_t)),
                          .Order = TChannelOrder::Bgra};
    const TPixelRect changed = RasterEllipse(view, X1, Y1, X2, Y2, Brush.Color);
    if (!changed.Empty() && onChange_)
        onChange_(QRect(changed.Left, changed.Top, changed.Width, changed.Height));
}
