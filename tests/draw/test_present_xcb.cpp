// The MIT-SHM path against a real X server; skipped on other platforms (the
// e2e test runs these under Xvfb).
#include "picture_window.h"
#include "pixel_rects.h"
#include "present_xcb_shm.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned MarkedForRemoval = 01000; // SHM_DEST in a segment's mode
constexpr QSize Size(160, 120);
const QRect Changed(10, 10, 50, 40);
const QRgb Colour = qRgb(0x20, 0x80, 0xC0);

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The modes of the System V segments this process created.
std::vector<unsigned> OwnSegments()
{
    std::vector<unsigned> modes;
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long long key = 0, id = 0, size = 0, creator = 0;
        unsigned mode = 0;
        fields >> key >> id >> std::oct >> mode >> std::dec >> size >> creator;
        if (fields && creator == getpid())
            modes.push_back(mode);
    }
    return modes;
}

// Which pixels of a window's rectangle, read back from the server, are not
// this colour.
int OtherPixels(xcb_window_t window, const QRect& r, QRgb colour)
{
    xcb_connection_t* c = Connection();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(r.x()), int16_t(r.y()),
                                          uint16_t(r.width()), uint16_t(r.height()), ~0u),
                            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < r.width() * r.height() * 4)
        return r.width() * r.height();
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
    int other = 0;
    for (int i = 0; i < r.width() * r.height(); ++i)
        other += (pixels[i] & 0xFFFFFF) != (colour & 0xFFFFFF);
    return other;
}

// A 24-bit X window of our own, shown through a foreign QWindow, so that a
// test may take it away behind the presenter's back.
class OnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run by the e2e tests)";
        xcb_connection_t* c = Connection();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        ASSERT_EQ(screen->root_depth, 24) << "the tests' X server is 24 bits deep";
        id = xcb_generate_id(c);
        // Left alone by the window manager: shown as soon as mapped.
        const uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0, uint16_t(Size.width()),
                          uint16_t(Size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, id);
        Sync();
        window.reset(QWindow::fromWinId(id));
    }

    void TearDown() override
    {
        window.reset();
        if (id && !destroyed) {
            xcb_destroy_window(Connection(), id);
            xcb_flush(Connection());
        }
    }

    // Returns once the server has done everything asked of it so far.
    static void Sync()
    {
        xcb_connection_t* c = Connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    void Destroy()
    {
        xcb_destroy_window(Connection(), id);
        xcb_flush(Connection());
        destroyed = true;
    }

    xcb_window_t id = 0;
    bool destroyed = false;
    std::unique_ptr<QWindow> window;
};

class OnX11Memory : public OnX11, public ::testing::WithParamInterface<XcbShmMemory> {};

// The frame reaches the window from either kind of memory, and no System V
// segment outlives the presenter: none at all with a memfd, one marked for
// removal from the start otherwise (which the server still attaches).
TEST_P(OnX11Memory, FramesArriveAndNoSegmentIsLeftBehind)
{
    const std::vector<unsigned> before = OwnSegments();
    auto presenter = MakeXcbShmPresenter(*window, Size, GetParam());
    ASSERT_TRUE(presenter);
    const std::vector<unsigned> during = OwnSegments();
    if (GetParam() == XcbShmMemory::SystemV) {
        ASSERT_EQ(during.size(), before.size() + 1);
        for (unsigned mode : during)
            EXPECT_TRUE(mode & MarkedForRemoval) << std::oct << mode;
    } else {
        EXPECT_EQ(during.size(), before.size());
    }

    QImage& picture = presenter->Open();
    QPainter(&picture).fillRect(Changed, QColor(Colour));
    presenter->Present({&Changed, 1});
    presenter->Open(); // the server has read the frame
    EXPECT_FALSE(presenter->Failed());
    EXPECT_EQ(OtherPixels(id, Changed, Colour), 0);

    presenter.reset();
    Sync(); // the server has let go of the segment too
    EXPECT_EQ(OwnSegments().size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(Memory, OnX11Memory, ::testing::Values(XcbShmMemory::Best, XcbShmMemory::SystemV),
                         [](const auto& info) {
                             return std::string(info.param == XcbShmMemory::Best ? "Memfd" : "SystemV");
                         });

// Puts the server refuses after the attach (here: the window is gone) are
// found at the next frame, and the presenter says it has failed.
TEST_F(OnX11, RefusedPutsMakeThePresenterFail)
{
    auto presenter = MakeXcbShmPresenter(*window, Size);
    ASSERT_TRUE(presenter);
    presenter->Open();
    const QRect all(QPoint(0, 0), Size);
    presenter->Present({&all, 1});
    presenter->Open();
    EXPECT_FALSE(presenter->Failed());

    Destroy();
    presenter->Present({&all, 1});
    presenter->Open();
    EXPECT_TRUE(presenter->Failed());
}

// A picture window whose MIT-SHM path breaks down goes on through the back
// buffer with the picture it had, and shows all of it anew.
TEST(OnX11PictureWindow, FallsBackToTheBackBufferKeepingThePicture)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run by the e2e tests)";
    TPictureWindow window(Size, Size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.devicePixelRatio(), 1.0);
    QPainter(&window.OpenPicture()).fillRect(Changed, QColor(Colour));
    window.Changed(ToPixelRect(Changed));
    ASSERT_TRUE(window.Presenter());
    ASSERT_STREQ(window.Presenter()->Name(), "MIT-SHM");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.PendingRepaint().isEmpty(); }, 10000));

    // The window's X resource goes behind Qt's back: the next puts are refused.
    xcb_destroy_window(Connection(), xcb_window_t(window.winId()));
    const QRect dot(100, 80, 4, 4);
    QPainter(&window.OpenPicture()).fillRect(dot, Qt::black);
    window.Changed(ToPixelRect(dot));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.PendingRepaint().isEmpty(); }, 10000));
    window.OpenPicture(); // finds the refusal

    ASSERT_STRNE(window.Presenter()->Name(), "MIT-SHM");
    EXPECT_FALSE(window.Presenter()->Failed());
    const QImage picture = window.Picture();
    ASSERT_EQ(picture.size(), Size);
    int wrong = 0;
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x) {
            const QPoint p(x, y);
            const QRgb want = dot.contains(p) ? qRgb(0, 0, 0) : Changed.contains(p) ? Colour : qRgb(255, 255, 255);
            wrong += (picture.pixel(p) & 0xFFFFFF) != (want & 0xFFFFFF);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(window.PendingRepaint(), QRegion(QRect(QPoint(0, 0), Size))); // all of it, anew

    // Grown later, it stays on the back buffer, with what it held.
    const QSize larger(Size.width() + 40, Size.height() + 30);
    window.Grow(larger, window.devicePixelRatio());
    ASSERT_STRNE(window.Presenter()->Name(), "MIT-SHM");
    const QImage grown = window.Picture();
    ASSERT_EQ(grown.size(), larger);
    EXPECT_EQ(grown.pixel(Changed.center()) & 0xFFFFFF, Colour & 0xFFFFFF);
    EXPECT_EQ(grown.pixel(dot.center()) & 0xFFFFFF, 0u);
    EXPECT_EQ(grown.pixel(larger.width() - 1, larger.height() - 1) & 0xFFFFFF, 0xFFFFFFu);
}

// A picture window grown for a larger area keeps the shared-memory path on a
// new, larger picture: the old pixels and the new part's white both reach
// the screen, and so does drawing in the new part.
TEST(OnX11PictureWindow, GrowsOnTheSamePathKeepingThePicture)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run by the e2e tests)";
    const std::vector<unsigned> segments = OwnSegments();
    const QSize larger(300, 200);
    TPictureWindow window(Size, Size);
    window.resize(larger);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.devicePixelRatio(), 1.0);
    QPainter(&window.OpenPicture()).fillRect(Changed, QColor(Colour));
    window.Changed(ToPixelRect(Changed));
    ASSERT_STREQ(window.Presenter()->Name(), "MIT-SHM");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.PendingRepaint().isEmpty(); }, 10000));

    window.Grow(larger, window.devicePixelRatio());
    ASSERT_STREQ(window.Presenter()->Name(), "MIT-SHM");
    const QRect dot(larger.width() - 30, larger.height() - 20, 12, 8);
    QPainter(&window.OpenPicture()).fillRect(dot, Qt::black);
    window.Changed(ToPixelRect(dot));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.PendingRepaint().isEmpty(); }, 10000));
    window.OpenPicture(); // the server has read the frame
    EXPECT_FALSE(window.Presenter()->Failed());
    ASSERT_EQ(window.Picture().size(), larger);

    const xcb_window_t id = xcb_window_t(window.winId());
    EXPECT_EQ(OtherPixels(id, Changed, Colour), 0) << "the old picture";
    EXPECT_EQ(OtherPixels(id, dot, qRgb(0, 0, 0)), 0) << "drawing in the new part";
    EXPECT_EQ(OtherPixels(id, QRect(Size.width(), 0, larger.width() - Size.width(), 100), qRgb(255, 255, 255)), 0)
        << "the new part right of the old picture";
    EXPECT_EQ(OtherPixels(id, QRect(0, Size.height(), 200, larger.height() - Size.height() - 20),
                          qRgb(255, 255, 255)),
              0)
        << "the new part below the old picture";
    // The old shared picture has gone: at most the new one holds a segment.
    EXPECT_LE(OwnSegments().size(), segments.size() + 1);
}

} // namespace
