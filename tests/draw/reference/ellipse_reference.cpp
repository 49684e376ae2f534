// Records how the platform's graphics interface draws Ellipse with a solid
// brush and the default pen (solid black, one pixel), for every rectangle of
// 1 to 130 pixels each way, and for rectangles cut by the edges of a small
// surface. Built for Windows and run under Wine by ./regenerate, which packs
// what it prints into ellipses.tar.xz for the drawing tests.
//
// It checks every property the compact output relies on (left-right and
// top-bottom mirror symmetry, the shape of each row, swapped corners, clipping)
// and stops with a message if one fails, so the data never hides a surprise.
//
// Output, one line per rectangle:
//   size W H T0 T1 ...   tokens for the top ceil(H/2) rows; the bottom rows
//                        mirror them. "." is a row left untouched. "L+N" is a
//                        row whose outline covers columns [L, L+N) and
//                        [W-L-N, W-L), with the brush between and nothing
//                        outside. "TOKEN*K" stands for K equal rows.
//   clip SW SH X1 Y1 X2 Y2   a call on an SW x SH surface, cut by its edges,
//                            whose visible part was found to be exactly that
//                            part of the rectangle's pixels above.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int MaxSide = 130;
constexpr COLORREF BrushColour = RGB(200, 120, 40);
enum Pixel : char { Paper = '.', Pen = '#', Brush = 'o' };

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "ellipse_reference: %s\n", what.c_str());
    std::exit(1);
}

std::string Rect(int x1, int y1, int x2, int y2)
{
    return "Ellipse(" + std::to_string(x1) + ", " + std::to_string(y1) + ", " + std::to_string(x2) + ", "
         + std::to_string(y2) + ")";
}

// A white 32-bit top-down DIB section with the brush selected and the default pen.
class Surface {
public:
    Surface(int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!dc_ || !bitmap || !bits)
            Fail("cannot create a DIB section");
        SelectObject(dc_, bitmap);
        SelectObject(dc_, CreateSolidBrush(BrushColour));
        bits_ = static_cast<const std::uint32_t*>(bits);
    }

    // Draws one ellipse on a white surface and returns every pixel, row by row.
    std::string Draw(int x1, int y1, int x2, int y2)
    {
        PatBlt(dc_, 0, 0, width_, height_, WHITENESS);
        Ellipse(dc_, x1, y1, x2, y2);
        GdiFlush();
        std::string pixels(std::size_t(width_) * height_, Paper);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t p = bits_[i] & 0xFFFFFF;
            if (p == 0)
                pixels[i] = Pen;
            else if (p == ((GetRValue(BrushColour) << 16) | (GetGValue(BrushColour) << 8) | GetBValue(BrushColour)))
                pixels[i] = Brush;
            else if (p != 0xFFFFFF)
                Fail(Rect(x1, y1, x2, y2) + " wrote a colour that is neither pen nor brush");
        }
        return pixels;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    HDC dc_;
    const std::uint32_t* bits_;
};

// One row of a w-pixel-wide ellipse, as decoded from its token.
struct Row {
    bool touched = false;
    int left = 0, run = 0;

    char At(int w, int x) const
    {
        if (!touched || x < left || x >= w - left)
            return Paper;
        return x < left + run || x >= w - left - run ? Pen : Brush;
    }
    std::string Token() const
    {
        return touched ? std::to_string(left) + "+" + std::to_string(run) : ".";
    }
    bool operator==(const Row& o) const
    {
        return touched == o.touched && (!touched || (left == o.left && run == o.run));
    }
};

// A row of the surface crossed by the outline has pen pixels. Wine leaves the
// others with whatever fill spans an earlier drawing left behind (the same call
// gives different pixels after a different earlier call, and they may run past
// the rectangle to the surface's edge): nothing defined to record, so they are
// recorded as untouched and counted.
bool HasPen(const std::string& pixels, int width, int y)
{
    return pixels.find(Pen, std::size_t(y) * width) < std::size_t(y + 1) * width;
}

struct Shape {
    int w = 0, h = 0;
    std::vector<Row> top; // rows 0 .. ceil(h/2)-1

    const Row& At(int y) const { return top[y < (h + 1) / 2 ? y : h - 1 - y]; }
};

// Checks that the pixels of a surface are exactly the ellipse's placed at
// (x, y), on every row crossed by the outline; rows of the rectangle not
// crossed by it may hold anything, rows outside it must be untouched.
// Returns how many rows were left unchecked that way.
int Compare(const std::string& pixels, int sw, int sh, const Shape& e, int x, int y, const std::string& call)
{
    int skipped = 0;
    for (int sy = 0; sy < sh; ++sy) {
        const int ry = sy - y;
        const bool inside = ry >= 0 && ry < e.h;
        if (inside && !e.At(ry).touched && !HasPen(pixels, sw, sy)) {
            skipped += pixels.find_first_not_of(Paper, std::size_t(sy) * sw) < std::size_t(sy + 1) * sw;
            continue;
        }
        for (int sx = 0; sx < sw; ++sx) {
            const char want = inside ? e.At(ry).At(e.w, sx - x) : char(Paper);
            if (pixels[std::size_t(sy) * sw + sx] != want)
                Fail(call + " differs from the recorded rectangle at (" + std::to_string(sx) + ", "
                     + std::to_string(sy) + ")");
        }
    }
    return skipped;
}

// Reads the ellipse of one size from a drawing at (margin, margin).
Shape Record(const std::string& pixels, int sw, int margin, int w, int h)
{
    Shape e{w, h, {}};
    for (int y = 0; y < (h + 1) / 2; ++y) {
        Row row;
        const int sy = margin + y;
        if (HasPen(pixels, sw, sy)) {
            const std::size_t at = std::size_t(sy) * sw + margin;
            row.touched = true;
            row.left = int(pixels.find(Pen, at) - at);
            row.run = int(pixels.find_first_not_of(Pen, at + row.left) - at) - row.left;
            if (row.left + row.run >= w - row.left) // one run of pen across the row
                row.run = (w - 2 * row.left + 1) / 2;
        }
        e.top.push_back(row);
    }
    return e;
}

} // namespace

int main()
{
    _setmode(_fileno(stdout), _O_BINARY);
    constexpr int Margin = 8, Side = MaxSide + 2 * Margin;
    Surface big(Side, Side);
    std::vector<Shape> sizes;
    int unchecked = 0, uncheckedRects = 0, varied = 0;

    for (int w = 1; w <= MaxSide; ++w)
        for (int h = 1; h <= MaxSide; ++h) {
            const int x1 = Margin, y1 = Margin, x2 = Margin + w, y2 = Margin + h;
            // Two drawings of the same call after two different earlier calls:
            // rows crossed by the outline must agree, the others show whether
            // they are left to chance.
            big.Draw(0, 0, Side, Side);
            const std::string first = big.Draw(x1, y1, x2, y2);
            big.Draw(0, 0, 3, Side);
            const std::string second = big.Draw(x1, y1, x2, y2);

            const Shape e = Record(first, Side, Margin, w, h);
            const std::string call = Rect(x1, y1, x2, y2);
            const int skipped = Compare(first, Side, Side, e, Margin, Margin, call);
            Compare(second, Side, Side, e, Margin, Margin, call + " drawn again");
            for (int y = 0; y < Side; ++y)
                varied += !HasPen(first, Side, y)
                       && first.compare(std::size_t(y) * Side, Side, second, std::size_t(y) * Side, Side) != 0;
            unchecked += skipped;
            uncheckedRects += skipped > 0;

            // The corners in any order draw the same.
            Compare(big.Draw(x2, y2, x1, y1), Side, Side, e, Margin, Margin, Rect(x2, y2, x1, y1));
            Compare(big.Draw(x2, y1, x1, y2), Side, Side, e, Margin, Margin, Rect(x2, y1, x1, y2));
            Compare(big.Draw(x1, y2, x2, y1), Side, Side, e, Margin, Margin, Rect(x1, y2, x2, y1));

            std::string line = "size " + std::to_string(w) + " " + std::to_string(h);
            for (std::size_t y = 0; y < e.top.size();) {
                std::size_t n = 1;
                while (y + n < e.top.size() && e.top[y + n] == e.top[y])
                    ++n;
                line += " " + e.top[y].Token() + (n > 1 ? "*" + std::to_string(n) : "");
                y += n;
            }
            std::printf("%s\n", line.c_str());
            sizes.push_back(e);
        }

    // Rectangles cut by each edge and corner of a small surface, larger than
    // it, or just beyond it; every third with its corners swapped.
    constexpr int SW = 40, SH = 30;
    Surface small(SW, SH);
    const int shapes[][2] = {{1, 1}, {2, 7}, {3, 20}, {9, 9}, {20, 20}, {41, 13},
                             {13, 41}, {60, 60}, {118, 118}, {130, 5}, {5, 130}, {130, 130}};
    int clips = 0;
    for (const auto& [w, h] : shapes) {
        const int midX = (SW - w) / 2, midY = (SH - h) / 2;
        const int places[][2] = {{-w / 2, midY}, {SW - w / 2, midY}, {midX, -h / 2}, {midX, SH - h / 2},
                                 {-w / 2, -h / 2}, {SW - w / 2, -h / 2}, {-w / 2, SH - h / 2},
                                 {SW - w / 2, SH - h / 2}, {midX - 50, midY - 50}, {-w, midY},
                                 {SW, midY}, {midX, -h}, {midX, SH}};
        for (const auto& [x, y] : places) {
            int x1 = x, y1 = y, x2 = x + w, y2 = y + h;
            if (clips % 3 == 2)
                std::swap(x1, x2), std::swap(y1, y2);
            const Shape& e = sizes[std::size_t(w - 1) * MaxSide + (h - 1)];
            unchecked += Compare(small.Draw(x1, y1, x2, y2), SW, SH, e, x, y, Rect(x1, y1, x2, y2));
            std::printf("clip %d %d %d %d %d %d\n", SW, SH, x1, y1, x2, y2);
            ++clips;
        }
    }

    std::fprintf(stderr,
                 "%zu rectangles, each also with its corners swapped three ways; %d clipped calls.\n"
                 "Rows not crossed by the outline but painted anyway (recorded as untouched): %d, in %d "
                 "rectangles; surface rows without outline that differed between two drawings of one call: %d.\n",
                 sizes.size(), clips, unchecked, uncheckedRects, varied);
    return 0;
}
