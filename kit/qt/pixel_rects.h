#pragma once

#include "pixels.h"

#include <QRect>

// The shared pixel rectangles (pixels.h) and Qt's, one for the other.
inline QRect ToQRect(const TPixelRect& r) { return r.Empty() ? QRect() : QRect(r.Left, r.Top, r.Width, r.Height); }
inline TPixelRect ToPixelRect(const QRect& r)
{
    return r.isEmpty() ? TPixelRect{} : TPixelRect{r.x(), r.y(), r.width(), r.height()};
}
