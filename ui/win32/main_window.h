#pragma once

#include "image.h"
#include "kit_contract.h"
#include "resource_ids.h"

#include <windows.h>

#include <memory>
#include <string>

// The main window as Win32 makes it: a top-level window with the menu bar
// of the resource script (Start and About) and the drawing area as a child
// window filling its client area. The menu's commands and every character
// typed in the window call the rules (TForm1, Tandril2.h).
class TMainWindow : public TMainWindowEvents {
public:
    static constexpr wchar_t Caption[] = L"Tandril";
    // The client area (below the menu bar) when not maximised, at 96 dpi.
    static constexpr int DesignedClientWidth = 819;
    static constexpr int DesignedClientHeight = 702;
    // The drawing area as designed, before the first Start sizes it.
    static constexpr int DesignedImageWidth = 817;
    static constexpr int DesignedImageHeight = 663;
    // Its children clipped from its own painting: a repaint of the window
    // would otherwise first erase the picture to the button face.
    static constexpr DWORD Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    static constexpr DWORD ExStyle = 0;

    // Made hidden.
    TMainWindow();
    virtual ~TMainWindow();
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Components, as the layout names them.
    HWND Handle = nullptr;
    std::unique_ptr<TImage> img;
    HMENU MainMenu1 = nullptr;
    static constexpr UINT Start1 = TANDRIL_START_ITEM; // the menu entries' commands
    static constexpr UINT About1 = TANDRIL_ABOUT_ITEM;

    // Shows the window as the launch asked (window_placement.h): maximised,
    // the window's own state, and brought to the foreground; or minimised,
    // coming back maximised. Nothing once the window is closed.
    void Show();
    // In device pixels: the program is per-monitor DPI aware.
    TDeviceSize ClientSize() const;
    void FitImageToClient();
    void ShowMessage(const std::string& text, TMessageIcon icon);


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
    bool rulesGone_ = false;
};
