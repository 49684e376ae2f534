#include "picture_window.h"

#include "image_pixels.h"
#include "pixel_rects.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QScreen>

TPictureWindow::TPictureWindow(QSize logicalSize, QSize pixelSize, QWindow* parent)
    : QWindow(parent), logicalSize_(logicalSize), pixelSize_(pixelSize)
{
    setSurfaceType(QSurface::RasterSurface);
    // Input belongs to the main window: clicks and keys pass through.
    setFlags(flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    resize(logicalSize);
    sending_.reserve(MaxPending);
    // The repaint is the event loop's: whenever it comes round again, after
    // the tick that drew, and before it waits for what comes next. No event
    // or timer of its own wakes it.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread())) {
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &TPictureWindow::Repaint);
        connect(loop, &QAbstractEventDispatcher::awake, this, &TPictureWindow::Repaint);
    }
    // On a screen of another scale the picture goes to the screen anew, one
    // picture pixel to one device pixel, whether or not it is being drawn on.
    connect(this, &QWindow::screenChanged, this, &TPictureWindow::SendAllAgain);
}

// The presenter may still hold the window's native resources.
TPictureWindow::~TPictureWindow() { presenter_.reset(); }

QImage& TPictureWindow::OpenPicture()
{
    if (!presenter_) {
        presenter_ = MakePresenter(*this, logicalSize_, pixelSize_);
        SetPendingToAll();
    }
    QImage* picture = &presenter_->Open();
    if (presenter_->Failed())
        picture = &FallBack();
    RequestRepaint();
    return *picture;
}

QImage& TPictureWindow::FallBack()
{
    // The picture goes on in the back buffer, and all of it is shown anew.
    fellBack_ = true;
    return Replace(MakeBackBufferPresenter(*this, logicalSize_, pixelSize_));
}

QImage& TPictureWindow::Replace(std::unique_ptr<TPresenter> next)
{
    // The old picture goes only once it has been copied: the two coexist for
    // the copy alone.
    QImage& picture = next->Open();
    CopyPixels(ReadPixelsOf(presenter_->Picture()), PixelsOf(picture));
    presenter_ = std::move(next);
    SetPendingToAll();
    return picture;
}

bool TPictureWindow::Grow(QSize pixelSize, qreal ratio)
{
    pixelSize = pixelSize.expandedTo(pixelSize_);
    if (pixelSize == pixelSize_)
        return false;
    logicalSize_ = LogicalSize(pixelSize, ratio);
    pixelSize_ = pixelSize;
    if (!presenter_)
        return true; // made at the new size when first opened
    if (presenter_->Failed())
        FallBack();
    // A presenter's picture keeps its size for life: a larger one takes its
    // place, on the same path, with the old pixels at its top-left and white
    // beyond them, as a new picture is. A path that broke down once is not
    // tried again.
    std::unique_ptr<TPresenter> next = fellBack_ ? MakeBackBufferPresenter(*this, logicalSize_, pixelSize_)
                                                 : MakePresenter(*this, logicalSize_, pixelSize_);
    Replace(std::move(next));
    RequestRepaint();
    return true;
}

void TPictureWindow::RequestRepaint()
{
    // Without a native window there is nothing to repaint yet; the first
    // expose shows the whole picture.
    if (handle())
        repaintDue_ = true;
}

void TPictureWindow::Repaint()
{
    if (repaintDue_) {
        repaintDue_ = false;
        SendPending();
    }
}

void TPictureWindow::Changed(const TPixelRect& pixels)
{
    pending_.Add(pixels);
    RequestRepaint();
}

void TPictureWindow::SetPendingToAll()
{
    pending_.Clear();
    pending_.Add(ToPixelRect(presenter_->Picture().rect()));
}

QRegion TPictureWindow::PendingRepaint() const
{
    QRegion region;
    for (const TPixelRect& r : pending_)
        region += LogicalCover(ToQRect(r), devicePixelRatio());
    return region;
}

QImage TPictureWindow::Picture() { return presenter_ ? presenter_->Picture() : QImage(); }

void TPictureWindow::SendPending()
{
    if (presenter_ && presenter_->Failed())
        FallBack();
    if (presenter_ && isExposed() && !pending_.Empty()) {
        sending_.clear();
        for (const TPixelRect& r : pending_)
            sending_.push_back(ToQRect(r));
        presenter_->Present(sending_);
    }
    pending_.Clear();
}

void TPictureWindow::exposeEvent(QExposeEvent*)
{
    // The picture is whole in memory: showing it again sends all of it.
    if (presenter_ && isExposed()) {
        SetPendingToAll();
        SendPending();
    }
}

void TPictureWindow::resizeEvent(QResizeEvent*)
{
    // Cut to another size (the drawing area's containers changed theirs):
    // where the window system does not cut it, such as Wayland's
    // subsurfaces, what shows is sent anew at the next repaint, cut to the
    // window.
    SendAllAgain();
}

void TPictureWindow::SendAllAgain()
{
    if (presenter_) {
        SetPendingToAll();
        RequestRepaint();
    }
}
