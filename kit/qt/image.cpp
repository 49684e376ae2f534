#include "image.h"

#include "picture_window.h"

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

TCanvas& TImage::Canvas()
{
    if (!window_) {
        const qreal ratio = devicePixelRatioF();
        // Logical size of exactly PixelWidth x PixelHeight device pixels.
        const QSize logical(qRound(PixelWidth() / ratio), qRound(PixelHeight() / ratio));
        picturePixels_ = QSize(PixelWidth(), PixelHeight());
        window_ = new TPictureWindow(logical, picturePixels_);
        container_ = QWidget::createWindowContainer(window_, this);
        container_->setAttribute(Qt::WA_TransparentForMouseEvents);
        container_->setFocusPolicy(Qt::NoFocus);
        FitShownPart();
        container_->show();
        canvas_ = std::make_unique<TCanvas>(window_->OpenPicture(),
                                            [this](const QRect& pixels) { window_->Changed(pixels); });
    } else {
        // A new frame may come with a new buffer object over the same pixels.
        canvas_->Retarget(window_->OpenPicture());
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
    pixels_ = QSize(PixelsFor(width()), PixelsFor(height()));
}

int TImage::PixelWidth() const { return PixelSize().width(); }

int TImage::PixelHeight() const { return PixelSize().height(); }

QSize TImage::PixelSize() const
{
    // Taken when first asked for after a resize (a hidden control hears of
    // its new size only when shown), and when the resize is heard of.
    if (pixelsFor_ != size()) {
        pixelsFor_ = size();
        pixels_ = QSize(PixelsFor(width()), PixelsFor(height()));
    }
    return pixels_;
}

int TImage::PixelsFor(int logical) const { return qRound(logical * devicePixelRatioF()); }

void TImage::resizeEvent(QResizeEvent* event)
{
    PixelSize();
    FitShownPart();
    QWidget::resizeEvent(event);
}

void TImage::FitShownPart()
{
    // The picture keeps its size; the control shows as much of it as fits,
    // and its own background beyond it. The picture's own size, not its
    // window's, which the container shrinks along with itself; in logical
    // pixels at the present ratio, one picture pixel to one device pixel.
    if (!container_)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize logical(qRound(picturePixels_.width() / ratio), qRound(picturePixels_.height() / ratio));
    const QRect shown(QPoint(0, 0), logical.boundedTo(size()));
    if (container_->geometry() != shown)
        container_->setGeometry(shown);
}
