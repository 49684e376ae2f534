#include "canvas.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

using i64 = std::int64_t;

constexpr QRgb Black = 0xFF000000u;

// Up to this width and height the inside test below stays under 2^60 in 64-bit
// integers; beyond it (rectangles far larger than any screen) the double
// estimate alone decides.
constexpr i64 ExactLimit = i64(1) << 15;

// Row spans of the ellipse inscribed in a w x h rectangle, in doubled
// coordinates so that every centre is a whole number: the pixel in column c
// of the rectangle has its centre at dx = 2c + 1 - w from the ellipse's
// centre, the pixel in row r at dy = 2r + 1 - h, and it lies inside iff
// dx²h² + dy²w² <= w²h².
class EllipseRows {
public:
    EllipseRows(i64 w, i64 h) : w_(w), h_(h), aspect_(double(w) / double(h)) {}

    // How many pixels row r's span leaves out on each side of the rectangle;
    // w for rows outside it, which leaves nothing.
    i64 Inset(i64 r) const
    {
        if (r < 0 || r >= h_)
            return w_;
        const i64 dy = 2 * r + 1 - h_;
        // The middle row(s) always span the full width, so flat ellipses still
        // reach the rectangle's left and right columns.
        if (dy >= -1 && dy <= 1)
            return 0;
        // Largest |dx| on this row, of the same parity as w - 1: estimate, then settle exactly.
        const i64 widest = w_ - 1;
        const double estimate = aspect_ * std::sqrt(double(h_ - dy) * double(h_ + dy));
        i64 k = std::min<i64>(widest, i64(estimate));
        k -= (widest - k) & 1;
        if (w_ <= ExactLimit && h_ <= ExactLimit) {
            const i64 limit = w_ * w_ * ((h_ - dy) * (h_ + dy));
            const i64 hh = h_ * h_;
            while (k >= 0 && k * k * hh > limit)
                k -= 2;
            while (k + 2 <= widest && (k + 2) * (k + 2) * hh <= limit)
                k += 2;
        }
        // Every row keeps at least the centre column(s), so tall thin ellipses
        // still reach the top and bottom rows.
        k = std::max(k, widest & 1);
        return (widest - k) / 2;
    }

private:
    i64 w_;
    i64 h_;
    double aspect_;
};

// Fills a run of pixels. Blocks of eight go out as one copy each, which
// compiles to wide stores where a plain loop would stay one pixel at a time.
void FillRun(QRgb* p, i64 n, QRgb colour)
{
    QRgb block[8];
    std::fill(std::begin(block), std::end(block), colour);
    for (; n >= 8; n -= 8, p += 8)
        std::memcpy(p, block, sizeof block);
    std::fill(p, p + n, colour);
}

QRgb ToRgb32(TColor c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

} // namespace

TCanvas::TCanvas(QImage& surface, ChangeHandler onChange)
    : onChange_(std::move(onChange))
{
    Retarget(surface);
}

bool TCanvas::CanDrawOn(const QImage& surface)
{
    switch (surface.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return !surface.isNull();
    default:
        return false;
    }
}

void TCanvas::Retarget(QImage& surface)
{
    surface_ = &surface;
    canDraw_ = CanDrawOn(surface);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    if (!canDraw_)
        return;
    if (X1 > X2)
        std::swap(X1, X2);
    if (Y1 > Y2)
        std::swap(Y1, Y2);
    const i64 w = i64(X2) - X1;
    const i64 h = i64(Y2) - Y1;
    const i64 colBegin = std::max<i64>(X1, 0);
    const i64 colEnd = std::min<i64>(X2, surface_->width());
    const i64 rowBegin = std::max<i64>(Y1, 0);
    const i64 rowEnd = std::min<i64>(Y2, surface_->height());
    if (w == 0 || h == 0 || colBegin >= colEnd || rowBegin >= rowEnd)
        return;

    const EllipseRows rows(w, h);
    const QRgb fill = ToRgb32(Brush.Color);
    uchar* const bits = surface_->bits();
    const qsizetype stride = surface_->bytesPerLine();

    // Bounds of the pixels actually written, after clipping.
    i64 left = colEnd, right = colBegin - 1, top = rowEnd, bottom = rowBegin - 1;
    auto put = [&](QRgb* line, i64 y, i64 from, i64 to, QRgb colour) {
        from = std::max(from, colBegin);
        to = std::min(to, colEnd - 1);
        if (from > to)
            return;
        FillRun(line + from, to - from + 1, colour);
        left = std::min(left, from);
        right = std::max(right, to);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };

    // A pixel of the ellipse is outline when one of its four neighbours lies
    // outside: the ends of its row's span, and whatever the rows above and
    // below do not cover.
    i64 above = rows.Inset(rowBegin - 1 - Y1);
    i64 here = rows.Inset(rowBegin - Y1);
    for (i64 y = rowBegin; y < rowEnd; ++y) {
        const i64 below = rows.Inset(y + 1 - Y1);
        const i64 inner = std::max({here + 1, above, below});
        QRgb* const line = reinterpret_cast<QRgb*>(bits + y * stride);
        const i64 spanLeft = X1 + here, spanRight = X2 - 1 - here;
        const i64 innerLeft = X1 + inner, innerRight = X2 - 1 - inner;
        if (innerLeft > innerRight) {
            put(line, y, spanLeft, spanRight, Black);
        } else {
            put(line, y, spanLeft, innerLeft - 1, Black);
            put(line, y, innerLeft, innerRight, fill);
            put(line, y, innerRight + 1, spanRight, Black);
        }
        above = here;
        here = below;
    }

    if (left <= right && onChange_)
        onChange_(QRect(int(left), int(top), int(right - left + 1), int(bottom - top + 1)));
}
