#include "resource_files.h"

#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <sstream>
#include <vector>

namespace {

constexpr int IconSide = 64;
// The sizes Windows asks an icon resource for, as the .ico lists them; from
// 256 up they are stored as PNG.
constexpr int WindowsSizes[] = {16, 20, 24, 32, 48, 64, 256};
constexpr int PngFrom = 256;
constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

int MaskRowBytes(int side) { return (side + 31) / 32 * 4; } // 1 bit a pixel, rows of whole 32-bit words

// One entry of the .ico's directory.
struct IcoEntry {
    int side = 0; // 256 is stored as 0
    std::uint32_t bits = 0, size = 0, offset = 0;
};

std::vector<IcoEntry> IcoDirectory(const QByteArray& ico)
{
    std::vector<IcoEntry> entries;
    const auto count = int(LittleEndian(ico, 4, 2));
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const int at = 6 + 16 * i;
        const int side = std::uint8_t(ico[at]);
        entries.push_back({side == 0 ? 256 : side, LittleEndian(ico, at + 6, 2), LittleEndian(ico, at + 8, 4),
                           LittleEndian(ico, at + 12, 4)});
    }
    return entries;
}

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
    QImage colours;
    QImage masked;
};

StoredIcon ReadDib(const QByteArray& ico, std::uint32_t offset, int side)
{
    const auto* bytes = reinterpret_cast<const uchar*>(ico.constData());
    const std::uint32_t colours = offset + LittleEndian(ico, int(offset), 4);
    const std::uint32_t mask = colours + side * side * 4;

    StoredIcon stored{QImage(side, side, QImage::Format_ARGB32), QImage(side, side, QImage::Format_Mono)};
    for (int y = 0; y < side; ++y) {
        const int row = side - 1 - y;
        auto* line = reinterpret_cast<QRgb*>(stored.colours.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const uchar* p = bytes + colours + (row * side + x) * 4;
            line[x] = qRgba(p[2], p[1], p[0], p[3]);
            const uchar m = bytes[mask + row * MaskRowBytes(side) + x / 8];
            stored.masked.setPixel(x, y, (m >> (7 - x % 8)) & 1);
        }
    }
    return stored;
}

// How many opaque pixels of the icon have each of the artwork's colours.
struct Colour {
    const char* name;
    std::function<bool(int r, int g, int b)> matches;
};

const Colour DiscColours[] = {
    {"red", [](int r, int g, int b) { return r > 180 && g < 80 && b < 80; }},
    {"purple", [](int r, int g, int b) { return r > 100 && b > 130 && g < 90; }},
    {"dark blue", [](int r, int g, int b) { return b > 100 && b < 180 && r < 60 && g < 80; }},
    {"green", [](int r, int g, int b) { return g > 130 && r < 90 && b < 110; }},
    {"black", [](int r, int g, int b) { return r < 10 && g < 10 && b < 10; }},
};

int CountColour(const QImage& icon, const Colour& colour)
{
    int count = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) == 255 && colour.matches(qRed(p), qGreen(p), qBlue(p)))
                ++count;
        }
    return count;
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
    // Even the small black disc fills more than a handful of pixels.
    for (const Colour& c : DiscColours)
        EXPECT_GE(CountColour(icon, c), 12) << c.name;
}

// The .ico lists every size Windows asks for, 32 bits each, the images
// filling the file one after the other.
TEST(IconResource, WindowsIconHoldsEverySizeWindowsAsksFor)
{
    const QByteArray ico = ReadAll(SourceFile("tandril.ico"));
    ASSERT_GE(ico.size(), 6);
    EXPECT_EQ(LittleEndian(ico, 0, 2), 0u) << "reserved";
    EXPECT_EQ(LittleEndian(ico, 2, 2), 1u) << "type: icon";
    const std::vector<IcoEntry> entries = IcoDirectory(ico);
    ASSERT_EQ(entries.size(), std::size(WindowsSizes));
    std::uint32_t next = 6 + 16 * std::uint32_t(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IcoEntry& e = entries[i];
        SCOPED_TRACE(testing::Message() << e.side << " px");
        EXPECT_EQ(e.side, WindowsSizes[i]);
        EXPECT_EQ(e.bits, 32u);
        EXPECT_EQ(e.offset, next);
        next = e.offset + e.size;
        if (e.side >= PngFrom) {
            // PNG, as Windows wants its largest size.
            const QByteArray png = ico.mid(int(e.offset), int(e.size));
            EXPECT_TRUE(png.startsWith(QByteArray(PngSignature, 8)));
            const QImage image = QImage::fromData(png, "PNG");
            EXPECT_EQ(image.size(), QSize(e.side, e.side));
            EXPECT_TRUE(image.hasAlphaChannel());
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            continue;
        }
        const int dib = int(e.offset);
        EXPECT_EQ(LittleEndian(ico, dib + 4, 4), std::uint32_t(e.side)) << "DIB width";
        EXPECT_EQ(LittleEndian(ico, dib + 8, 4), std::uint32_t(2 * e.side)) << "DIB height: colour and mask rows";
        EXPECT_EQ(LittleEndian(ico, dib + 14, 2), 32u) << "DIB bits per pixel";
        EXPECT_EQ(LittleEndian(ico, dib + 16, 4), 0u) << "DIB compression: none";
        ASSERT_EQ(e.size, LittleEndian(ico, dib, 4) + e.side * e.side * 4 + e.side * MaskRowBytes(e.side))
            << "header, colour rows and mask rows";
        // The mask marks exactly the fully transparent pixels (what loaders
        // without alpha show as transparent), the corners among them.
        const StoredIcon stored = ReadDib(ico, e.offset, e.side);
        int maskWrong = 0;
        for (int y = 0; y < e.side; ++y)
            for (int x = 0; x < e.side; ++x)
                maskWrong += stored.masked.pixelIndex(x, y) != (qAlpha(stored.colours.pixel(x, y)) == 0);
        EXPECT_EQ(maskWrong, 0) << "pixels whose mask bit disagrees with their alpha";
        EXPECT_EQ(qAlpha(stored.colours.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(stored.colours.pixel(e.side - 1, e.side - 1)), 0);
    }
    EXPECT_EQ(next, std::uint32_t(ico.size())) << "the images fill the file";
}

// Its 64 px image stores, byte for byte, the straight-alpha pixels of the
// PNG the other platforms use.
TEST(IconResource, WindowsIconsDesignedSizeIsTheSamePicture)
{
    const QByteArray ico = ReadAll(SourceFile("tandril.ico"));
    const std::vector<IcoEntry> entries = IcoDirectory(ico);
    const auto designed = std::find_if(entries.begin(), entries.end(),
                                       [](const IcoEntry& e) { return e.side == IconSide; });
    ASSERT_NE(designed, entries.end());
    // Nothing converts these values on the way, so they must match exactly.
    EXPECT_TRUE(SamePicture(ReadDib(ico, designed->offset, IconSide).colours, BuiltInIcon(), 0));
}

// Another reader of the .ico, Qt's, sees the same picture at 64 px. It
// applies the mask by painting and so hands over premultiplied pixels,
// converted by code Qt picks for the processor: one step of rounding either
// way is no fault.
TEST(IconResource, WindowsIconReadsAsTheSamePicture)
{
    QByteArray ico = ReadAll(SourceFile("tandril.ico"));
    QBuffer buffer(&ico);
    QImageReader reader(&buffer, "ICO");
    QImage fromIco;
    for (int i = 0; i < reader.imageCount() && fromIco.width() != IconSide; ++i) {
        reader.jumpToImage(i);
        fromIco = reader.read();
    }
    ASSERT_EQ(fromIco.width(), IconSide) << "Qt finds no 64 px image in the .ico";
    fromIco = fromIco.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const QImage png = BuiltInIcon();
    QImage expected(png.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            reinterpret_cast<QRgb*>(expected.scanLine(y))[x] = qPremultiply(png.pixel(x, y));
    EXPECT_TRUE(SamePicture(fromIco, expected, 1));
}

// The web app's icons: the same artwork at 192 and 512 px, plain RGBA PNG
// on a transparent ground, small enough for the site's budget.
TEST(IconResource, WebIconsAreTheArtworkAsSmallRgbaPngs)
{
    qint64 total = 0;
    for (const int side : {192, 512}) {
        SCOPED_TRACE(testing::Message() << side << " px");
        const QByteArray png = ReadAll(SourceFile(side == 192 ? "tandril-192.png" : "tandril-512.png"));
        ASSERT_TRUE(png.startsWith(QByteArray(PngSignature, 8)));
        total += png.size();
        EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
        EXPECT_EQ(png.at(24), 8) << "bits a channel";
        EXPECT_EQ(png.at(25), 6) << "colour type: RGBA";
        const QImage icon = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(side, side));
        for (const QPoint corner : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1), QPoint(side - 1, side - 1)})
            EXPECT_EQ(qAlpha(icon.pixel(corner)), 0);
        // The discs cover as much of the icon, in the same colours, as at 64 px.
        const qreal area = qreal(side * side) / (IconSide * IconSide);
        for (const Colour& c : DiscColours) {
            const int atDesignedSize = CountColour(BuiltInIcon(), c);
            EXPECT_NEAR(CountColour(icon, c) / area, atDesignedSize, 0.25 * atDesignedSize + 4) << c.name;
        }
    }
    EXPECT_LT(total, 15000) << "bytes of the two web icons";
}
