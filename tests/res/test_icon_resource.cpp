#include "resource_files.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

QImage BuiltInIcon()
{
    return QImage::fromData(ReadAll(QStringLiteral(":/res/tandril.png")), "PNG")
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(IconResource, Is64By64WithAlphaAndTransparentCorners)
{
    const QImage icon = BuiltInIcon();
    ASSERT_EQ(icon.size(), QSize(64, 64));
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

TEST(IconResource, WindowsIconHoldsTheSamePicture)
{
    const QByteArray ico = ReadAll(SourceFile("tandril.ico"));
    ASSERT_GE(ico.size(), 22);
    EXPECT_EQ(LittleEndian(ico, 2, 2), 1u) << "type: icon";
    EXPECT_EQ(LittleEndian(ico, 4, 2), 1u) << "one image";
    EXPECT_EQ(std::uint8_t(ico[6]), 64) << "width";
    EXPECT_EQ(std::uint8_t(ico[7]), 64) << "height";
    EXPECT_EQ(LittleEndian(ico, 12, 2), 32u) << "bits per pixel";
    const auto size = LittleEndian(ico, 14, 4), offset = LittleEndian(ico, 18, 4);
    EXPECT_EQ(offset + size, std::uint32_t(ico.size())) << "the one image fills the file";

    const QImage fromIco = QImage::fromData(ico, "ICO").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(fromIco.isNull());
    EXPECT_EQ(fromIco, BuiltInIcon());
}
