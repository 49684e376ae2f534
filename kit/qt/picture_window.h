#pragma once

#include "choose_presenter.h"
#include "damage.h"

#include <QRegion>
#include <QWindow>

#include <memory>
#include <vector>

class QImage;

// The window that shows a drawing area's picture. The picture keeps its size
// until it is grown (never shrunk); where the window is smaller the picture
// is cut. Drawing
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
    void Changed(const TPixelRect& pixels);

    // What the next repaint will send to the screen, in logical pixels.
    QRegion PendingRepaint() const;

    // A read-only view of the picture's pixels (null before the first frame).
    QImage Picture();

    // The picture's size in logical pixels, whatever the window's size is.
    QSize PictureSize() const { return logicalSize_; }
    // The same in device pixels.
    QSize PicturePixels() const { return pixelSize_; }

    // Makes the picture cover this many device pixels where it is narrower
    // or shorter, shown at this device pixel ratio; it never shrinks. What
    // it holds stays at the top-left, the new part is white, and all of it
    // is shown anew. Whether it grew: if so its memory was replaced, and the
    // next OpenPicture gives other pixels.
    bool Grow(QSize pixelSize, qreal ratio);

    // Which path the picture takes to the screen (null before the first frame).
    const TPresenter* Presenter() const { return presenter_.get(); }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RequestRepaint();
    void Repaint();
    void SendPending();
    // The whole picture goes out again at the next repaint.
    void SendAllAgain();
    void SetPendingToAll();
    // Goes on through the back buffer with the picture as it stands.
    QImage& FallBack();
    // Goes on with this presenter, the picture copied into it as it stands.
    QImage& Replace(std::unique_ptr<TPresenter> next);

    // What changed since the last repaint goes to the presenter as the
    // shared changed rectangles (damage.h), for the whole picture: room for
    // every disc of several ticks apart, and a rectangle merged only where
    // the bounding box holds no more pixels than the two apart (a put or a
    // copy costs little of its own beside its pixels).
    static constexpr std::size_t MaxPending = 128;
    static constexpr std::int64_t RectCost = 0;

    QSize logicalSize_;
    QSize pixelSize_;
    std::unique_ptr<TPresenter> presenter_;
    TDamage pending_{MaxPending, RectCost};  // changed since the last repaint, device pixels
    std::vector<QRect> sending_;             // the same for the presenter, reserved once
    bool repaintDue_ = false;
    bool fellBack_ = false;  // a cheaper path broke down: the back buffer for good
};
