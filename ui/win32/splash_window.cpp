#include "splash_window.h"

#include "fail.h"
#include "resource_ids.h"
#include "show_message.h"
#include "window_class.h"

namespace {
constexpr wchar_t Form3Class[] = L"TForm3";
constexpr wchar_t PictureClass[] = L"STATIC";
}

TSplashWindow::TSplashWindow()
{
    RegisterWindowClass(Form3Class, OwnersWindowProc<TSplashWindow, &TSplashWindow::WindowProc>,
                        {.background = COLOR_BTNHIGHLIGHT, .cursor = IDC_ARROW});
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The bitmap as stored, one picture pixel to one screen pixel.
    splash_ = static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(TANDRIL_SPLASH), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!splash_)
        FailWith(L"Loading the splash picture");
    if (!CreateWindowExW(ExStyle, Form3Class, Caption, Style, 0, 0, ClientWidth, ClientHeight, nullptr, nullptr,
                         instance, this))
        FailWith(L"Creating the splash window");
}

TSplashWindow::~TSplashWindow()
{
    if (Handle)
        DestroyOwned(Handle);
    DeleteObject(splash_);
}

void TSplashWindow::Show()
{
    UINT placing = SWP_NOMOVE;
    POINT at{};
    RECT workArea{};
    if (!placed_ && SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0)) {
        at = CentredIn(workArea, ClientWidth, ClientHeight);
        placing = 0;
    }
    placed_ = true;
    // Shown by SetWindowPos, not ShowWindow: the system may take a process's
    // first ShowWindow for the launch's show state (a shortcut set to
    // "Minimized"), which is the main window's.
    SetWindowPos(Handle, HWND_TOP, at.x, at.y, 0, 0, placing | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TSplashWindow::Hide() { ShowWindow(Handle, SW_HIDE); }

void TSplashWindow::WmCreate(HWND window)
{
    Handle = window;
    Image1 = CreateWindowExW(0, PictureClass, nullptr, WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, 0, 0,
                             ClientWidth, ClientHeight, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!Image1)
        FailWith(L"Creating the splash picture's control");
    SendMessageW(Image1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(splash_));
}

void TSplashWindow::WmClose()
{
    // Alt+F4 only hides the splash; its timer still brings up the main window.
    Hide();
}

LRESULT TSplashWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        WmCreate(window);
        return 0;
    case WM_CLOSE:
        WmClose();
        return 0;
    case WM_NCDESTROY:
        Handle = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
