#include "resource_files.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

constexpr int Side = 600;
constexpr int RowBytes = Side * 3; // already a multiple of four
constexpr int PixelOffset = 54;

struct Field {
    const char* name;
    int offset;
    int size;
    std::uint32_t expected;
};

} // namespace

TEST(SplashResource, IsUncompressed24BitBottomUpBitmapOf600By600)
{
    const QByteArray bmp = ReadAll(QStringLiteral(":/res/splash.bmp"));
    ASSERT_EQ(bmp.size(), PixelOffset + RowBytes * Side);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));

    const Field fields[] = {
        {"file size", 2, 4, std::uint32_t(bmp.size())},
        {"pixel offset", 10, 4, PixelOffset},
        {"info header size", 14, 4, 40},
        {"width", 18, 4, Side},
        {"height, positive for bottom-up", 22, 4, Side},
        {"planes", 26, 2, 1},
        {"bits per pixel", 28, 2, 24},
        {"compression, BI_RGB", 30, 4, 0},
        {"palette colours", 46, 4, 0},
    };
    for (const Field& f : fields)
        EXPECT_EQ(LittleEndian(bmp, f.offset, f.size), f.expected) << f.name;

    // What the splash window will load must come out at the same size.
    const QImage image = QImage::fromData(bmp, "BMP");
    EXPECT_EQ(image.size(), QSize(Side, Side));
}

TEST(SplashResource, IsBlackLogoOnWhiteWithOnlyGreyEdges)
{
    const QByteArray bmp = ReadAll(QStringLiteral(":/res/splash.bmp"));
    ASSERT_EQ(bmp.size(), PixelOffset + RowBytes * Side);

    int white = 0, black = 0, edge = 0;
    for (int i = PixelOffset; i < bmp.size(); i += 3) {
        const auto b = std::uint8_t(bmp[i]), g = std::uint8_t(bmp[i + 1]), r = std::uint8_t(bmp[i + 2]);
        ASSERT_TRUE(b == g && g == r) << "coloured pixel at byte " << i;
        if (r >= 240)
            ++white;
        else if (r <= 15)
            ++black;
        else
            ++edge;
    }
    const int total = Side * Side;
    EXPECT_GT(white, total * 7 / 10) << "the ground is white";
    EXPECT_GT(black, total * 3 / 100) << "the logo is black";
    EXPECT_LT(edge, total * 3 / 100) << "greys only on antialiased edges";

    // A calm white margin all round: the outermost 40 pixels carry no ink.
    const QImage image = QImage::fromData(bmp, "BMP");
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            if (x < 40 || y < 40 || x >= Side - 40 || y >= Side - 40) {
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << ", " << y;
            }
        }
    }
}
