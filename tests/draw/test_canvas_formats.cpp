#include "image_pixels.h"
#include "raster_canvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace {

struct FormatCase {
    QImage::Format format;
    bool drawn;
    const char* name;
    friend std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.name; }
};

// A surface of the given format inside a larger allocation whose margins must
// stay untouched: a canvas writing pixels of the wrong size runs past the
// rows it was given and into the guard.
struct GuardedSurface {
    static constexpr int W = 37, H = 23;
    static constexpr std::size_t Guard = 4096;
    static constexpr unsigned char Fill = 0x5A;

    explicit GuardedSurface(QImage::Format format)
    {
        const QImage probe(W, H, format);
        stride = probe.bytesPerLine();
        memory.assign(Guard + std::size_t(stride) * H + Guard, Fill);
        surface = QImage(memory.data() + Guard, W, H, stride, format);
        if (format == QImage::Format_Indexed8)
            surface.setColorTable(QList<QRgb>(256, 0xFF5A5A5A));
    }

    bool GuardsIntact() const
    {
        for (std::size_t i = 0; i < Guard; ++i)
            if (memory[i] != Fill || memory[memory.size() - 1 - i] != Fill)
                return false;
        return true;
    }

    bool PixelsUntouched() const
    {
        for (std::size_t i = Guard; i < memory.size() - Guard; ++i)
            if (memory[i] != Fill)
                return false;
        return true;
    }

    qsizetype stride = 0;
    std::vector<unsigned char> memory;
    QImage surface;
};

} // namespace

class CanvasFormat : public ::testing::TestWithParam<FormatCase> {};

// Every format a window system's back buffer may come in: the 32-bit ones are
// drawn on, every other one is left alone, and nothing outside the rows is
// ever written.
TEST_P(CanvasFormat, DrawsOnlyOnThirtyTwoBitSurfaces)
{
    const FormatCase c = GetParam();
    GuardedSurface g(c.format);
    std::vector<TPixelRect> changes;
    TRasterCanvas canvas(PixelsOf(g.surface), [&](const TPixelRect& r) { changes.push_back(r); });
    canvas.Brush.Color = RGBColor(10, 200, 30);
    EXPECT_EQ(CanDrawOn(g.surface), c.drawn);

    canvas.Ellipse(-5, -5, GuardedSurface::W + 5, GuardedSurface::H + 5);
    canvas.Ellipse(3, 4, 20, 19);

    EXPECT_TRUE(g.GuardsIntact());
    // Once more on an image of its own allocation, which a sanitised build
    // watches: an overrun there is reported with its stack.
    QImage plain(GuardedSurface::W, GuardedSurface::H, c.format);
    TRasterCanvas(PixelsOf(plain)).Ellipse(-5, -5, GuardedSurface::W + 5, GuardedSurface::H + 5);
    if (c.drawn) {
        EXPECT_EQ(changes.size(), 2u);
        EXPECT_EQ(QColor(g.surface.pixel(11, 11)), QColor(10, 200, 30));
    } else {
        EXPECT_TRUE(changes.empty());
        EXPECT_TRUE(g.PixelsUntouched());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CanvasFormat,
    ::testing::Values(FormatCase{QImage::Format_RGB32, true, "RGB32"},
                      FormatCase{QImage::Format_ARGB32, true, "ARGB32"},
                      FormatCase{QImage::Format_ARGB32_Premultiplied, true, "ARGB32Premultiplied"},
                      FormatCase{QImage::Format_RGB16, false, "RGB16"},
                      FormatCase{QImage::Format_RGB555, false, "RGB555"},
                      FormatCase{QImage::Format_RGB888, false, "RGB888"},
                      FormatCase{QImage::Format_BGR30, false, "BGR30"},
                      FormatCase{QImage::Format_RGB30, false, "RGB30"},
                      FormatCase{QImage::Format_A2RGB30_Premultiplied, false, "A2RGB30"},
                      FormatCase{QImage::Format_RGBX8888, false, "RGBX8888"},
                      FormatCase{QImage::Format_Indexed8, false, "Indexed8"},
                      FormatCase{QImage::Format_Grayscale8, false, "Grayscale8"},
                      FormatCase{QImage::Format_RGBX64, false, "RGBX64"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasFormat, NullSurfaceIsNotDrawnOn)
{
    QImage none;
    EXPECT_FALSE(CanDrawOn(none));
    TRasterCanvas(PixelsOf(none)).Ellipse(0, 0, 10, 10); // must not touch memory
}
