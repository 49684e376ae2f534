/*
 * Fills the shared table Discs, draws it with DrawScene onto in-memory pictures and checks the
 * pixels that result. Most tests build on one fixture, which first parks the whole table off its
 * surface, then place a few discs, draw, and look at single pixels or at the bounding rectangle of
 * what changed. The last test goes through TImage instead and repeats a step and a draw, to see
 * what stays on the picture between frames.
 */
#include "image_pixels.h"
#include "raster_canvas.h"
#include "disc.h"
#include "draw_scene.h"
#include "image.h"
#include "random.h"
#include "rounding.h"
#include "scene.h"
#include "surface_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;

TDisc Disc(double x, double y, double radius, double red = 0, double green = 0, double blue = 0)
{
    return TDisc{.X = x, .Y = y, .Radius = radius, .Mass = radius, .Red = red, .Green = green, .Blue = blue};
}

} // namespace

// A white 200 x 200 surface; every disc is parked wholly off it, so a test
// sees only the discs it places.
class FrameDrawing : public ::testing::Test {
protected:
    // Discs outlives each test, so whatever an earlier one placed has to be moved away. A parked
    // disc spans -1010 to -990 on both axes, clear of the surface.
    void SetUp() override
    {
        for (TDisc& d : Discs)
            d = Disc(-1000, -1000, 10);
    }

    // Draws the scene and returns the rectangle of pixels it changed.
    QRect DrawAndCompare()
    {
        // The copy must be deep: the canvas writes straight into the surface's memory, so an image
        // sharing that memory would change along with it and no difference would ever show.
        const QImage before = surface.copy();
        DrawScene(canvas);
        return DifferenceBounds(before, surface);
    }

    // Declared before the canvas, which is built from this image's pixels; members are initialised
    // in order of declaration.
    QImage surface = FilledSurface(200, 200, White);
    TRasterCanvas canvas{PixelsOf(surface)};
};

struct Extent {
    double centre;
    double radius;
    int first; // first and last pixel covered along that axis
    int last;
    friend std::ostream& operator<<(std::ostream& os, const Extent& e)
    {
        return os << "centre " << e.centre << " radius " << e.radius;
    }
};

class FrameDrawingExtent : public FrameDrawing, public ::testing::WithParamInterface<Extent> {};

TEST_P(FrameDrawingExtent, CoversRoundedEdgesLessTheRightAndBottomOne)
{
    const Extent e = GetParam();
    // The other axis is centred on the whole number 100, so its edges need no rounding: radius 20
    // covers 80 to 119, which is 40 pixels.
    const int across = int(2 * e.radius);

    Discs[3] = Disc(e.centre, 100, e.radius);
    EXPECT_EQ(DrawAndCompare(), QRect(e.first, 100 - int(e.radius), e.last - e.first + 1, across));

    Discs[3] = Disc(100, e.centre, e.radius);
    // Without a fresh fill, black pixels of the first disc that the second one also covers would
    // not count as changed.
    surface.fill(White);
    EXPECT_EQ(DrawAndCompare(), QRect(100 - int(e.radius), e.first, across, e.last - e.first + 1));
}

INSTANTIATE_TEST_SUITE_P(Positions, FrameDrawingExtent,
    ::testing::Values(Extent{50.5, 20, 30, 69}, Extent{51.5, 20, 32, 71}, Extent{50, 20, 30, 69},
                      Extent{50.49, 20, 30, 69}, Extent{50.51, 20, 31, 70}, Extent{52.5, 11, 42, 63},
                      Extent{53.5, 11, 42, 63}, Extent{100, 59, 41, 158}));

struct Channels {
    double red, green, blue;
    int r, g, b; // the pixel's channels
    friend std::ostream& operator<<(std::ostream& os, const Channels& c)
    {
        return os << c.red << ',' << c.green << ',' << c.blue;
    }
};

class FrameDrawingColour : public FrameDrawing, public ::testing::WithParamInterface<Channels> {};

TEST_P(FrameDrawingColour, FillsWithTheRoundedLowBytesAndOutlinesInBlack)
{
    const Channels c = GetParam();
    Discs[0] = Disc(100, 100, 20, c.red, c.green, c.blue);
    DrawScene(canvas);
    const QRgb centre = surface.pixel(100, 100);
    EXPECT_EQ(qRed(centre), c.r);
    EXPECT_EQ(qGreen(centre), c.g);
    EXPECT_EQ(qBlue(centre), c.b);
    // Radius 20 around 100 gives edges 80 and 120. The outline lies on the first and last covered
    // pixels, 80 and 119, while 79 and 120 stay paper.
    EXPECT_EQ(surface.pixel(80, 100), Black);
    EXPECT_EQ(surface.pixel(100, 119), Black);
    EXPECT_EQ(surface.pixel(79, 100), White);
    EXPECT_EQ(surface.pixel(100, 120), White);
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Only the low byte is kept after
// that: 255.5 rounds to 256 and gives 0, 300 gives 44, and -1 gives 255.
INSTANTIATE_TEST_SUITE_P(Channels, FrameDrawingColour,
    ::testing::Values(Channels{1, 2, 3, 1, 2, 3}, Channels{2.5, 3.5, 254.5, 2, 4, 254},
                      Channels{255.5, 300, -1, 0, 44, 255}));

TEST_F(FrameDrawing, DrawsEveryDiscInTableOrder)
{
    // Centres are 32 apart and discs 24 across, so none touch until the last is moved, and the
    // differing colours tell them apart.
    for (int i = 0; i < DiscCount; ++i)
        Discs[i] = Disc(20 + (i % 6) * 32, 20 + (i / 6) * 32, 12, 10 * i, 255 - i, 7);
    Discs[DiscCount - 1].X = Discs[0].X; // the last one over the first
    Discs[DiscCount - 1].Y = Discs[0].Y;
    DrawScene(canvas);
    // Disc 0 is left out because the last one now hides it; drawn in the opposite order, its
    // colour would show at (20, 20) instead.
    for (int i = 1; i < DiscCount; ++i) {
        const QRgb centre = surface.pixel(int(Discs[i].X), int(Discs[i].Y));
        EXPECT_EQ(centre, qRgb(10 * i, 255 - i, 7)) << "disc " << i;
    }
    EXPECT_EQ(surface.pixel(20, 20), qRgb(10 * (DiscCount - 1), 255 - (DiscCount - 1), 7));
}

struct Unusual {
    const char* name;
    double x, radius;
    // When everything is covered, the outline falls far outside the surface, so the brush colour
    // alone is expected.
    bool coversAll; // otherwise draws nothing
    friend std::ostream& operator<<(std::ostream& os, const Unusual& u) { return os << u.name; }
};

class FrameDrawingUnusual : public FrameDrawing, public ::testing::WithParamInterface<Unusual> {};

// Values no scene produces still convert to pixels without undefined behaviour.
// On x86 an unguarded cast draws the same nothing; the sanitize preset's
// float-cast check is what catches one, so these cases run there too.
TEST_P(FrameDrawingUnusual, ConvertsSafely)
{
    const Unusual u = GetParam();
    Discs[0] = Disc(u.x, 100, u.radius, 9, 8, 7);
    DrawScene(canvas);
    EXPECT_EQ(surface, FilledSurface(200, 200, u.coversAll ? qRgb(9, 8, 7) : White));
}

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Values, FrameDrawingUnusual,
    ::testing::Values(Unusual{"NaNCentre", NaN, 20, false}, Unusual{"InfiniteCentre", Inf, 20, false},
                      Unusual{"FarCentre", -1e300, 20, false}, Unusual{"NaNRadius", 100, NaN, false},
                      Unusual{"HugeRadius", 100, 1e12, true}, Unusual{"InfiniteRadius", 100, Inf, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawing area's picture is never cleared: from tick to tick, and across a
// second Start, only pixels under the frame's discs change.
TEST(FrameDrawingTrails, PersistAcrossTicksAndStarts)
{
    TImage img;
    img.resize(800, 600);
    const int w = img.Width(), h = img.Height();
    TCanvas& canvas = img.Canvas();
    // Kept, like the canvas reference, to prove at the end that neither was replaced. constBits is
    // used because bits could detach the image and move its pixels.
    const uchar* const bits = img.Picture().constBits();
    RandSeed(11);
    ASSERT_TRUE(PlaceScene(w, h));

    // Moves the discs, draws them, and returns how many pixels outside the current discs' boxes
    // are not white.
    auto tick = [&] {
        const QImage before = img.Picture().copy();
        StepScene(w, h);
        DrawScene(img.Canvas());
        // A mask with one bit per pixel, set where a disc of this frame may have drawn.
        QImage underDiscs(w, h, QImage::Format_Mono);
        underDiscs.fill(0);
        for (const TDisc& d : Discs) {
            // Whole boxes are marked, right and bottom edges excluded, so a change in a box's
            // corner outside the circle goes unnoticed. A disc at X 3 with radius 10 has edges -7
            // and 13, and marks columns 0 to 12 after clipping.
            const int x1 = int(RoundEven(d.X - d.Radius)), y1 = int(RoundEven(d.Y - d.Radius));
            const int x2 = int(RoundEven(d.X + d.Radius)), y2 = int(RoundEven(d.Y + d.Radius));
            for (int y = std::max(y1, 0); y < std::min(y2, h); ++y)
                for (int x = std::max(x1, 0); x < std::min(x2, w); ++x)
                    underDiscs.setPixel(x, y, 1);
        }
        int changedElsewhere = 0, trailsElsewhere = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!underDiscs.pixelIndex(x, y)) {
                    changedElsewhere += img.Picture().pixel(x, y) != before.pixel(x, y);
                    trailsElsewhere += img.Picture().pixel(x, y) != White;
                }
        // An ASSERT would not compile here, since it returns without a value from a lambda that
        // returns a count.
        EXPECT_EQ(changedElsewhere, 0);
        return trailsElsewhere;
    };

    EXPECT_EQ(tick(), 0); // the first frame is 26 circles on white
    for (int t = 0; t < 10; ++t)
        tick();
    // By now the discs have moved on, and what earlier frames drew outside their present boxes
    // must still be there.
    EXPECT_GT(tick(), 0);
    // Placing the scene again must not wipe the picture, so the next tick still finds old trails.
    ASSERT_TRUE(PlaceScene(w, h));
    EXPECT_GT(tick(), 0);
    EXPECT_EQ(&img.Canvas(), &canvas);
    EXPECT_EQ(img.Picture().constBits(), bits);
}
