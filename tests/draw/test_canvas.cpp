#include "canvas.h"
#include "surface_checks.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr QRgb Paper = 0xFF808080; // neither black nor the brush
constexpr QRgb Black = 0xFF000000;
constexpr TColor BrushColour = RGBColor(200, 120, 40);
constexpr QRgb BrushPixel = 0xFFC87828;

// A surface with a canvas that records every change it reports.
struct Drawing {
    Drawing(int width, int height) : surface(FilledSurface(width, height, Paper)) { canvas.Brush.Color = BrushColour; }

    QImage surface;
    std::vector<QRect> changes;
    TCanvas canvas{surface, [this](const QRect& r) { changes.push_back(r); }};
};

} // namespace

// Small rectangles as the platform's graphics interface draws them (its own
// output, recorded in tests/draw/reference): diagonal joins one pixel thin,
// corners left alone, nothing at all for a single pixel, solid outline where
// there is no room for an inside, and on tall narrow ellipses the top and
// bottom rows left blank. '#' is outline, 'o' brush, '.' untouched.
struct Picture {
    int w;
    int h;
    std::vector<std::string> rows;
    friend std::ostream& operator<<(std::ostream& os, const Picture& p) { return os << p.w << 'x' << p.h; }
};

class EllipseShape : public ::testing::TestWithParam<Picture> {};

TEST_P(EllipseShape, DrawsThePlatformsPixelsAndReportsThem)
{
    const Picture& p = GetParam();
    constexpr int Left = 3, Top = 4;
    Drawing d(p.w + 7, p.h + 9);
    d.canvas.Ellipse(Left, Top, Left + p.w, Top + p.h);

    QRect drawn;
    for (int y = 0; y < d.surface.height(); ++y)
        for (int x = 0; x < d.surface.width(); ++x) {
            const bool inside = x >= Left && x < Left + p.w && y >= Top && y < Top + p.h;
            const char want = inside ? p.rows[std::size_t(y - Top)][std::size_t(x - Left)] : '.';
            const QRgb expected = want == '#' ? Black : want == 'o' ? BrushPixel : Paper;
            ASSERT_EQ(d.surface.pixel(x, y), expected) << "at " << x << ',' << y;
            if (want != '.')
                drawn |= QRect(x, y, 1, 1);
        }
    EXPECT_EQ(d.changes, drawn.isEmpty() ? std::vector<QRect>{} : std::vector<QRect>{drawn});

    // Corners given the other way round draw the same.
    Drawing swapped(p.w + 7, p.h + 9);
    swapped.canvas.Ellipse(Left + p.w, Top + p.h, Left, Top);
    EXPECT_EQ(swapped.surface, d.surface);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EllipseShape,
    ::testing::Values(
        Picture{1, 1, {"."}},
        Picture{2, 2, {"##", "##"}},
        Picture{1, 4, {"#", "#", "#", "#"}},
        Picture{5, 2, {"#####", "#####"}},
        Picture{3, 3, {".#.", "#o#", ".#."}},
        Picture{4, 4, {".##.", "#oo#", "#oo#", ".##."}},
        Picture{7, 4, {".#####.", "#ooooo#", "#ooooo#", ".#####."}},
        Picture{10, 3, {"..######..", "##oooooo##", "..######.."}},
        Picture{3, 10, {"...", ".#.", "#o#", "#o#", "#o#", "#o#", "#o#", "#o#", ".#.", "..."}},
        Picture{4, 7, {"....", ".##.", "#oo#", "#oo#", "#oo#", ".##.", "...."}},
        Picture{8, 8, {"..####..", ".#oooo#.", "#oooooo#", "#oooooo#",
                       "#oooooo#", "#oooooo#", ".#oooo#.", "..####.."}},
        Picture{9, 9, {"...###...", ".##ooo##.", ".#ooooo#.", "#ooooooo#", "#ooooooo#",
                       "#ooooooo#", ".#ooooo#.", ".##ooo##.", "...###..."}},
        Picture{13, 6, {"...#######...", ".##ooooooo##.", "#ooooooooooo#",
                        "#ooooooooooo#", ".##ooooooo##.", "...#######..."}},
        Picture{6, 13, {"..##..", ".#oo#.", ".#oo#.", "#oooo#", "#oooo#", "#oooo#", "#oooo#",
                        "#oooo#", "#oooo#", "#oooo#", ".#oo#.", ".#oo#.", "..##.."}}));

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
