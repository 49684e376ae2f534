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
    // first opened. Never waits for the screen: a presenter whose screen may
    // still be reading pixels keeps them apart from the picture (another
    // buffer, brought up to date with what changed since it was last shown).
    virtual QImage& Open() = 0;

    // Hands over the rectangles of the picture changed since the last call
    // (device pixels, inside it). The presenter sends them at its own pace:
    // at once, or together with later changes at the next frame the screen
    // asks for; each rectangle as the picture stands when it is sent.
    virtual void Present(std::span<const QRect> pixels) = 0;

    // A read-only view of the picture's pixels.
    virtual QImage Picture() = 0;
};

// A read-only view of a picture's pixels at the given device pixel ratio,
// sharing them rather than copying.
QImage ReadOnlyPicture(const QImage& picture, qreal ratio);

// The smallest rectangle of logical pixels that holds these device pixels.
QRect LogicalCover(const QRect& devicePixels, qreal ratio);
