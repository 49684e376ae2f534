#include "ellipse_raster.h"
#include "image_pixels.h"
#include "pixel_picture.h"
#include "raster_canvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr QRgb Paper = 0xFF808080;

struct Call {
    int x1, y1, x2, y2;
};

} // namespace

// The Qt canvas hands its image to the shared rasteriser: each row where Qt
// keeps it (rows padded beyond the picture's width included), Qt's colour
// order, and the change reported as the rectangle the rasteriser wrote.
TEST(QtCanvas, DrawsWhatTheRasteriserDrawsOnQtsRows)
{
    constexpr int W = 45, H = 33, PaddedStride = 52; // pixels per row in memory
    std::vector<std::uint32_t> memory(std::size_t(PaddedStride) * H, Paper);
    QImage image(reinterpret_cast<uchar*>(memory.data()), W, H, PaddedStride * 4, QImage::Format_RGB32);
    std::vector<TPixelRect> changes;
    TRasterCanvas canvas(PixelsOf(image), [&](const TPixelRect& r) { changes.push_back(r); });
    TPixelPicture expected(W, H, Paper);

    const Call calls[] = {{3, 4, 30, 25}, {-10, 20, 12, 50}, {40, -5, 60, 8}, {20, 10, 21, 11}};
    const TColor colours[] = {RGBColor(200, 120, 40), RGBColor(1, 2, 3), RGBColor(0, 255, 0), clBlack};
    std::vector<TPixelRect> reported;
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        const Call c = calls[i];
        canvas.Brush.Color = colours[i];
        canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
        const TPixelRect r = RasterEllipse(expected.View(), c.x1, c.y1, c.x2, c.y2, colours[i]);
        if (!r.Empty())
            reported.push_back(r);
    }

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(image.pixel(x, y), expected.At(x, y)) << x << ',' << y;
        for (int x = W; x < PaddedStride; ++x)
            ASSERT_EQ(memory[std::size_t(y) * PaddedStride + std::size_t(x)], Paper) << "padding at " << x << ',' << y;
    }
    EXPECT_EQ(QColor(image.pixel(15, 14)), QColor(200, 120, 40));
    EXPECT_EQ(changes, reported);
    EXPECT_EQ(changes.size(), 3u); // the single pixel draws nothing
}
