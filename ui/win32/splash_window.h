#pragma once

#include <windows.h>

// The splash as Win32 makes it: a borderless popup of 600 x 600 showing the
// splash bitmap of the resources in a picture control.
class TSplashWindow {
public:
    static constexpr wchar_t Caption[] = L"Form3";
    static constexpr int ClientWidth = 600;
    static constexpr int ClientHeight = 600;
    // No frame; a tool window has no taskbar button.
    static constexpr DWORD Style = WS_POPUP;
    static constexpr DWORD ExStyle = WS_EX_TOOLWINDOW;

    // Made hidden.
    TSplashWindow();
    ~TSplashWindow();
    TSplashWindow(const TSplashWindow&) = delete;
    TSplashWindow& operator=(const TSplashWindow&) = delete;

    HWND Handle = nullptr;
    HWND Image1 = nullptr; // a picture control showing the splash bitmap

    // At the first showing the window is centred in the primary monitor's
    // work area. It comes up on top without taking the activation: had it
    // been active when it hides, Windows would hand the activation to
    // another program, and the foreground lock could then keep the main
    // window behind that one. A user who clicks it activates it, and may
    // close it with Alt+F4 (which only hides it); that click also gives the
    // program the right to bring its main window to the front.
    void Show();
    void Hide();

private:
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void WmCreate(HWND window);
    void WmClose();

    HBITMAP splash_ = nullptr;
    bool placed_ = false;
};
