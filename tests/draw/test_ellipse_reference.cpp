// The rasteriser against the platform's graphics interface: every rectangle
// of 1 to 130 pixels each way, with its corners in every order, and calls cut
// by the picture's edges, compared pixel for pixel with what the interface
// drew (tests/draw/reference: how the data is made and how to make it again).

#include "ellipse_raster.h"
#include "pixel_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int MaxSide = 130;
constexpr std::uint32_t Paper = 0xFF808080; // neither black nor the brush
constexpr std::uint32_t Black = 0xFF000000;
constexpr TColor BrushColour = RGBColor(200, 120, 40);
constexpr std::uint32_t BrushPixel = 0xFFC87828; // blue first in memory

// One recorded rectangle: for each row of its top half either untouched, or
// outline over [left, left+run) and its mirror image with the brush between.
// The bottom half mirrors the top.
struct Shape {
    struct Row {
        bool touched = false;
        int left = 0, run = 0;
    };
    int w = 0, h = 0;
    std::vector<Row> top;

    std::uint32_t At(int x, int y) const
    {
        if (x < 0 || x >= w || y < 0 || y >= h)
            return Paper;
        const Row& r = top[std::size_t(std::min(y, h - 1 - y))];
        if (!r.touched || x < r.left || x >= w - r.left)
            return Paper;
        return x < r.left + r.run || x >= w - r.left - r.run ? Black : BrushPixel;
    }
};

struct Clip {
    int surfaceWidth, surfaceHeight, x1, y1, x2, y2;
};

struct Reference {
    std::vector<Shape> shapes; // (w-1) * MaxSide + (h-1)
    std::vector<Clip> clips;
    std::string error;

    const Shape& Of(int w, int h) const { return shapes[std::size_t(w - 1) * MaxSide + std::size_t(h - 1)]; }
};

Shape::Row ParseRow(const std::string& token)
{
    Shape::Row row;
    if (token != ".") {
        const std::size_t plus = token.find('+');
        row.touched = true;
        row.left = std::stoi(token.substr(0, plus));
        row.run = std::stoi(token.substr(plus + 1));
    }
    return row;
}

Reference Load()
{
    Reference ref;
    std::ifstream in(TANDRIL_ELLIPSE_REFERENCE);
    if (!in) {
        ref.error = "cannot read " TANDRIL_ELLIPSE_REFERENCE;
        return ref;
    }
    ref.shapes.resize(std::size_t(MaxSide) * MaxSide);
    std::string line, kind;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        words >> kind;
        if (kind == "size") {
            Shape s;
            words >> s.w >> s.h;
            for (std::string token; words >> token;) {
                const std::size_t star = token.find('*');
                const Shape::Row row = ParseRow(token.substr(0, star));
                const int times = star == std::string::npos ? 1 : std::stoi(token.substr(star + 1));
                s.top.insert(s.top.end(), std::size_t(times), row);
            }
            if (s.w < 1 || s.w > MaxSide || s.h < 1 || s.h > MaxSide || int(s.top.size()) != (s.h + 1) / 2) {
                ref.error = "malformed line: " + line;
                return ref;
            }
            ref.shapes[std::size_t(s.w - 1) * MaxSide + std::size_t(s.h - 1)] = s;
        } else if (kind == "clip") {
            Clip c{};
            words >> c.surfaceWidth >> c.surfaceHeight >> c.x1 >> c.y1 >> c.x2 >> c.y2;
            ref.clips.push_back(c);
        }
    }
    for (const Shape& s : ref.shapes)
        if (s.w == 0)
            ref.error = "not every size from 1 x 1 to 130 x 130 is recorded";
    return ref;
}

const Reference& Data()
{
    static const Reference ref = Load();
    return ref;
}

std::string Text(const TPixelRect& r)
{
    std::ostringstream s;
    s << r.Width << 'x' << r.Height << " at (" << r.Left << ',' << r.Top << ')';
    return s.str();
}

const char* Name(std::uint32_t p) { return p == Paper ? "untouched" : p == Black ? "outline" : p == BrushPixel ? "brush" : "other"; }

// Compares calls with the recorded pixels, remembering the first few
// differences so that a failure shows where to look.
class Tally {
public:
    // Draws the call on a fresh picture and checks every pixel of it against
    // the shape placed at (x, y), the change reported against the pixels that
    // differ from the paper, and that nothing beyond the rows was written.
    void Check(int surfaceWidth, int surfaceHeight, int x1, int y1, int x2, int y2, const Shape& shape, int x, int y)
    {
        TPixelPicture surface(surfaceWidth, surfaceHeight, Paper);
        const TPixelRect changed = RasterEllipse(surface.View(), x1, y1, x2, y2, BrushColour);

        ++calls_;
        int wrong = surface.GuardsIntact() ? 0 : 1;
        TPixelRect drawn;
        std::ostringstream first;
        if (wrong)
            first << " written beyond the picture;";
        for (int sy = 0; sy < surfaceHeight; ++sy) {
            for (int sx = 0; sx < surfaceWidth; ++sx) {
                const std::uint32_t want = shape.At(sx - x, sy - y), is = surface.At(sx, sy);
                if (want != Paper)
                    IncludePixel(drawn, sx, sy);
                if (is == want)
                    continue;
                if (++wrong <= 4)
                    first << " (" << sx << ',' << sy << ") should be " << Name(want) << ", is " << Name(is) << ';';
            }
        }
        pixels_ += std::int64_t(surfaceWidth) * surfaceHeight;
        const bool changeRight = changed == drawn;
        if (wrong == 0 && changeRight)
            return;
        wrongPixels_ += wrong;
        if (++failures_ <= 10) {
            report_ << "Ellipse(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ") on " << surfaceWidth << " x "
                    << surfaceHeight << ", a " << shape.w << " x " << shape.h << " rectangle: ";
            if (wrong)
                report_ << wrong << " pixels differ, first:" << first.str();
            if (!changeRight)
                report_ << " reported " << (changed.Empty() ? std::string("no change") : Text(changed)) << ", drew "
                        << (drawn.Empty() ? std::string("nothing") : Text(drawn)) << ';';
            report_ << '\n';
        }
    }

    int Failures() const { return failures_; }
    std::string Summary() const
    {
        std::ostringstream s;
        s << calls_ << " calls, " << pixels_ << " pixels compared; " << failures_ << " calls differ, " << wrongPixels_
          << " pixels differ\n"
          << report_.str();
        return s.str();
    }

private:
    int calls_ = 0, failures_ = 0;
    std::int64_t pixels_ = 0, wrongPixels_ = 0;
    std::ostringstream report_;
};

class EllipseReference : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Data().error.empty())
            FAIL() << Data().error;
    }
};

} // namespace

// Each size on a surface three pixels larger all round, so that anything
// written outside the rectangle shows too.
TEST_F(EllipseReference, EveryRectangleUpTo130DrawsThePlatformsPixels)
{
    constexpr int M = 3;
    Tally tally;
    for (int w = 1; w <= MaxSide; ++w)
        for (int h = 1; h <= MaxSide; ++h)
            tally.Check(w + 2 * M, h + 2 * M, M, M, M + w, M + h, Data().Of(w, h), M, M);
    RecordProperty("comparison", tally.Summary());
    EXPECT_EQ(tally.Failures(), 0) << tally.Summary();
}

TEST_F(EllipseReference, CornersInAnyOrderDrawTheSame)
{
    constexpr int M = 3;
    Tally tally;
    for (int w = 1; w <= MaxSide; ++w)
        for (int h = 1; h <= MaxSide; ++h) {
            const Shape& shape = Data().Of(w, h);
            const int x1 = M, y1 = M, x2 = M + w, y2 = M + h, sw = w + 2 * M, sh = h + 2 * M;
            tally.Check(sw, sh, x2, y2, x1, y1, shape, M, M);
            tally.Check(sw, sh, x2, y1, x1, y2, shape, M, M);
            tally.Check(sw, sh, x1, y2, x2, y1, shape, M, M);
        }
    EXPECT_EQ(tally.Failures(), 0) << tally.Summary();
}

// Calls cut by every edge and corner of the surface, larger than it or just
// beyond it, for which the platform was seen to show exactly its part of the
// whole rectangle.
TEST_F(EllipseReference, CutByTheSurfaceEdgesShowsThePlatformsPart)
{
    ASSERT_FALSE(Data().clips.empty());
    Tally tally;
    for (const Clip& c : Data().clips) {
        const int w = std::abs(c.x2 - c.x1), h = std::abs(c.y2 - c.y1);
        tally.Check(c.surfaceWidth, c.surfaceHeight, c.x1, c.y1, c.x2, c.y2, Data().Of(w, h), std::min(c.x1, c.x2),
                    std::min(c.y1, c.y2));
    }
    EXPECT_EQ(tally.Failures(), 0) << tally.Summary();
}
