// The windows as the system sees them: real windows under Wine, on a screen
// too small for the main window's designed size.
#include "CORVANE.h"
#include "Tandril2.h"
#include "dpi.h"
#include "paint_watch.h"
#include "show_message.h"
#include "splash_window.h"
#include "window_placement.h"

#include "pump_messages.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void Pump(Clock::duration span)
{
    PumpUntil([] { return false; }, span);
}

// The main window as the program makes it, and the global the splash
// reaches it by; no splash.
class Win32MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<TForm1>();
        Form1 = form_.get();
    }
    void TearDown() override
    {
        Form1 = nullptr;
        form_.reset();
        // A WM_QUIT left behind would end the next test's loops.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    std::unique_ptr<TForm1> form_;
};

RECT WorkAreaOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

bool Within(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
           && inner.bottom <= outer.bottom;
}

} // namespace

// A tick already queued when the window closes must not run: it would draw
// for a drawing area whose window is gone, and used to have every window of
// the desktop repainted.
TEST_F(Win32MainWindowTest, ClosingWithATickQueuedRunsNoTickAndRepaintsNoOtherWindow)
{
    form_->Show();
    form_->btnClick();
    int ticks = 0;
    bool closing = false;
    int ticksWhileClosing = 0;
    const std::function<void()> programTick = form_->tme.OnTimer;
    form_->tme.OnTimer = [&] {
        ++ticks;
        ticksWhileClosing += closing;
        programTick();
    };
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; })) << "the animation did not start";

    PaintWatch other;
    // Wait, without handling anything, until the next tick is in the queue.
    const Clock::time_point deadline = Clock::now() + 10s;
    MSG queued;
    while (!PeekMessageW(&queued, nullptr, WM_APP, 0xBFFF, PM_NOREMOVE)) {
        ASSERT_LT(Clock::now(), deadline) << "no tick was queued";
        Sleep(1);
    }
    closing = true;
    SendMessageW(form_->Handle, WM_CLOSE, 0, 0);
    ASSERT_EQ(form_->Handle, nullptr) << "the window did not close";
    bool quit = false;
    PumpUntil([&] { return quit; }, 10s, &quit);
    EXPECT_TRUE(quit) << "closing the main window does not end the loop";
    Pump(100ms); // what the closing may have left to paint
    EXPECT_EQ(ticksWhileClosing, 0) << "a tick ran after the window was closed";
    EXPECT_EQ(other.Paints(), 0) << "another program's window was repainted";
    EXPECT_FALSE(other.Invalid()) << "another program's window was invalidated";
}

// The window's own repaint leaves the picture alone: its children are
// clipped from it, so it never erases them to the button face first.
TEST_F(Win32MainWindowTest, RepaintingTheWindowDoesNotEraseThePicture)
{
    EXPECT_TRUE(GetWindowLongPtrW(form_->Handle, GWL_STYLE) & WS_CLIPCHILDREN);
    form_->Show();
    form_->btnClick();
    int ticks = 0;
    const std::function<void()> programTick = form_->tme.OnTimer;
    form_->tme.OnTimer = [&] {
        ++ticks;
        programTick();
    };
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    form_->tme.SetEnabled(false);
    RedrawWindow(form_->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    // Points of the picture whose colour is not the button face's.
    const TPictureView picture = form_->img->Picture();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::vector<POINT> points;
    for (int y = 5; y < picture.Height && points.size() < 50; y += 37)
        for (int x = 5; x < picture.Width && points.size() < 50; x += 41) {
            const std::uint32_t p = picture.Pixels[y * picture.Width + x];
            if (RGB((p >> 16) & 255, (p >> 8) & 255, p & 255) != face)
                points.push_back({x, y});
        }
    ASSERT_FALSE(points.empty());

    // The window alone is invalidated and erased; nothing is painted yet.
    RedrawWindow(form_->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
    const HDC dc = GetDC(form_->img->Handle());
    int erased = 0;
    for (const POINT& at : points)
        erased += GetPixel(dc, at.x, at.y) == face;
    ReleaseDC(form_->img->Handle(), dc);
    EXPECT_EQ(erased, 0) << "of " << points.size() << " points of the picture";
}

// Made hidden at the designed client size where that fits the work area,
// and fitted into it where it does not (as on this small screen); shown
// maximised and in the foreground, with a small icon of the size the title
// bar wants; restored to the size it was made with.
TEST_F(Win32MainWindowTest, ComesUpMaximisedInFrontAndRestoresWithinTheWorkArea)
{
    const HWND window = form_->Handle;
    EXPECT_FALSE(IsWindowVisible(window));
    RECT made{};
    GetWindowRect(window, &made);
    const RECT work = WorkAreaOf(window);
    EXPECT_TRUE(Within(made, work)) << made.left << "," << made.top << "," << made.right << "," << made.bottom;
    RECT client{};
    GetClientRect(window, &client);
    const UINT dpi = WindowDpi(window);
    const SIZE designed = WindowSizeFor(Scaled(TForm1::DesignedClientWidth, dpi),
                                        Scaled(TForm1::DesignedClientHeight, dpi), TForm1::Style, TForm1::ExStyle,
                                        true, dpi);
    if (designed.cx <= work.right - work.left) {
        EXPECT_EQ(client.right, Scaled(TForm1::DesignedClientWidth, dpi));
    }
    if (designed.cy <= work.bottom - work.top) {
        EXPECT_EQ(client.bottom, Scaled(TForm1::DesignedClientHeight, dpi));
    } else {
        EXPECT_EQ(made.bottom - made.top, work.bottom - work.top);
    }

    form_->Show();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(GetForegroundWindow(), window);

    const auto small = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(small, nullptr) << "no small icon for the title bar";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(small, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, SystemMetricFor(SM_CXSMICON, dpi));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    ShowWindow(window, SW_RESTORE);
    RECT restored{};
    GetWindowRect(window, &restored);
    EXPECT_TRUE(EqualRect(&restored, &made))
        << restored.left << "," << restored.top << "," << restored.right << "," << restored.bottom;
}

// The splash comes up on top of the program that is active and leaves it
// active: it does not take the activation, so the system has none to hand
// to another program when it hides.
TEST(Win32Splash, ComesUpCentredWithoutTakingTheActivation)
{
    PaintWatch active; // any window of ours that holds the activation
    SetWindowLongPtrW(active.Handle(), GWL_EXSTYLE, 0);
    SetForegroundWindow(active.Handle());
    SetActiveWindow(active.Handle());
    ASSERT_EQ(GetActiveWindow(), active.Handle());

    TSplashWindow splash;
    EXPECT_TRUE(GetWindowLongPtrW(splash.Handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    splash.Show();
    EXPECT_TRUE(IsWindowVisible(splash.Handle));
    EXPECT_EQ(GetActiveWindow(), active.Handle());
    EXPECT_EQ(GetForegroundWindow(), active.Handle());
    RECT frame{};
    GetWindowRect(splash.Handle, &frame);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const POINT at = CentredIn(work, TSplashWindow::ClientWidth, TSplashWindow::ClientHeight);
    EXPECT_EQ(frame.left, at.x);
    EXPECT_EQ(frame.top, at.y);
    EXPECT_EQ(frame.right - frame.left, TSplashWindow::ClientWidth);
}

TEST(Win32Placement, FitIntoWorkAreaKeepsAWindowThatFitsAndFitsOneThatDoesNot)
{
    const struct {
        const char* what;
        RECT window, work, fitted;
    } cases[] = {
        {"fits where it is", {26, 26, 861, 787}, {0, 0, 1920, 1040}, {26, 26, 861, 787}},
        {"fits once moved in", {1200, 400, 2035, 1161}, {0, 0, 1920, 1040}, {1085, 279, 1920, 1040}},
        {"150 % on 1920 x 1080", {26, 26, 1271, 1162}, {0, 0, 1920, 1032}, {26, 0, 1271, 1032}},
        {"100 % on 1366 x 768", {26, 26, 861, 787}, {0, 0, 1366, 728}, {26, 0, 861, 728}},
        {"wider and taller", {10, 10, 1010, 810}, {0, 40, 800, 640}, {0, 40, 800, 640}},
        {"a second monitor left of the first", {-1800, 26, -965, 787}, {-1920, 0, 0, 1040},
         {-1800, 26, -965, 787}},
    };
    for (const auto& c : cases) {
        const RECT fitted = FitIntoWorkArea(c.window, c.work);
        EXPECT_TRUE(EqualRect(&fitted, &c.fitted))
            << c.what << ": " << fitted.left << "," << fitted.top << "," << fitted.right << "," << fitted.bottom;
    }
}

TEST(Win32Placement, TheMainWindowTakesTheLaunchesShowState)
{
    const struct {
        DWORD flags;
        WORD show;
        int expected;
    } cases[] = {
        {0, SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED}, // no show state given
        {STARTF_USESHOWWINDOW, SW_SHOWNORMAL, SW_SHOWMAXIMIZED},
        {STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
        {STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE}, // "Minimized" shortcut, start /min
        {STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},
        {STARTF_USESHOWWINDOW, SW_MINIMIZE, SW_SHOWMINNOACTIVE},
        {STARTF_USESHOWWINDOW, SW_HIDE, SW_SHOWMAXIMIZED},
        {STARTF_USESHOWWINDOW, SW_SHOWNOACTIVATE, SW_SHOWMAXIMIZED},
    };
    for (const auto& c : cases) {
        STARTUPINFOW launch{};
        launch.cb = sizeof launch;
        launch.dwFlags = c.flags;
        launch.wShowWindow = c.show;
        EXPECT_EQ(MainWindowShowCommand(launch), c.expected) << "flags " << c.flags << ", show " << c.show;
    }
}

#ifdef TANDRIL_EXE
namespace {

// The visible top-level window of `className` that belongs to `process`.
HWND VisibleWindowOf(DWORD process, const wchar_t* className)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, className, nullptr))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

HWND WaitForWindow(DWORD process, const wchar_t* className)
{
    const Clock::time_point deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
        if (const HWND window = VisibleWindowOf(process, className))
            return window;
        Sleep(2);
    }
    return nullptr;
}

} // namespace

// Tandril.exe started as a shortcut set to "Minimized" or "Maximized" starts
// it: the launch's show state is the main window's, never the splash's, and
// a window started minimised comes back maximised.
TEST(Win32Launch, TheLaunchesShowStateReachesTheMainWindowNeverTheSplash)
{
    const struct {
        WORD show;
        bool minimised;
    } cases[] = {{SW_SHOWMINNOACTIVE, true}, {SW_SHOWMAXIMIZED, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "launched with show state " << c.show);
        STARTUPINFOW launch{};
        launch.cb = sizeof launch;
        launch.dwFlags = STARTF_USESHOWWINDOW;
        launch.wShowWindow = c.show;
        PROCESS_INFORMATION process{};
        std::wstring program = TANDRIL_EXE;
        ASSERT_TRUE(CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &launch,
                                   &process));
        const HWND splash = WaitForWindow(process.dwProcessId, L"TForm3");
        EXPECT_NE(splash, nullptr) << "no splash";
        if (splash) {
            EXPECT_FALSE(IsIconic(splash));
            EXPECT_FALSE(IsZoomed(splash));
        }
        const HWND main = WaitForWindow(process.dwProcessId, L"TForm1");
        EXPECT_NE(main, nullptr) << "no main window";
        if (main) {
            EXPECT_EQ(IsIconic(main) != FALSE, c.minimised);
            EXPECT_EQ(IsZoomed(main) != FALSE, !c.minimised);
            if (c.minimised) {
                // Restored from the taskbar, it comes up as it always does.
                ShowWindow(main, SW_RESTORE);
                EXPECT_TRUE(IsZoomed(main)) << "the minimised window was restored, not maximised";
            }
            PostMessageW(main, WM_CLOSE, 0, 0);
        }
        const bool ended = WaitForSingleObject(process.hProcess, main ? 20000 : 0) == WAIT_OBJECT_0;
        if (!ended)
            TerminateProcess(process.hProcess, 1);
        EXPECT_TRUE(ended) << "the program did not end when its main window was closed";
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}
#endif
