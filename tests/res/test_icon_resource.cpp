#include "resource_files.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <sstream>

namespace {

constexpr int IconSide = 64;
constexpr int MaskRowBytes = (IconSide + 31) / 32 * 4; // 1 bit a pixel, rows of whole 32-bit words

// The icon as its PNG stores it. Qt's PNG reader hands 8-bit RGBA over as
// ARGB32, the stored straight-alpha values unchanged, so the conversion here
// changes nothing for it.
QImage BuiltInIcon()
{
    return QImage::fromData(ReadAll(QStringLiteral(":/res/tandril.png")), "PNG")
        .convertToFormat(QImage::Format_ARGB32);
}

// The largest difference between two pixels over their four channels.
int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                     std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Two pictures of one size and format whose pixels differ by at most `steps`
// in every channel; names the first few that differ by more.
::testing::AssertionResult SamePicture(const QImage& actual, const QImage& expected, int steps)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return ::testing::AssertionFailure() << "size or format differs";
    std::ostringstream first;
    first << std::hex << std::setfill('0');
    int wrong = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x)
            if (ChannelDistance(a[x], e[x]) > steps && ++wrong <= 3)
                first << std::dec << "at " << x << ',' << y << std::hex << ": " << std::setw(8) << a[x]
                      << " instead of " << std::setw(8) << e[x] << "; ";
    }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << first.str() << wrong << " pixels differ by more than " << steps
                                         << " steps";
}

// What a DIB reader sees: the 32-bit colour rows (bottom-up, blue, green, red,
// alpha) as straight-alpha ARGB32, and whether the 1-bit mask that follows
// marks a pixel transparent.
struct StoredIcon {
    QImage colours{IconSide, IconSide, QImage::Format_ARGB32};
    QImage masked{IconSide, IconSide, QImage::Format_Mono};
};

StoredIcon ReadDib(const QByteArray& ico, std::uint32_t offset)
{
    const auto* bytes = reinterpret_cast<const uchar*>(ico.constData());
    const std::uint32_t colours = offset + LittleEndian(ico, int(offset), 4);
    const std::uint32_t mask = colours + IconSide * IconSide * 4;

    StoredIcon stored;
    for (int y = 0; y < IconSide; ++y) {
        const int row = IconSide - 1 - y;
        auto* line = reinterpret_cast<QRgb*>(stored.colours.scanLine(y));
        for (int x = 0; x < IconSide; ++x) {
            const uchar* p = bytes + colours + (row * IconSide + x) * 4;
            line[x] = qRgba(p[2], p[1], p[0], p[3]);
            const uchar m = bytes[mask + row * MaskRowBytes + x / 8];
            stored.masked.setPixel(x, y, (m >> (7 - x % 8)) & 1);
        }
    }
    return stored;
}

} // namespace

TEST(IconResource, Is64By64WithAlphaAndTransparentCorners)
{
    const QImage icon = BuiltInIcon();
    ASSERT_EQ(icon.size(), QSize(IconSide, IconSide));
    EXPECT_TRUE(icon.hasAlphaChannel());
    for (const QPoint corner : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63)})
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << ", " << corner.y();
}

TEST(IconResource, ShowsRedPurpleDarkBlueGreenAndBlackDiscs)
{
    const QImage icon = BuiltInIcon();
    ASSERT_FALSE(icon.isNull());

    struct Colour {
        const char* name;
        std::function<bool(int r, int g, int b)> matches;
    };
    const Colour colours[] = {
        {"red", [](int r, int g, int b) { return r > 180 && g < 80 && b < 80; }},
        {"purple", [](int r, int g, int b) { return r > 100 && b > 130 && g < 90; }},
        {"dark blue", [](int r, int g, int b) { return b > 100 && b < 180 && r < 60 && g < 80; }},
        {"green", [](int r, int g, int b) { return g > 130 && r < 90 && b < 110; }},
        {"black", [](int r, int g, int b) { return r < 10 && g < 10 && b < 10; }},
    };
    for (const Colour& c : colours) {
        int count = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QRgb p = icon.pixel(x, y);
                if (qAlpha(p) == 255 && c.matches(qRed(p), qGreen(p), qBlue(p)))
                    ++count;
            }
        // Even the small black disc fills more than a handful of pixels.
        EXPECT_GE(count, 12) << c.name;
    }
}

// The .ico stores, byte for byte, the straight-alpha pixels of the PNG, and
// its mask marks exactly the fully transparent ones (what loaders without
// alpha show as transparent).
TEST(IconResource, WindowsIconHoldsTheSamePicture)
{
    const QByteArray ico = ReadAll(SourceFile("tandril.ico"));
    ASSERT_GE(ico.size(), 22 + 40);
    EXPECT_EQ(LittleEndian(ico, 2, 2), 1u) << "type: icon";
    EXPECT_EQ(LittleEndian(ico, 4, 2), 1u) << "one image";
    EXPECT_EQ(std::uint8_t(ico[6]), IconSide) << "width";
    EXPECT_EQ(std::uint8_t(ico[7]), IconSide) << "height";
    EXPECT_EQ(LittleEndian(ico, 12, 2), 32u) << "bits per pixel";
    const auto size = LittleEndian(ico, 14, 4), offset = LittleEndian(ico, 18, 4);
    ASSERT_EQ(offset + size, std::uint32_t(ico.size())) << "the one image fills the file";

    const int dib = int(offset);
    EXPECT_EQ(LittleEndian(ico, dib + 4, 4), std::uint32_t(IconSide)) << "DIB width";
    EXPECT_EQ(LittleEndian(ico, dib + 8, 4), std::uint32_t(2 * IconSide)) << "DIB height: colour and mask rows";
    EXPECT_EQ(LittleEndian(ico, dib + 14, 2), 32u) << "DIB bits per pixel";
    EXPECT_EQ(LittleEndian(ico, dib + 16, 4), 0u) << "DIB compression: none";
    const std::uint32_t header = LittleEndian(ico, dib, 4);
    ASSERT_EQ(size, header + IconSide * IconSide * 4 + IconSide * MaskRowBytes)
        << "header, colour rows and mask rows";

    const StoredIcon stored = ReadDib(ico, offset);
    const QImage png = BuiltInIcon();
    // Nothing converts these values on the way, so they must match exactly.
    EXPECT_TRUE(SamePicture(stored.colours, png, 0));
    int maskWrong = 0;
    for (int y = 0; y < IconSide; ++y)
        for (int x = 0; x < IconSide; ++x)
            maskWrong += stored.masked.pixelIndex(x, y) != (qAlpha(png.pixel(x, y)) == 0);
    EXPECT_EQ(maskWrong, 0) << "pixels whose mask bit disagrees with their alpha";
}

// Another reader of the .ico, Qt's, sees the same picture. It applies the mask
// by painting and so hands over premultiplied pixels, converted by code Qt
// picks for the processor: one step of rounding either way is no fault.
TEST(IconResource, WindowsIconReadsAsTheSamePicture)
{
    const QImage fromIco = QImage::fromData(ReadAll(SourceFile("tandril.ico")), "ICO")
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(fromIco.isNull());

    const QImage png = BuiltInIcon();
    QImage expected(png.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            reinterpret_cast<QRgb*>(expected.scanLine(y))[x] = qPremultiply(png.pixel(x, y));
    EXPECT_TRUE(SamePicture(fromIco, expected, 1));
}
