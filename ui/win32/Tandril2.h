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
    static constexpr DWORD Style = WS_OVERLAPPEDWINDOW;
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

    // Shows the window, maximised whenever shown.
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
    void WmDpiChanged(const RECT& suggested);
    void WmDestroy();
    void SizeWhenRestored();
};

extern TForm1* Form1;
