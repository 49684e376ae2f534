#pragma once

#include "choose_presenter.h"

#include <QRegion>
#include <QWindow>

#include <memory>
#include <vector>

class QImage;

// The window that shows a drawing area's picture. The picture has a fixed
// size for life; where the window is smaller the picture is cut. Drawing
// marks changed rectangles, and when the event loop next comes round they are
// sent to the screen, exactly those, by whichever path suits the display
// (see presenter.h).
class TPictureWindow : public QWindow {
public:
    TPictureWindow(QSize logicalSize, QSize pixelSize, QWindow* parent = nullptr);
    ~TPictureWindow() override;

    // The picture, ready to be drawn on until the next repaint; white when
    // first asked for. Asks the event loop for a repaint.
    QImage& OpenPicture();

    // Marks changed device pixels for the next repaint.
    void Changed(const QRect& pixels);

    // What the next repaint will send to the screen, in logical pixels.
    QRegion PendingRepaint() const;

    // A read-only view of the picture's pixels (null before the first frame).
    QImage Picture();

    // The picture's size in logical pixels, whatever the window's size is.
    QSize PictureSize() const { return logicalSize_; }

    // Which path the picture takes to the screen (null before the first frame).
    const TPresenter* Presenter() const { return presenter_.get(); }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RequestRepaint();
    void Repaint();
    void SendPending();
    // Goes on through the back buffer with the picture as it stands.
    QImage& FallBack();

    // Several frames drawn before one repaint are sent as one rectangle
    // beyond this many.
    static constexpr std::size_t MaxPending = 128;

    QSize logicalSize_;
    QSize pixelSize_;
    std::unique_ptr<TPresenter> presenter_;
    std::vector<QRect> pending_;  // changed since the last repaint, device pixels
    bool repaintDue_ = false;
};
