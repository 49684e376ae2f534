#pragma once

#include "image.h"
#include "resource_ids.h"
#include "timer.h"

#include <windows.h>

#include <memory>

// The main window: the drawing area, the menu bar with Start and About, and
// the 10 ms tick that steps and paints the scene.
class TForm1 {
public:
    static constexpr wchar_t Caption[] = L"Tandril";
    // The client area (below the menu bar) when not maximised, at 96 dpi.
    static constexpr int DesignedClientWidth = 819;
    static constexpr int DesignedClientHeight = 702;
    // The drawing area as designed, before the first Start sizes it.
    static constexpr int DesignedImageWidth = 817;
    static constexpr int DesignedImageHeight = 663;
    static constexpr unsigned TickInterval = 10;   // ms
    static constexpr unsigned StartupInterval = 1; // ms: shows the splash once the loop runs
    // Its children clipped from its own painting: a repaint of the window
    // would otherwise first erase the picture to the button face.
    static constexpr DWORD Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    static constexpr DWORD ExStyle = 0;
    static constexpr wchar_t CarriageReturn = L'\r';

    // Made hidden; its start-up timer begins to count now.
    TForm1();
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Components, as the layout names them.
    HWND Handle = nullptr;
    std::unique_ptr<TImage> img;
    HMENU MainMenu1 = nullptr;
    static constexpr UINT Start1 = TANDRIL_START_ITEM; // the menu entries' commands
    static constexpr UINT About1 = TANDRIL_ABOUT_ITEM;
    TTimer tme{TickInterval, false, [this] { tmeTimer(); }};
    TTimer tme2{StartupInterval, true, [this] { tme2Timer(); }};

    // Shows the window as the launch asked (window_placement.h): maximised,
    // the window's own state, and brought to the foreground; or minimised,
    // coming back maximised. Nothing once the window is closed.
    void Show();

    // Handlers.
    void btnClick();
    void Start1Click();
    void FormKeyPress(wchar_t Key);
    void tmeTimer();
    void About1Click();
    void tme2Timer();

private:
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void WmCreate(HWND window);
    void WmCommand(UINT command);
    void WmDpiChanged(UINT dpi, const RECT& suggested);
    void WmDestroy();
    void SizeWhenRestored();
    void SetIcons(UINT dpi);

    // The window's own icons at its density: the small one for the title
    // bar, the large one for Alt+Tab and the taskbar.
    HICON smallIcon_ = nullptr;
    HICON largeIcon_ = nullptr;
};

extern TForm1* Form1;
