#pragma once

#include "raster_canvas.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <memory>

class TPictureWindow;

// A drawing area holding one persistent picture. The picture is made on the
// first request for its canvas, white and as large as the control is then (in
// device pixels), and is never cleared or shrunk afterwards; SetArea (Start)
// grows it to cover an area wider or taller than it, keeping its pixels. It
// is shown at the top-left corner, one picture pixel to one device pixel, and
// nowhere beyond what the control's containers show of it; the rest of the
// control shows the window's background.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    // The canvas on the picture; the first call makes the picture.
    TRasterCanvas& Canvas();
    bool HasPicture() const;
    // The picture's pixels (a null image before there is one).
    QImage Picture() const;
    // What the next repaint will show anew, in the control's logical pixels.
    QRegion PendingRepaint() const;
    // Which way the picture reaches the screen; empty before there is one.
    QString PresentPath() const;

    // Gives the control this logical size and takes its size in device
    // pixels at the present ratio, even if the logical size stays; the
    // picture, if there is one, grows to cover that size where it is smaller.
    void SetArea(QSize logical);
    // The control's size in device pixels (not QWidget::width(), which is
    // logical), taken at the ratio of the moment the control took its
    // present size (or SetArea) and kept while it keeps that size: a move to
    // a screen of another scale alone does not change it, so the scene's
    // edges change only when the area is set, at Start.
    int Width() const;
    int Height() const;
    // Device pixels of a logical length on this control's screen.
    int PixelsFor(int logical) const;
    // Device pixels that the window shows of an area of this logical size
    // at this control's top-left corner: where the window system puts its
    // edges, and no further than the window's own edges.
    QSize PixelsFor(QSize logical) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Hears of its containers' new sizes and places.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize PixelSize() const;
    // The part of the control that its containers show.
    QRect ShownPart() const;
    void FitShownPart();

    TPictureWindow* window_ = nullptr;  // owned by its container
    QWidget* container_ = nullptr;       // a child of this control
    std::unique_ptr<TRasterCanvas> canvas_;
    // The control's size in device pixels, and the logical size it was
    // taken for; taken afresh whenever the latter changes.
    mutable QSize pixels_;
    mutable QSize pixelsFor_;
};
