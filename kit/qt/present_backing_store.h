#pragma once

#include "presenter.h"

#include <QBackingStore>
#include <QImage>

// Shows the picture through the window's back buffer (QBackingStore), which
// every platform has. Where that buffer is plain 32-bit RGB the picture is
// the buffer itself and nothing is copied; any other format (a 16- or 30-bit
// display, a buffer with alpha that a new frame would clear) gets a 32-bit
// picture of our own, converted into the buffer for the changed rectangles
// only. A buffer Qt cannot paint on at all (8-bit displays) shows nothing,
// and the program says so once.
class TBackingStorePresenter : public TPresenter {
public:
    enum class Mode { Direct, Converted, Unshowable };

    TBackingStorePresenter(QWindow& window, QSize logical, QSize pixels);

    // Which mode a back buffer of this format takes.
    static Mode ModeFor(QImage::Format format);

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

    QWindow& window_;
    QBackingStore store_;
    QRect logical_;         // the whole picture, logical pixels
    QRect bounds_;          // the whole picture, device pixels
    QImage own_;            // the picture unless it is the buffer itself
    Mode mode_ = Mode::Direct;
    bool inFrame_ = false;
};
