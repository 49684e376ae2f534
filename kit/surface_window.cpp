#include "surface_window.h"

#include <QEvent>
#include <QImage>

#include <cmath>

TSurfaceWindow::TSurfaceWindow(QSize logicalSize, QWindow* parent)
    : QWindow(parent), bounds_(QPoint(0, 0), logicalSize)
{
    setSurfaceType(QSurface::RasterSurface);
    // Input belongs to the main window: clicks and keys pass through.
    setFlags(flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    resize(logicalSize);
}

QImage& TSurfaceWindow::Buffer()
{
    // Raster back buffers are images; the platform hands out a new wrapper
    // for every frame, over the same pixels.
    return *static_cast<QImage*>(store_.paintDevice());
}

QImage& TSurfaceWindow::BeginFrame()
{
    const bool first = store_.size().isEmpty();
    if (first)
        store_.resize(bounds_.size());
    if (!inFrame_) {
        store_.beginPaint(bounds_);
        inFrame_ = true;
    }
    if (first) {
        Buffer().fill(Qt::white);
        pending_ = bounds_;
    }
    RequestRepaint();
    return Buffer();
}

void TSurfaceWindow::RequestRepaint()
{
    // Without a native window there is nothing to repaint yet; the first
    // expose shows the whole picture.
    if (!updateRequested_ && handle()) {
        updateRequested_ = true;
        requestUpdate();
    }
}

void TSurfaceWindow::EndFrame()
{
    if (inFrame_) {
        store_.endPaint();
        inFrame_ = false;
    }
}

void TSurfaceWindow::Changed(const QRect& pixels)
{
    // The smallest logical rectangle holding the changed device pixels.
    const qreal ratio = devicePixelRatio();
    const int left = int(std::floor(pixels.left() / ratio));
    const int top = int(std::floor(pixels.top() / ratio));
    const int right = int(std::ceil((pixels.right() + 1) / ratio));
    const int bottom = int(std::ceil((pixels.bottom() + 1) / ratio));
    pending_ += QRect(left, top, right - left, bottom - top);
    RequestRepaint();
}

QImage TSurfaceWindow::Picture()
{
    const QImage& buffer = Buffer();
    QImage view(buffer.constBits(), buffer.width(), buffer.height(), buffer.bytesPerLine(), buffer.format());
    view.setDevicePixelRatio(buffer.devicePixelRatio());
    return view;
}

bool TSurfaceWindow::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        updateRequested_ = false;
        EndFrame();
        if (isExposed() && !pending_.isEmpty())
            store_.flush(pending_);
        pending_ = QRegion();
        return true;
    }
    return QWindow::event(event);
}

void TSurfaceWindow::exposeEvent(QExposeEvent*)
{
    // The buffer still holds the whole picture: showing it again is a flush.
    if (isExposed() && !store_.size().isEmpty()) {
        EndFrame();
        store_.flush(bounds_);
        pending_ = QRegion();
    }
}
