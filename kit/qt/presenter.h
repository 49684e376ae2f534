#pragma once

#include <QImage>
#include <QLoggingCategory>
#include <QRect>
#include <QSize>

#include <memory>
#include <span>

class QWindow;

// Says which way the picture reaches the screen; silent unless the rule
// "tandril.present.debug=true" asks for it.
Q_DECLARE_LOGGING_CATEGORY(lcPresent)

// How a picture window's pixels reach the screen. The picture itself is
// always 32-bit (what the canvas draws on) and keeps its size for life.
class TPresenter {
public:
    virtual ~TPresenter() = default;

    // Short name of the path, for the debug log and the tests.
    virtual const char* Name() const = 0;

    // The picture, ready to be drawn on until the next Present; white when
    // first opened. A presenter whose screen may still be reading pixels
    // either keeps them apart from the picture (another buffer, brought up to
    // date with what changed since it was last shown: never waits, as on
    // Wayland, where the compositor may hold a buffer for a whole frame) or,
    // where the screen reads the picture itself and is done within a tick
    // (MIT-SHM), waits until it has read the last frame.
    virtual QImage& Open() = 0;

    // Hands over the rectangles of the picture changed since the last call
    // (device pixels, inside it). The presenter sends them at its own pace:
    // at once, or together with later changes at the next frame the screen
    // asks for; each rectangle as the picture stands when it is sent.
    virtual void Present(std::span<const QRect> pixels) = 0;

    // A read-only view of the picture's pixels.
    virtual QImage Picture() = 0;

    // True once the path has broken down (the display refused what it was
    // sent); the picture is still whole, to be shown another way.
    virtual bool Failed() const { return false; }
};

// A read-only view of a picture's pixels at the given device pixel ratio,
// sharing them rather than copying.
QImage ReadOnlyPicture(const QImage& picture, qreal ratio);

// The smallest rectangle of logical pixels that holds these device pixels.
QRect LogicalCover(const QRect& devicePixels, qreal ratio);

// The logical size of exactly these device pixels, as near as it goes.
QSize LogicalSize(QSize devicePixels, qreal ratio);
