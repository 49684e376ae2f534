#include "ellipse_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

using i64 = std::int64_t;

// The outline of the ellipse inscribed in a w x h rectangle (both at least 3)
// as the platform's graphics interface draws it with a one-pixel pen: an
// 8-connected walk along the top-left quarter, mirrored into the other three.
//
// Coordinates are doubled and taken from the centre so that they stay whole:
// column c is X = 2c - A and row r is Y = B - 2r (up is positive), with
// A = w - 1 and B = h - 1. F(X, Y) = B²X² + A²Y² - A²B² is negative inside the
// ellipse through the centres of the rectangle's outermost pixels.
//
// The walk starts at the left end of the middle row and steps up, right or
// diagonally up-right. While the diagonal candidate lies inside the curve it
// is weighed against going up, otherwise against going right, and the one
// nearer the curve by |F| wins: up when F(up) + F(diagonal) < 0, right when
// F(right) + F(diagonal) > 0, else the diagonal. The walk ends on passing the
// centre column. So on tall narrow ellipses it ends below the top row, and
// those top rows stay blank, as they do on the platform.
class QuarterWalk {
public:
    // Up to this width and height F stays below 2^62 in 64-bit integers.
    static constexpr i64 Limit = i64(1) << 15;

    QuarterWalk(i64 w, i64 h)
        : a_(w - 1), b_(h - 1), aa_(a_ * a_), bb_(b_ * b_), aabb_(aa_ * bb_), x_(-a_), y_(b_ & 1)
    {
    }

    // The next row of the walk, from the middle row up: the row counted from
    // the rectangle's top, and the first and last column the outline covers
    // on it in the left half. False once the walk is over.
    bool Next(i64& row, i64& first, i64& last)
    {
        if (x_ > 0)
            return false;
        const i64 y = y_;
        first = x_;
        do {
            last = x_;
            Step();
        } while (x_ <= 0 && y_ == y);
        row = (b_ - y) / 2;
        first = (first + a_) / 2;
        last = (last + a_) / 2;
        return true;
    }

private:
    i64 F(i64 x, i64 y) const { return bb_ * x * x + aa_ * y * y - aabb_; }

    void Step()
    {
        const i64 diagonal = F(x_ + 2, y_ + 2);
        if (diagonal <= 0) {
            if (F(x_, y_ + 2) + diagonal >= 0)
                x_ += 2;
            y_ += 2;
        } else {
            if (F(x_ + 2, y_) + diagonal <= 0)
                y_ += 2;
            x_ += 2;
        }
    }

    i64 a_, b_, aa_, bb_, aabb_;
    i64 x_, y_;
};

// Rectangles wider or taller than QuarterWalk::Limit (far beyond any screen)
// would take too long to walk and overflow its integers. For those each row's
// first outline column is estimated from the curve in doubles, and the row's
// outline runs on to meet the row above, as the walk's does.
class LargeRows {
public:
    LargeRows(i64 w, i64 h) : a_(double(w - 1)), b_(double(h - 1)), h_(h), middle_((w - 1) / 2) {}

    // First and last outline column, in the left half, of row r (0 .. h-1).
    void Row(i64 r, i64& first, i64& last) const
    {
        const i64 t = std::min(r, h_ - 1 - r); // the mirror row in the top half
        first = First(t);
        last = t == 0 ? middle_ : std::max(first, First(t - 1) - 1);
    }

private:
    i64 First(i64 t) const
    {
        const double y = (b_ - 2.0 * double(t)) / b_;
        const double halfWidth = a_ * std::sqrt(std::max(0.0, 1.0 - y * y));
        return std::clamp(i64(std::floor((a_ - halfWidth) / 2.0 + 0.5)), i64(0), middle_);
    }

    double a_, b_;
    i64 h_, middle_;
};

// Fills a run of pixels. Blocks of eight go out as one copy each, which
// compiles to wide stores where a plain loop would stay one pixel at a time.
void FillRun(std::uint32_t* p, i64 n, std::uint32_t colour)
{
    std::uint32_t block[8];
    std::fill(std::begin(block), std::end(block), colour);
    for (; n >= 8; n -= 8, p += 8)
        std::memcpy(p, block, sizeof block);
    std::fill(p, p + n, colour);
}

} // namespace

TPixelRect RasterEllipse(const TPixelView& picture, int X1, int Y1, int X2, int Y2, TColor fill)
{
    if (!picture.Bits)
        return {};
    if (X1 > X2)
        std::swap(X1, X2);
    if (Y1 > Y2)
        std::swap(Y1, Y2);
    const i64 w = i64(X2) - X1;
    const i64 h = i64(Y2) - Y1;
    const i64 colBegin = std::max<i64>(X1, 0);
    const i64 colEnd = std::min<i64>(X2, picture.Width);
    const i64 rowBegin = std::max<i64>(Y1, 0);
    const i64 rowEnd = std::min<i64>(Y2, picture.Height);
    // The platform draws nothing for a single pixel.
    if (w == 0 || h == 0 || (w == 1 && h == 1) || colBegin >= colEnd || rowBegin >= rowEnd)
        return {};

    const std::uint32_t brush = OpaquePixel(fill, picture.Order);
    const std::uint32_t black = OpaquePixel(clBlack, picture.Order);

    // Bounds of the pixels actually written, after clipping.
    i64 left = colEnd, right = colBegin - 1, top = rowEnd, bottom = rowBegin - 1;
    auto put = [&](std::uint32_t* line, i64 y, i64 from, i64 to, std::uint32_t colour) {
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
    // Row y of the picture: outline over columns first..last of the left half
    // (counted from X1) and their mirror image, the brush between.
    auto paintRow = [&](i64 y, i64 first, i64 last) {
        if (y < rowBegin || y >= rowEnd)
            return;
        std::uint32_t* const line = picture.Bits + y * picture.Stride;
        const i64 innerLeft = X1 + last + 1, innerRight = X2 - 2 - last;
        if (innerLeft > innerRight) {
            put(line, y, X1 + first, X2 - 1 - first, black);
        } else {
            put(line, y, X1 + first, innerLeft - 1, black);
            put(line, y, innerLeft, innerRight, brush);
            put(line, y, innerRight + 1, X2 - 1 - first, black);
        }
    };

    if (w <= 2 || h <= 2) {
        // Too thin for an inside: the outline covers the whole rectangle.
        for (i64 y = rowBegin; y < rowEnd; ++y)
            paintRow(y, 0, w);
    } else if (w <= QuarterWalk::Limit && h <= QuarterWalk::Limit) {
        QuarterWalk walk(w, h);
        i64 row, first, last;
        while (walk.Next(row, first, last)) {
            paintRow(Y1 + row, first, last);
            if (row != h - 1 - row)
                paintRow(Y2 - 1 - row, first, last);
        }
    } else {
        const LargeRows rows(w, h);
        for (i64 y = rowBegin; y < rowEnd; ++y) {
            i64 first, last;
            rows.Row(y - Y1, first, last);
            paintRow(y, first, last);
        }
    }

    if (left > right)
        return {};
    return {int(left), int(top), int(right - left + 1), int(bottom - top + 1)};
}
