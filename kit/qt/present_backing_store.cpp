#include "present_backing_store.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <mutex>

namespace {

// The device pixels a logical rectangle covers.
QRect DeviceCover(const QRect& logical, qreal ratio)
{
    const int left = int(std::floor(logical.left() * ratio));
    const int top = int(std::floor(logical.top() * ratio));
    const int right = int(std::ceil((logical.right() + 1) * ratio));
    const int bottom = int(std::ceil((logical.bottom() + 1) * ratio));
    return QRect(left, top, right - left, bottom - top);
}

void SayCannotShow(int depth)
{
    static std::once_flag said;
    std::call_once(said, [depth] {
        qWarning("Tandril cannot show its picture on this display (colour depth %d): "
                 "it needs a display of 16 bits per pixel or more. The animation goes on unseen.",
                 depth);
    });
}

// Below this depth Qt has no raster format to paint windows in.
constexpr int LeastPaintableDepth = 15;

} // namespace

TBackingStorePresenter::TBackingStorePresenter(QWindow& window, QSize logical, QSize pixels)
    : window_(window), store_(&window), logical_(QPoint(0, 0), logical), bounds_(QPoint(0, 0), pixels),
      ratio_(window.devicePixelRatio())
{
    const int depth = window.screen() ? window.screen()->depth() : 32;
    if (depth < LeastPaintableDepth) {
        // Asking for the buffer would only make Qt complain at every frame.
        mode_ = Mode::Unshowable;
    } else if (!window.handle() && !KeepsOneBuffer(QGuiApplication::platformName())) {
        // A window Qt has not made yet has no buffer to look at (Qt's Wayland
        // store crashes on asking for one), and this platform would not keep
        // the picture in it anyway: the picture is our own from the start.
        store_.resize(logical);
        mode_ = Mode::Converted;
    } else {
        store_.resize(logical);
        store_.beginPaint(logical_);
        inFrame_ = true;
        QPaintDevice* device = store_.paintDevice();
        if (device && device->devType() == QInternal::Image) {
            mode_ = ModeFor(Buffer().format(), QGuiApplication::platformName());
            qCDebug(lcPresent) << "back buffer:" << Buffer().format() << "on" << QGuiApplication::platformName();
            bounds_ = Buffer().rect();
        } else {
            mode_ = Mode::Unshowable;
        }
    }

    if (mode_ == Mode::Direct) {
        Buffer().fill(Qt::white);
        return;
    }
    CloseFrame();
    if (mode_ == Mode::Unshowable)
        SayCannotShow(depth);
    own_ = QImage(bounds_.size(), QImage::Format_RGB32);
    own_.fill(Qt::white);
}

bool TBackingStorePresenter::KeepsOneBuffer(QStringView platform)
{
    // X11 and offscreen paint into one image for the window's life; others
    // (Wayland) hand out whichever buffer the compositor has given back.
    return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
}

TBackingStorePresenter::Mode TBackingStorePresenter::ModeFor(QImage::Format format, QStringView platform)
{
    switch (format) {
    case QImage::Format_RGB32:
        return KeepsOneBuffer(platform) ? Mode::Direct : Mode::Converted;
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        // Qt cannot paint these, or could only lose the colours.
        return Mode::Unshowable;
    default:
        // Includes 32-bit formats with alpha: beginning a frame clears what
        // it covers to transparent, so the picture cannot live there.
        return Mode::Converted;
    }
}

const char* TBackingStorePresenter::Name() const
{
    switch (mode_) {
    case Mode::Direct:
        return "the window's back buffer";
    case Mode::Converted:
        return "a picture converted into the window's back buffer";
    case Mode::Unshowable:
        break;
    }
    return "nothing (the display cannot show it)";
}

QImage& TBackingStorePresenter::Buffer()
{
    // Raster back buffers are images; a platform may hand out a new wrapper
    // for every frame, over the same pixels.
    return *static_cast<QImage*>(store_.paintDevice());
}

void TBackingStorePresenter::FollowRatio()
{
    // A new device-pixel ratio (a screen of another scale) makes Qt hand out
    // a new, blank buffer of another size at the next frame: the picture
    // moves out of the buffer first, and all of it goes into the new one,
    // one picture pixel to one device pixel as before.
    const qreal ratio = window_.devicePixelRatio();
    if (ratio == ratio_ || mode_ == Mode::Unshowable)
        return;
    ratio_ = ratio;
    if (mode_ == Mode::Direct) {
        own_ = Buffer().copy(bounds_);
        own_.setDevicePixelRatio(1);
        CloseFrame();
        mode_ = Mode::Converted;
    }
    logical_ = QRect(QPoint(0, 0), LogicalCover(own_.rect(), ratio).size());
    bounds_ = own_.rect();
    store_.resize(logical_.size());
    newBuffer_ = true;
}

QImage& TBackingStorePresenter::Open()
{
    FollowRatio();
    if (mode_ != Mode::Direct)
        return own_;
    if (!inFrame_) {
        // Direct mode is taken only where the store keeps one buffer of its
        // own (xcb, offscreen), which is never held by the screen.
        store_.beginPaint(logical_);
        inFrame_ = true;
    }
    return Buffer();
}

void TBackingStorePresenter::CloseFrame()
{
    if (inFrame_) {
        store_.endPaint();
        inFrame_ = false;
    }
}

QRegion TBackingStorePresenter::Logical(std::span<const QRect> pixels) const
{
    const qreal ratio = window_.devicePixelRatio();
    QRegion region;
    for (const QRect& r : pixels)
        region += LogicalCover(r, ratio);
    return region;
}

void TBackingStorePresenter::Present(std::span<const QRect> pixels)
{
    FollowRatio();
    if (mode_ == Mode::Unshowable)
        return;
    // Not made by Qt yet, the window shows nothing: all of the picture goes
    // once it is.
    if (!window_.handle()) {
        newBuffer_ = true;
        return;
    }
    QRegion region = Logical(pixels);
    if (newBuffer_) {
        region = logical_;
        newBuffer_ = false;
    }
    if (mode_ == Mode::Converted) {
        // Qt keeps the buffer's pixels outside the region a frame begins
        // with, so only the changed rectangles are converted; whole logical
        // pixels, since that is what the flush sends.
        const qreal ratio = window_.devicePixelRatio();
        QRegion devicePixels;
        for (const QRect& r : region)
            devicePixels += DeviceCover(r, ratio) & bounds_;
        store_.beginPaint(region);
        inFrame_ = true;
        QImage& buffer = Buffer();
        QImage view(buffer.bits(), buffer.width(), buffer.height(), buffer.bytesPerLine(), buffer.format());
        CopyPicture(view, own_, devicePixels);
    }
    CloseFrame();
    store_.flush(region);
}

void TBackingStorePresenter::CopyPicture(QImage& target, const QImage& picture, const QRegion& pixels)
{
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : pixels)
        painter.drawImage(r.topLeft(), picture, r);
}

QImage TBackingStorePresenter::Picture()
{
    return ReadOnlyPicture(mode_ == Mode::Direct ? Buffer() : own_, window_.devicePixelRatio());
}
