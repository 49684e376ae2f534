#include "surface_window.h"

#include <QAbstractEventDispatcher>
#include <QImage>

TSurfaceWindow::TSurfaceWindow(QSize logicalSize, QSize pixelSize, QWindow* parent)
    : QWindow(parent), logicalSize_(logicalSize), pixelSize_(pixelSize)
{
    setSurfaceType(QSurface::RasterSurface);
    // Input belongs to the main window: clicks and keys pass through.
    setFlags(flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    resize(logicalSize);
    pending_.reserve(MaxPending + 1);
    // The repaint is the event loop's: whenever it comes round again, after
    // the tick that drew, and before it waits for what comes next. No event
    // or timer of its own wakes it.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread())) {
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &TSurfaceWindow::Repaint);
        connect(loop, &QAbstractEventDispatcher::awake, this, &TSurfaceWindow::Repaint);
    }
}

// The presenter may still hold the window's native resources.
TSurfaceWindow::~TSurfaceWindow() { presenter_.reset(); }

QImage& TSurfaceWindow::BeginFrame()
{
    if (!presenter_) {
        presenter_ = MakePresenter(*this, logicalSize_, pixelSize_);
        pending_.assign(1, presenter_->Picture().rect());
    }
    QImage& picture = presenter_->Open();
    RequestRepaint();
    return picture;
}

void TSurfaceWindow::RequestRepaint()
{
    // Without a native window there is nothing to repaint yet; the first
    // expose shows the whole picture.
    if (handle())
        repaintDue_ = true;
}

void TSurfaceWindow::Repaint()
{
    if (repaintDue_) {
        repaintDue_ = false;
        SendPending();
    }
}

void TSurfaceWindow::Changed(const QRect& pixels)
{
    if (pending_.size() < MaxPending) {
        pending_.push_back(pixels);
    } else {
        QRect all = pixels;
        for (const QRect& r : pending_)
            all |= r;
        pending_.assign(1, all);
    }
    RequestRepaint();
}

QRegion TSurfaceWindow::PendingRepaint() const
{
    QRegion region;
    for (const QRect& r : pending_)
        region += LogicalCover(r, devicePixelRatio());
    return region;
}

QImage TSurfaceWindow::Picture() { return presenter_ ? presenter_->Picture() : QImage(); }

void TSurfaceWindow::SendPending()
{
    if (presenter_ && isExposed() && !pending_.empty())
        presenter_->Present(pending_);
    pending_.clear();
}

void TSurfaceWindow::exposeEvent(QExposeEvent*)
{
    // The picture is whole in memory: showing it again sends all of it.
    if (presenter_ && isExposed()) {
        pending_.assign(1, presenter_->Picture().rect());
        SendPending();
    }
}
