// The Wayland presenter through its window's life, with Qt on Wayland against
// a real compositor (the e2e test runs these in a weston of its own; elsewhere
// they are skipped): Qt destroys a window's surface when it hides it and
// makes another when it shows it again, and a picture window may get a new
// presenter (a larger picture). After each step, and frames past the time a
// frame is waited for, a round trip finds the connection whole and the
// presenter working.
#include "choose_presenter.h"
#include "present_wayland_shm.h"
#include "wayland_globals.h"
#include "wayland_proxy.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtTest/QTest>
#include <qpa/qplatformnativeinterface.h>

#include <gtest/gtest.h>

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

wl_display* Display()
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

// The compositor has handled every request so far; false if the connection
// has failed. On a queue of our own, so that Qt's handlers see nothing.
bool Roundtrip(wl_display* display)
{
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_callback* done = wl_display_sync(wrapper);
    const bool ok = wl_display_roundtrip_queue(display, queue) >= 0;
    wl_callback_destroy(done);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return ok && wl_display_get_error(display) == 0;
}

struct LifeCase {
    const char* name;
    bool hideAndShow;   // the window hidden and shown again: a new surface
    bool remake;        // a new presenter on the same window, the old one gone
    friend std::ostream& operator<<(std::ostream& os, const LifeCase& c) { return os << c.name; }
};

class WaylandPresenterInCompositor : public ::testing::TestWithParam<LifeCase> {};

TEST_P(WaylandPresenterInCompositor, FollowsTheWindowsSurfaceThroughItsLife)
{
    wl_display* display = Display();
    if (!display)
        GTEST_SKIP() << "not on Wayland";
    const LifeCase c = GetParam();
    QWindow window;
    window.setSurfaceType(QSurface::RasterSurface);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize pixels = window.size() * window.devicePixelRatio();
    std::unique_ptr<TPresenter> presenter = MakeWaylandShmPresenter(window, pixels);
    ASSERT_TRUE(presenter) << "no Wayland presenter";
    const std::unique_ptr<TWaylandGlobals> globals = TWaylandGlobals::Bind(display);
    ASSERT_TRUE(globals);
    std::vector<TWlRegion> squatters;

    const auto drawAndSend = [&](QRgb colour) {
        presenter->Open().fill(colour);
        const QRect all(QPoint(0, 0), pixels);
        presenter->Present({&all, 1});
        QCoreApplication::processEvents();
        return Roundtrip(display);
    };
    ASSERT_TRUE(drawAndSend(qRgb(200, 20, 20)));

    for (int round = 0; round < 2; ++round) {
        if (c.hideAndShow) {
            window.hide();
            QCoreApplication::processEvents();
            ASSERT_TRUE(Roundtrip(display));
            QCoreApplication::processEvents();
            // Objects of another kind take the ids that Qt's surface and its
            // companions had: a request on a proxy of those then reaches one
            // of them, and the compositor refuses it, where it might have
            // reached a new surface given the same id.
            for (int i = 0; i < 8; ++i)
                squatters.emplace_back(wl_compositor_create_region(globals->Compositor()));
            // Drawn on while hidden: nothing is sent, and nothing fails.
            ASSERT_TRUE(drawAndSend(qRgb(20, 200, 20)));
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        if (c.remake) {
            std::unique_ptr<TPresenter> next = MakeWaylandShmPresenter(window, pixels);
            ASSERT_TRUE(next) << "no second Wayland presenter on the same window";
            presenter = std::move(next);
            ASSERT_TRUE(Roundtrip(display));
        }
        ASSERT_TRUE(drawAndSend(qRgb(20, 20, 200))) << "the connection failed after round " << round;
        EXPECT_FALSE(presenter->Failed());
        // More frames, past the time a frame callback is waited for (one
        // that never comes is given up, and the window's own surface asks
        // for the next).
        for (int frame = 0; frame < 3; ++frame) {
            QTest::qWait(250);
            ASSERT_TRUE(drawAndSend(qRgb(200, 200, 20 * frame))) << "the connection failed after round " << round;
        }
    }
    presenter.reset();
    squatters.clear();
    EXPECT_TRUE(Roundtrip(display));
}

INSTANTIATE_TEST_SUITE_P(Steps, WaylandPresenterInCompositor,
    ::testing::Values(LifeCase{"HiddenAndShown", true, false}, LifeCase{"Remade", false, true},
                      LifeCase{"HiddenShownAndRemade", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture opened on a window that was never shown (Qt has made neither its
// native window nor its surface) is held in memory, drawn on and presented
// for nothing, and shows once the window does, and again after a hide: the
// path chosen for Wayland waits for the surface rather than giving up on it,
// and the back buffer, where the picture falls back to, does not ask Qt for
// a buffer it has not.
TEST(WaylandPresenterOfAnUnshownWindowInCompositor, HoldsThePictureUntilTheWindowShows)
{
    wl_display* display = Display();
    if (!display)
        GTEST_SKIP() << "not on Wayland";
    const struct {
        const char* name;
        std::unique_ptr<TPresenter> (*make)(QWindow&, QSize, QSize);
        const char* presenter; // its name, where it must be that one
    } paths[] = {{"the path chosen", MakePresenter, "Wayland"}, {"the back buffer", MakeBackBufferPresenter, nullptr}};
    const std::unique_ptr<TWaylandGlobals> globals = TWaylandGlobals::Bind(display);
    ASSERT_TRUE(globals);
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        QWindow window;
        window.setSurfaceType(QSurface::RasterSurface);
        window.resize(300, 200);
        const QSize pixels = window.size() * window.devicePixelRatio();
        std::unique_ptr<TPresenter> presenter = path.make(window, window.size(), pixels);
        ASSERT_TRUE(presenter);
        if (path.presenter) {
            EXPECT_STREQ(presenter->Name(), path.presenter);
        }
        const QRect all(QPoint(0, 0), pixels);
        const auto drawAndSend = [&](QRgb colour) {
            presenter->Open().fill(colour);
            presenter->Present({&all, 1});
            QCoreApplication::processEvents();
            return Roundtrip(display);
        };
        ASSERT_TRUE(drawAndSend(qRgb(200, 20, 20)));
        EXPECT_FALSE(presenter->Failed());
        EXPECT_EQ(presenter->Picture().pixel(10, 10), qRgb(200, 20, 20));

        // Shown, then hidden and shown again: the window made after the
        // presenter is followed as any other, its surface let go of before
        // Qt destroys it (regions then take the freed ids, as in the walk
        // above, so that a request on a stale proxy is refused).
        std::vector<TWlRegion> squatters;
        for (int shown = 0; shown < 2; ++shown) {
            if (shown) {
                window.hide();
                QCoreApplication::processEvents();
                ASSERT_TRUE(Roundtrip(display));
                for (int i = 0; i < 8; ++i)
                    squatters.emplace_back(wl_compositor_create_region(globals->Compositor()));
                ASSERT_TRUE(drawAndSend(qRgb(20, 200, 20)));
            }
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            for (int frame = 0; frame < 3; ++frame) {
                ASSERT_TRUE(drawAndSend(qRgb(20, 20, 60 * frame)))
                    << "the connection failed once the window showed (" << shown << " times before)";
                QTest::qWait(150);
            }
            EXPECT_FALSE(presenter->Failed());
            EXPECT_EQ(presenter->Picture().pixel(10, 10), qRgb(20, 20, 120));
        }
        presenter.reset();
        squatters.clear();
        EXPECT_TRUE(Roundtrip(display));
    }
}

} // namespace
