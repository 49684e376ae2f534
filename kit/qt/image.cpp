#include "image.h"

#include "image_pixels.h"
#include "picture_window.h"

#include <QEvent>
#include <QScreen>
#include <QtMath>
#include <QWindow>
#include <qpa/qplatformwindow.h>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    // The control paints nothing of its own: the picture's window shows the
    // picture, and the parent's background shows beyond it. Its resize at
    // Start and its container's showing then ask for no repaint of the main
    // window, which on Wayland would cost a second buffer the size of the
    // window while the compositor still holds the first.
    setUpdatesEnabled(false);
}

TImage::~TImage() = default;

TRasterCanvas& TImage::Canvas()
{
    if (!window_) {
        const QSize pixels = PixelSize();
        window_ = new TPictureWindow(LogicalSize(pixels, devicePixelRatioF()), pixels);
        container_ = QWidget::createWindowContainer(window_, this);
        container_->setAttribute(Qt::WA_TransparentForMouseEvents);
        container_->setFocusPolicy(Qt::NoFocus);
        // The window within the main window is a window of its own: on
        // Wayland a subsurface, which nothing clips to the main window's
        // drawing area. It is cut to what its containers show.
        for (QWidget* outer = parentWidget(); outer; outer = outer->isWindow() ? nullptr : outer->parentWidget())
            outer->installEventFilter(this);
        // On a screen of another scale the picture keeps its pixels, and so
        // covers another logical size.
        connect(window_, &QWindow::screenChanged, this, &TImage::FitShownPart);
        FitShownPart();
        container_->show();
        canvas_ = std::make_unique<TRasterCanvas>(PixelsOf(window_->OpenPicture()), [this](const TPixelRect& r) { window_->Changed(r); });
    } else {
        // A new frame may come with a new buffer object over the same pixels.
        canvas_->Retarget(PixelsOf(window_->OpenPicture()));
        // The window may have moved to a screen of another scale.
        FitShownPart();
    }
    return *canvas_;
}

bool TImage::HasPicture() const { return window_ != nullptr; }

QImage TImage::Picture() const { return window_ ? window_->Picture() : QImage(); }

QRegion TImage::PendingRepaint() const { return window_ ? window_->PendingRepaint() : QRegion(); }

QString TImage::PresentPath() const
{
    const TPresenter* presenter = window_ ? window_->Presenter() : nullptr;
    return presenter ? QString::fromLatin1(presenter->Name()) : QString();
}

void TImage::SetArea(QSize logical)
{
    resize(logical);
    pixelsFor_ = size();
    pixels_ = PixelsFor(size());
    // An area wider or taller than the picture (a larger window, or a denser
    // screen) would leave the scene's far part unseen: the picture grows to
    // cover it, keeping what it holds. Only here, when the area is set at
    // Start, so that it never changes between two Starts.
    if (window_ && window_->Grow(pixels_, devicePixelRatioF())) {
        // The old pixels are gone: the canvas draws on the new ones at once.
        canvas_->Retarget(PixelsOf(window_->OpenPicture()));
        FitShownPart();
    }
}

int TImage::Width() const { return PixelSize().width(); }

int TImage::Height() const { return PixelSize().height(); }

QSize TImage::PixelSize() const
{
    // Taken when first asked for after a resize (a hidden control hears of
    // its new size only when shown), and when the resize is heard of.
    if (pixelsFor_ != size()) {
        pixelsFor_ = size();
        pixels_ = PixelsFor(size());
    }
    return pixels_;
}

int TImage::PixelsFor(int logical) const { return qRound(logical * devicePixelRatioF()); }

QSize TImage::PixelsFor(QSize logical) const
{
    const qreal ratio = devicePixelRatioF();
    const QWidget* outer = window();
    const QPlatformWindow* native = outer->windowHandle() ? outer->windowHandle()->handle() : nullptr;
    if (!native)
        return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    // Qt's own scale (QT_SCALE_FACTOR) puts the edges on whole units of the
    // window system, each of which holds the window system's own scale in
    // device pixels. The window's logical size is its size in those units,
    // rounded: the area may reach a unit or so beyond the window's edge,
    // where nothing shows. The window system's size only settles that: while
    // a move to a screen of another scale is under way it may not yet be the
    // window's.
    const qreal system = native->devicePixelRatio();
    const qreal own = ratio / system;
    const QPoint at = mapTo(outer, QPoint(0, 0));
    const QSize units = native->geometry().size();
    const int slack = qCeil(own / 2);
    const auto extent = [&](int from, int length, int windowLength, int windowUnits) {
        const int first = qRound(from * own);
        int end = qRound((from + length) * own);
        if (qRound(windowLength * own) - windowUnits <= slack)
            end = qMin(end, windowUnits);
        return qRound(qMax(0, end - first) * system);
    };
    return QSize(extent(at.x(), logical.width(), outer->width(), units.width()),
                 extent(at.y(), logical.height(), outer->height(), units.height()));
}

void TImage::resizeEvent(QResizeEvent* event)
{
    PixelSize();
    FitShownPart();
    QWidget::resizeEvent(event);
}

bool TImage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        FitShownPart();
    return QWidget::eventFilter(watched, event);
}

QRect TImage::ShownPart() const
{
    // The control as far as each of its containers shows it, up to the window.
    QRect shown = rect();
    for (const QWidget* outer = parentWidget(); outer; outer = outer->isWindow() ? nullptr : outer->parentWidget())
        shown &= QRect(mapFrom(outer, QPoint(0, 0)), outer->size());
    return shown;
}

void TImage::FitShownPart()
{
    // The picture keeps its size; the control shows as much of it as fits,
    // and its own background beyond it. The picture's own size, not its
    // window's, which the container shrinks along with itself; in logical
    // pixels at the present ratio, one picture pixel to one device pixel.
    if (!container_)
        return;
    const QSize logical = LogicalSize(window_->PicturePixels(), devicePixelRatioF());
    QRect shown = QRect(QPoint(0, 0), logical) & ShownPart();
    // Kept at the control's corner, so the picture stays where it is.
    if (shown.topLeft() != QPoint(0, 0))
        shown = QRect();
    if (container_->geometry() != shown)
        container_->setGeometry(shown);
}
