#include "image.h"

#include "picture_window.h"

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas()
{
    if (!window_) {
        const qreal ratio = devicePixelRatioF();
        // Logical size of exactly PixelWidth x PixelHeight device pixels.
        const QSize logical(qRound(PixelWidth() / ratio), qRound(PixelHeight() / ratio));
        window_ = new TPictureWindow(logical, QSize(PixelWidth(), PixelHeight()));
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

int TImage::PixelWidth() const { return PixelsFor(width()); }

int TImage::PixelHeight() const { return PixelsFor(height()); }

int TImage::PixelsFor(int logical) const { return qRound(logical * devicePixelRatioF()); }

void TImage::resizeEvent(QResizeEvent* event)
{
    FitShownPart();
    QWidget::resizeEvent(event);
}

void TImage::FitShownPart()
{
    // The picture keeps its size; the control shows as much of it as fits,
    // and its own background beyond it. The picture's own size, not its
    // window's, which the container shrinks along with itself.
    if (container_)
        container_->setGeometry(QRect(QPoint(0, 0), window_->PictureSize().boundedTo(size())));
}
