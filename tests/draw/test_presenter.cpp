#include "image.h"
#include "present_backing_store.h"
#include "present_xcb_shm.h"

#include <QImage>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

using Mode = TBackingStorePresenter::Mode;

struct BufferCase {
    const char* name;
    QImage::Format format;
    const char* platform;
    Mode mode;
    friend std::ostream& operator<<(std::ostream& os, const BufferCase& c) { return os << c.name; }
};

class BackBufferFormat : public ::testing::TestWithParam<BufferCase> {};

// The picture lives in the back buffer only where it is plain 32-bit RGB
// and Qt keeps that one buffer for the window's life; a buffer with alpha
// would be cleared by every new frame, and one of several handed out in turn
// would not hold the trails.
TEST_P(BackBufferFormat, TakesTheRightMode)
{
    EXPECT_EQ(TBackingStorePresenter::ModeFor(GetParam().format, QString::fromLatin1(GetParam().platform)),
              GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Formats, BackBufferFormat,
    ::testing::Values(BufferCase{"RGB32OnX11", QImage::Format_RGB32, "xcb", Mode::Direct},
                      BufferCase{"RGB32Offscreen", QImage::Format_RGB32, "offscreen", Mode::Direct},
                      BufferCase{"RGB32OnWayland", QImage::Format_RGB32, "wayland", Mode::Converted},
                      BufferCase{"RGB32OnWaylandEgl", QImage::Format_RGB32, "wayland-egl", Mode::Converted},
                      BufferCase{"RGB32OnLinuxFb", QImage::Format_RGB32, "linuxfb", Mode::Converted},
                      BufferCase{"RGB32OnVnc", QImage::Format_RGB32, "vnc", Mode::Converted},
                      BufferCase{"RGB32OnWindows", QImage::Format_RGB32, "windows", Mode::Converted},
                      BufferCase{"ARGB32Premultiplied", QImage::Format_ARGB32_Premultiplied, "xcb", Mode::Converted},
                      BufferCase{"ARGB32", QImage::Format_ARGB32, "xcb", Mode::Converted},
                      BufferCase{"RGB16", QImage::Format_RGB16, "xcb", Mode::Converted},
                      BufferCase{"RGB555", QImage::Format_RGB555, "xcb", Mode::Converted},
                      BufferCase{"BGR30", QImage::Format_BGR30, "xcb", Mode::Converted},
                      BufferCase{"A2RGB30", QImage::Format_A2RGB30_Premultiplied, "xcb", Mode::Converted},
                      BufferCase{"RGBX8888", QImage::Format_RGBX8888, "wayland", Mode::Converted},
                      BufferCase{"Indexed8", QImage::Format_Indexed8, "xcb", Mode::Unshowable},
                      BufferCase{"Mono", QImage::Format_Mono, "offscreen", Mode::Unshowable},
                      BufferCase{"Invalid", QImage::Format_Invalid, "wayland", Mode::Unshowable}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShmCase {
    const char* name;
    XcbShmFacts facts;
    bool usable;
    friend std::ostream& operator<<(std::ostream& os, const ShmCase& c) { return os << c.name; }
};

constexpr XcbShmFacts TrueColour24{true, 24, 32, 0xFF0000, 0x00FF00, 0x0000FF, true};

constexpr XcbShmFacts With(XcbShmFacts f, bool shm, int depth, int bpp)
{
    f.shm = shm;
    f.depth = depth;
    f.bitsPerPixel = bpp;
    return f;
}

class XcbShmChoice : public ::testing::TestWithParam<ShmCase> {};

// Shared memory only where the server can take the canvas's own pixels as
// they are; every other display keeps the back buffer.
TEST_P(XcbShmChoice, TakesSharedMemoryOnlyForPixelsAsTheCanvasWritesThem)
{
    const QString refusal = XcbShmRefusal(GetParam().facts);
    EXPECT_EQ(refusal.isEmpty(), GetParam().usable) << refusal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Displays, XcbShmChoice,
    ::testing::Values(ShmCase{"Depth24", TrueColour24, true},
                      ShmCase{"Depth32", With(TrueColour24, true, 32, 32), true},
                      ShmCase{"NoShm", With(TrueColour24, false, 24, 32), false},
                      ShmCase{"Depth16", XcbShmFacts{true, 16, 16, 0xF800, 0x07E0, 0x001F, true}, false},
                      ShmCase{"Depth30", XcbShmFacts{true, 30, 32, 0x3FF00000, 0xFFC00, 0x3FF, true}, false},
                      ShmCase{"Depth24Packed", With(TrueColour24, true, 24, 24), false},
                      ShmCase{"Depth8", XcbShmFacts{true, 8, 8, 0, 0, 0, true}, false},
                      ShmCase{"BlueInTheHighByte", XcbShmFacts{true, 24, 32, 0x0000FF, 0x00FF00, 0xFF0000, true}, false},
                      ShmCase{"OtherByteOrder", XcbShmFacts{true, 24, 32, 0xFF0000, 0x00FF00, 0x0000FF, false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ConvertCase {
    const char* name;
    QImage::Format format;
    int step; // the largest quantisation step of a channel in that format
    friend std::ostream& operator<<(std::ostream& os, const ConvertCase& c) { return os << c.name; }
};

class PictureConversion : public ::testing::TestWithParam<ConvertCase> {};

// The converted path: exactly the changed rectangles arrive, in their colours
// as near as the format holds them, row for row (a wrong row length would
// shear them), and nothing else of the buffer is touched.
TEST_P(PictureConversion, CopiesOnlyTheChangedPixelsInTheirColours)
{
    const ConvertCase c = GetParam();
    constexpr int W = 61, H = 37;
    QImage picture(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 6, (x * 7 + y * 3) & 255));
    const QColor untouched(255, 0, 255);
    QImage target(W, H, c.format);
    target.fill(untouched);

    const QRegion changed = QRegion(3, 2, 20, 9) + QRegion(40, 20, 21, 17);
    TBackingStorePresenter::CopyPicture(target, picture, changed);

    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const QColor want = changed.contains(QPoint(x, y)) ? QColor(picture.pixel(x, y)) : untouched;
            const QColor got = target.pixelColor(x, y);
            const bool near = std::abs(got.red() - want.red()) <= c.step &&
                              std::abs(got.green() - want.green()) <= c.step &&
                              std::abs(got.blue() - want.blue()) <= c.step;
            if (!near && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ',' << y << " is " << got.name().toStdString() << ", not "
                              << want.name().toStdString();
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureConversion,
    ::testing::Values(ConvertCase{"RGB16", QImage::Format_RGB16, 8},
                      ConvertCase{"RGB555", QImage::Format_RGB555, 8},
                      ConvertCase{"BGR30", QImage::Format_BGR30, 1},
                      ConvertCase{"RGB30", QImage::Format_RGB30, 1},
                      ConvertCase{"ARGB32Premultiplied", QImage::Format_ARGB32_Premultiplied, 1},
                      ConvertCase{"RGB888", QImage::Format_RGB888, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the window system's buffer is plain 32-bit RGB, as on the offscreen
// platform of these tests, the picture is that buffer.
TEST(PresentPath, OffscreenDrawsStraightIntoTheBackBuffer)
{
    QWidget window;
    window.resize(120, 90);
    auto* img = new TImage(&window);
    img->resize(120, 90);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(img->PresentPath().isEmpty());
    img->Canvas();
    EXPECT_EQ(img->PresentPath(), QStringLiteral("the window's back buffer"));
}
