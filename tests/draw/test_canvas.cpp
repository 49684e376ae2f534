#include "canvas.h"
#include "surface_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace {

constexpr QRgb Paper = 0xFF808080; // neither black nor the brush
constexpr QRgb Black = 0xFF000000;
constexpr TColor BrushColour = RGBColor(200, 120, 40);
constexpr QRgb BrushPixel = 0xFFC87828;

// The rule, pixel by pixel, for the ellipse inscribed in a w x h rectangle:
// a pixel belongs to it if its centre lies inside (doubled coordinates keep
// everything whole) or on the centre cross that keeps every row and column of
// the rectangle reached.
bool Inside(long long w, long long h, long long col, long long row)
{
    if (col < 0 || col >= w || row < 0 || row >= h)
        return false;
    const long long dx = 2 * col + 1 - w;
    const long long dy = 2 * row + 1 - h;
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h || std::llabs(dx) <= 1 || std::llabs(dy) <= 1;
}

// Black where a pixel of the ellipse has a 4-neighbour outside it, brush inside, paper elsewhere.
QRgb Expected(int w, int h, int col, int row)
{
    if (!Inside(w, h, col, row))
        return Paper;
    const bool edge = !Inside(w, h, col - 1, row) || !Inside(w, h, col + 1, row)
                   || !Inside(w, h, col, row - 1) || !Inside(w, h, col, row + 1);
    return edge ? Black : BrushPixel;
}

// A surface with a canvas that records every change it reports.
struct Drawing {
    Drawing(int width, int height) : surface(FilledSurface(width, height, Paper)) { canvas.Brush.Color = BrushColour; }

    QImage surface;
    std::vector<QRect> changes;
    TCanvas canvas{surface, [this](const QRect& r) { changes.push_back(r); }};
};

} // namespace

struct Size {
    int w;
    int h;
    friend std::ostream& operator<<(std::ostream& os, Size s) { return os << s.w << 'x' << s.h; }
};

class EllipseShape : public ::testing::TestWithParam<Size> {};

TEST_P(EllipseShape, FollowsTheRuleReachesEveryRowAndColumnAndReportsItsRectangle)
{
    const auto [w, h] = GetParam();
    constexpr int Left = 3, Top = 4;
    Drawing d(w + 7, h + 9);
    d.canvas.Ellipse(Left, Top, Left + w, Top + h);

    std::vector<bool> rowReached(h), colReached(w);
    for (int y = 0; y < d.surface.height(); ++y)
        for (int x = 0; x < d.surface.width(); ++x) {
            const QRgb pixel = d.surface.pixel(x, y);
            ASSERT_EQ(pixel, Expected(w, h, x - Left, y - Top)) << "at " << x << ',' << y;
            if (pixel != Paper) {
                rowReached[y - Top] = true;
                colReached[x - Left] = true;
            }
        }
    EXPECT_EQ(std::count(rowReached.begin(), rowReached.end(), false), 0);
    EXPECT_EQ(std::count(colReached.begin(), colReached.end(), false), 0);
    EXPECT_EQ(d.changes, std::vector<QRect>{QRect(Left, Top, w, h)});

    // Corners given the other way round draw the same.
    Drawing swapped(w + 7, h + 9);
    swapped.canvas.Ellipse(Left + w, Top + h, Left, Top);
    EXPECT_EQ(swapped.surface, d.surface);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EllipseShape,
    ::testing::Values(Size{1, 1}, Size{1, 6}, Size{2, 2}, Size{2, 9}, Size{3, 3}, Size{12, 2}, Size{7, 3},
                      Size{8, 8}, Size{9, 9}, Size{16, 3}, Size{3, 17}, Size{20, 20}, Size{21, 21},
                      Size{40, 41}, Size{118, 118}, Size{119, 30}, Size{200, 7}));

struct Placement {
    const char* name;
    int x1, y1, x2, y2;
    friend std::ostream& operator<<(std::ostream& os, const Placement& p) { return os << p.name; }
};

class EllipseClipping : public ::testing::TestWithParam<Placement> {};

// Against the same ellipse drawn whole on a larger surface: the part on the
// surface is identical, nothing else is written, and the change reported is
// exactly the rectangle of pixels that changed (none at all when nothing did).
TEST_P(EllipseClipping, ShowsThePartOnTheSurfaceAndReportsOnlyThat)
{
    const Placement p = GetParam();
    constexpr int W = 40, H = 30, Margin = 100;
    Drawing clipped(W, H);
    Drawing whole(W + 2 * Margin, H + 2 * Margin);
    clipped.canvas.Ellipse(p.x1, p.y1, p.x2, p.y2);
    whole.canvas.Ellipse(p.x1 + Margin, p.y1 + Margin, p.x2 + Margin, p.y2 + Margin);

    EXPECT_EQ(clipped.surface, whole.surface.copy(Margin, Margin, W, H));
    const QRect changed = DifferenceBounds(FilledSurface(W, H, Paper), clipped.surface);
    if (changed.isEmpty())
        EXPECT_TRUE(clipped.changes.empty());
    else
        EXPECT_EQ(clipped.changes, std::vector<QRect>{changed});
}

INSTANTIATE_TEST_SUITE_P(Placements, EllipseClipping,
    ::testing::Values(Placement{"LeftEdge", -10, 5, 20, 25}, Placement{"RightEdge", 25, 5, 55, 25},
                      Placement{"TopEdge", 10, -12, 30, 10}, Placement{"BottomEdge", 10, 20, 30, 44},
                      Placement{"TopLeftCorner", -15, -15, 15, 15}, Placement{"BottomRightCorner", 30, 20, 60, 50},
                      Placement{"CornerRowsOnly", -25, 25, 15, 65}, Placement{"LargerThanSurface", -20, -20, 60, 50},
                      Placement{"WhollyLeft", -50, 0, -10, 30}, Placement{"WhollyRight", 40, 0, 60, 30},
                      Placement{"WhollyAbove", 0, -30, 40, 0}, Placement{"WhollyBelow", 0, 30, 40, 60},
                      Placement{"NoWidth", 10, 10, 10, 20}, Placement{"NoHeight", 10, 10, 20, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Rectangles far beyond any screen: the span arithmetic must neither overflow
// nor walk the rows and columns off the surface.
TEST(EllipseHuge, WholeIntRangeFillsTheSurface)
{
    Drawing d(40, 30);
    d.canvas.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(d.surface, FilledSurface(40, 30, BrushPixel));
    EXPECT_EQ(d.changes, std::vector<QRect>{QRect(0, 0, 40, 30)});
}

TEST(EllipseHuge, EdgeCrossingTheSurfaceIsOutlined)
{
    // Centre rows 14 and 15; the right end of the ellipse is column 19.
    Drawing d(40, 30);
    d.canvas.Ellipse(INT_MIN, -1'000'000'000, 20, 1'000'000'030);
    EXPECT_EQ(d.surface.pixel(19, 14), Black);
    EXPECT_EQ(d.surface.pixel(19, 15), Black);
    EXPECT_EQ(d.surface.pixel(10, 15), BrushPixel);
    EXPECT_EQ(d.surface.copy(20, 0, 20, 30), FilledSurface(20, 30, Paper));
}
