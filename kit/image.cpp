#include "image.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers every pixel it is asked for (picture or background),
    // so Qt need not paint the parent underneath first; and what a pixel shows
    // depends only on its position, so a resize repaints just the new area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas()
{
    if (!canvas_) {
        surface_ = QImage(PixelWidth(), PixelHeight(), QImage::Format_RGB32);
        surface_.setDevicePixelRatio(devicePixelRatioF());
        surface_.fill(Qt::white);
        canvas_ = std::make_unique<TCanvas>(surface_, [this](const QRect& pixels) { SurfaceChanged(pixels); });
        update(); // the white picture replaces the background
    }
    return *canvas_;
}

bool TImage::HasPicture() const { return canvas_ != nullptr; }

const QImage& TImage::Surface() const { return surface_; }

int TImage::PixelWidth() const { return qRound(width() * devicePixelRatioF()); }

int TImage::PixelHeight() const { return qRound(height() * devicePixelRatioF()); }

void TImage::SurfaceChanged(const QRect& pixels)
{
    // The smallest logical rectangle holding the changed device pixels.
    const qreal ratio = devicePixelRatioF();
    const int left = int(std::floor(pixels.left() / ratio));
    const int top = int(std::floor(pixels.top() / ratio));
    const int right = int(std::ceil((pixels.right() + 1) / ratio));
    const int bottom = int(std::ceil((pixels.bottom() + 1) / ratio));
    update(QRect(left, top, right - left, bottom - top));
}

void TImage::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    // The widget may have moved to a screen of another ratio since the picture
    // was made; it stays one pixel to one device pixel.
    if (!surface_.isNull() && surface_.devicePixelRatio() != ratio)
        surface_.setDevicePixelRatio(ratio);

    QPainter painter(this);
    // The part of the control the picture covers; the background shows right of it and below it.
    const QRectF picture = QRectF(QPointF(0, 0), surface_.deviceIndependentSize()) & QRectF(rect());
    const QRectF rightOfPicture(QPointF(picture.right(), 0), QPointF(width(), height()));
    const QRectF belowPicture(QPointF(0, picture.bottom()), QPointF(picture.right(), height()));
    const QBrush background = palette().brush(backgroundRole());
    for (const QRect& rect : event->region()) {
        const QRectF area(rect);
        painter.setClipRect(rect);
        if (picture.intersects(area))
            painter.drawImage(QPointF(0, 0), surface_);
        if (rightOfPicture.intersects(area))
            painter.fillRect(rightOfPicture.intersected(area), background);
        if (belowPicture.intersects(area))
            painter.fillRect(belowPicture.intersected(area), background);
    }
}
