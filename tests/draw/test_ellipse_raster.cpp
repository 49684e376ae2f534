#include "ellipse_raster.h"
#include "pixel_picture.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t Paper = 0xFF808080; // neither black nor the brush
constexpr std::uint32_t Black = 0xFF000000;
constexpr TColor BrushColour = RGBColor(200, 120, 40);
constexpr std::uint32_t BrushPixel = 0xFFC87828; // blue first in memory

// A picture and the rectangles the rasteriser said it wrote.
struct Drawing {
    Drawing(int width, int height) : picture(width, height, Paper) {}

    void Ellipse(int x1, int y1, int x2, int y2)
    {
        const TPixelRect r = RasterEllipse(picture.View(), x1, y1, x2, y2, BrushColour);
        if (!r.Empty())
            changes.push_back(r);
    }

    TPixelPicture picture;
    std::vector<TPixelRect> changes;
};

} // namespace

// For the checks' messages; found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const TPixelRect& r)
{
    return os << r.Width << 'x' << r.Height << " at (" << r.Left << ',' << r.Top << ')';
}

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
    d.Ellipse(Left, Top, Left + p.w, Top + p.h);

    TPixelRect drawn;
    for (int y = 0; y < d.picture.Height(); ++y)
        for (int x = 0; x < d.picture.Width(); ++x) {
            const bool inside = x >= Left && x < Left + p.w && y >= Top && y < Top + p.h;
            const char want = inside ? p.rows[std::size_t(y - Top)][std::size_t(x - Left)] : '.';
            const std::uint32_t expected = want == '#' ? Black : want == 'o' ? BrushPixel : Paper;
            ASSERT_EQ(d.picture.At(x, y), expected) << "at " << x << ',' << y;
            if (want != '.')
                IncludePixel(drawn, x, y);
        }
    EXPECT_EQ(d.changes, drawn.Empty() ? std::vector<TPixelRect>{} : std::vector<TPixelRect>{drawn});
    EXPECT_TRUE(d.picture.GuardsIntact());

    // Corners given the other way round draw the same.
    Drawing swapped(p.w + 7, p.h + 9);
    swapped.Ellipse(Left + p.w, Top + p.h, Left, Top);
    EXPECT_EQ(swapped.picture, d.picture);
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

// Against the same ellipse drawn whole on a larger picture: the part on the
// picture is identical, nothing else is written, and the change reported is
// exactly the rectangle of pixels that changed (none at all when nothing did).
TEST_P(EllipseClipping, ShowsThePartOnThePictureAndReportsOnlyThat)
{
    const Placement p = GetParam();
    constexpr int W = 40, H = 30, Margin = 100;
    Drawing clipped(W, H);
    Drawing whole(W + 2 * Margin, H + 2 * Margin);
    clipped.Ellipse(p.x1, p.y1, p.x2, p.y2);
    whole.Ellipse(p.x1 + Margin, p.y1 + Margin, p.x2 + Margin, p.y2 + Margin);

    EXPECT_EQ(clipped.picture, whole.picture.Part(Margin, Margin, W, H));
    EXPECT_TRUE(clipped.picture.GuardsIntact());
    const TPixelRect changed = DifferenceBounds(TPixelPicture(W, H, Paper), clipped.picture);
    if (changed.Empty())
        EXPECT_TRUE(clipped.changes.empty());
    else
        EXPECT_EQ(clipped.changes, std::vector<TPixelRect>{changed});
}

INSTANTIATE_TEST_SUITE_P(Placements, EllipseClipping,
    ::testing::Values(Placement{"LeftEdge", -10, 5, 20, 25}, Placement{"RightEdge", 25, 5, 55, 25},
                      Placement{"TopEdge", 10, -12, 30, 10}, Placement{"BottomEdge", 10, 20, 30, 44},
                      Placement{"TopLeftCorner", -15, -15, 15, 15}, Placement{"BottomRightCorner", 30, 20, 60, 50},
                      Placement{"CornerRowsOnly", -25, 25, 15, 65}, Placement{"LargerThanPicture", -20, -20, 60, 50},
                      Placement{"WhollyLeft", -50, 0, -10, 30}, Placement{"WhollyRight", 40, 0, 60, 30},
                      Placement{"WhollyAbove", 0, -30, 40, 0}, Placement{"WhollyBelow", 0, 30, 40, 60},
                      Placement{"NoWidth", 10, 10, 10, 20}, Placement{"NoHeight", 10, 10, 20, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Rectangles far beyond any screen: the span arithmetic must neither overflow
// nor walk the rows and columns off the picture.
TEST(EllipseHuge, WholeIntRangeFillsThePicture)
{
    Drawing d(40, 30);
    d.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(d.picture, TPixelPicture(40, 30, BrushPixel));
    EXPECT_TRUE(d.picture.GuardsIntact());
    EXPECT_EQ(d.changes, (std::vector<TPixelRect>{{0, 0, 40, 30}}));
}

TEST(EllipseHuge, EdgeCrossingThePictureIsOutlined)
{
    // Centre rows 14 and 15; the right end of the ellipse is column 19.
    Drawing d(40, 30);
    d.Ellipse(INT_MIN, -1'000'000'000, 20, 1'000'000'030);
    EXPECT_EQ(d.picture.At(19, 14), Black);
    EXPECT_EQ(d.picture.At(19, 15), Black);
    EXPECT_EQ(d.picture.At(10, 15), BrushPixel);
    EXPECT_EQ(d.picture.Part(20, 0, 20, 30), TPixelPicture(20, 30, Paper));
}

// Past the walk's limit (32,768 pixels either way) the rows come from the
// curve directly; the ellipse is still symmetric, each row equal to its
// mirror row from the bottom and each column to its mirror from the right,
// the middle rows reaching the sides, outlined, with the brush between.
TEST(EllipseHuge, BeyondTheWalksLimitIsSymmetric)
{
    for (const auto& [w, h] : {std::pair{100, 40'000}, std::pair{40'000, 100}}) {
        SCOPED_TRACE(testing::Message() << w << 'x' << h);
        Drawing d(w, h);
        d.Ellipse(0, 0, w, h);
        ASSERT_EQ(d.changes, std::vector<TPixelRect>{DifferenceBounds(TPixelPicture(w, h, Paper), d.picture)});
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(d.picture.At(x, y), d.picture.At(x, h - 1 - y)) << "row " << y << " column " << x;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x)
                ASSERT_EQ(d.picture.At(x, y), d.picture.At(w - 1 - x, y)) << "row " << y << " column " << x;
        for (const int y : {h / 2 - 1, h / 2}) {
            int x = 0;
            while (x < w / 2 && d.picture.At(x, y) == Paper)
                ++x;
            EXPECT_LE(x, 2) << "row " << y;
            EXPECT_EQ(d.picture.At(x, y), Black) << "row " << y;
            EXPECT_EQ(d.picture.At(w / 2, y), BrushPixel) << "row " << y;
        }
        EXPECT_TRUE(d.picture.GuardsIntact());
    }
}

// The same ellipse in either byte order: the same shape, each colour's bytes
// where that order puts them, and opaque.
TEST(EllipseChannels, EachOrderGetsItsOwnBytes)
{
    const TColor colour = RGBColor(0x12, 0x34, 0x56);
    TPixelPicture bgra(20, 20, Paper, TChannelOrder::Bgra), rgba(20, 20, Paper, TChannelOrder::Rgba);
    EXPECT_EQ((RasterEllipse(bgra.View(), 2, 2, 18, 16, colour)), (RasterEllipse(rgba.View(), 2, 2, 18, 16, colour)));

    const auto bytes = [](std::uint32_t word) {
        return std::vector<int>{int(word & 255), int(word >> 8 & 255), int(word >> 16 & 255), int(word >> 24)};
    };
    EXPECT_EQ(bytes(bgra.At(10, 9)), (std::vector<int>{0x56, 0x34, 0x12, 255}));
    EXPECT_EQ(bytes(rgba.At(10, 9)), (std::vector<int>{0x12, 0x34, 0x56, 255}));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const std::uint32_t b = bgra.At(x, y), r = rgba.At(x, y);
            ASSERT_EQ(b == Black, r == Black) << x << ',' << y;
            ASSERT_EQ(b == Paper, r == Paper) << x << ',' << y;
        }
}

TEST(EllipseChannels, NoPictureIsLeftAlone)
{
    EXPECT_TRUE(RasterEllipse(TPixelView{}, 0, 0, 10, 10, clWhite).Empty());
}
