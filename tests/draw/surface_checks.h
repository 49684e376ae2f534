#pragma once

#include <QImage>
#include <QRect>

// Helpers for looking at drawn surfaces.

// A surface of the drawing format filled with one colour.
inline QImage FilledSurface(int width, int height, QRgb colour)
{
    QImage surface(width, height, QImage::Format_RGB32);
    surface.fill(colour);
    return surface;
}

// The bounding rectangle of the pixels in which two surfaces of one size differ.
inline QRect DifferenceBounds(const QImage& a, const QImage& b)
{
    QRect bounds;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
