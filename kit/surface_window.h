#pragma once

#include <QBackingStore>
#include <QRegion>
#include <QWindow>

class QImage;

// The window that shows a drawing area's picture. Its back buffer is the
// picture itself: discs are drawn straight into it and only the changed
// rectangles are sent to the screen, so no pixel is copied on our side.
// The buffer is sized once and never resized; where the window is smaller
// the picture is cut.
class TSurfaceWindow : public QWindow {
public:
    TSurfaceWindow(QSize logicalSize, QWindow* parent = nullptr);

    // The picture, ready to be drawn on until the next repaint; white when
    // first asked for. Opens a frame
    // (waiting, where the system needs it, until the screen has finished
    // reading the buffer) and asks the event loop for a repaint.
    QImage& BeginFrame();

    // Marks changed device pixels for the next repaint.
    void Changed(const QRect& pixels);

    // What the next repaint will send to the screen, in logical pixels.
    const QRegion& PendingRepaint() const { return pending_; }

    // A read-only view of the picture's pixels.
    QImage Picture();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

private:
    QImage& Buffer();
    void EndFrame();
    void RequestRepaint();

    QBackingStore store_{this};
    QRect bounds_;          // the whole picture, logical pixels
    QRegion pending_;       // changed since the last repaint, logical pixels
    bool inFrame_ = false;
    bool updateRequested_ = false;
};
