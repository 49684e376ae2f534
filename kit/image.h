#pragma once

#include "canvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

// A drawing area holding one persistent picture. The picture is made on the
// first request for its canvas, white and as large as the control is then (in
// device pixels), and is never cleared, resized or replaced afterwards. It is
// shown at the top-left corner, one image pixel to one device pixel; the rest
// of the control shows the window's background.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    TCanvas& Canvas();
    bool HasPicture() const;
    const QImage& Surface() const;

    // The control's current size in device pixels.
    int PixelWidth() const;
    int PixelHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SurfaceChanged(const QRect& pixels);

    QImage surface_;
    std::unique_ptr<TCanvas> canvas_;
};
