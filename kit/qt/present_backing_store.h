#pragma once

#include "presenter.h"

#include <QBackingStore>
#include <QImage>
#include <QStringView>

// Shows the picture through the window's back buffer (QBackingStore), which
// every platform has. Where that buffer is plain 32-bit RGB and Qt keeps one
// buffer for the window's life (X11, offscreen), the picture is the buffer
// itself and nothing is copied. Anywhere else (a 16- or 30-bit display, a
// buffer with alpha that a new frame would clear, a platform that hands out
// several buffers in turn such as Wayland, a new device-pixel ratio after a
// move to a screen of another scale) the picture is a 32-bit one of our own,
// converted into the buffer for exactly the changed rectangles. A buffer Qt
// cannot paint on at all (8-bit displays) shows nothing, and the program
// says so once.
class TBackingStorePresenter : public TPresenter {
public:
    enum class Mode { Direct, Converted, Unshowable };

    TBackingStorePresenter(QWindow& window, QSize logical, QSize pixels);

    // Which mode a back buffer of this format takes on this Qt platform.
    static Mode ModeFor(QImage::Format format, QStringView platform);
    // Whether Qt keeps one back buffer for a window's life on this platform,
    // so that its pixels stay as they were drawn from frame to frame.
    static bool KeepsOneBuffer(QStringView platform);

    Mode CurrentMode() const { return mode_; }

    // Puts these pixels of a 32-bit picture into a target of the same size
    // and any format Qt paints on, converting them.
    static void CopyPicture(QImage& target, const QImage& picture, const QRegion& pixels);

    const char* Name() const override;
    QImage& Open() override;
    void Present(std::span<const QRect> pixels) override;
    QImage Picture() override;

private:
    QImage& Buffer();
    QRegion Logical(std::span<const QRect> pixels) const;
    void CloseFrame();
    void FollowRatio();

    QWindow& window_;
    QBackingStore store_;
    QRect logical_;         // the whole picture, logical pixels
    QRect bounds_;          // the whole picture, device pixels
    QImage own_;            // the picture unless it is the buffer itself
    Mode mode_ = Mode::Direct;
    bool inFrame_ = false;
    qreal ratio_;           // the device-pixel ratio the buffer was made for
    bool newBuffer_ = false; // the next frame goes into a blank buffer
};
