#include "main_window.h"

#include "dpi.h"
#include "fail.h"
#include "show_message.h"
#include "wide_text.h"
#include "window_class.h"
#include "window_placement.h"

namespace {
constexpr wchar_t Form1Class[] = L"TForm1";
}

TMainWindow::TMainWindow()
{
    // The client area in the system's button-face colour.
    RegisterWindowClass(Form1Class, OwnersWindowProc<TMainWindow, &TMainWindow::WindowProc>,
                        {.background = COLOR_BTNFACE, .cursor = IDC_ARROW, .icon = TANDRIL_ICON});

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    MainMenu1 = LoadMenuW(instance, MAKEINTRESOURCEW(TANDRIL_MAIN_MENU));
    if (!MainMenu1)
        FailWith(L"Loading the main window's menu");
    // The system places the window; its size is set below for its monitor.
    if (!CreateWindowExW(ExStyle, Form1Class, Caption, Style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, nullptr, MainMenu1, instance, this))
        FailWith(L"Creating the main window");
    SizeWhenRestored();
}

TMainWindow::~TMainWindow()
{
    // The rules' part of the window, timers and all, has gone before this
    // destructor runs: the window's end can no longer be told to it.
    rulesGone_ = true;
    if (Handle)
        DestroyOwned(Handle);
    for (const HICON icon : {smallIcon_, largeIcon_})
        if (icon)
            DestroyIcon(icon);
}

void TMainWindow::SizeWhenRestored()
{
    // The designed client size at the monitor's density, where the system
    // placed the window; on a screen too small for it (150 % on 1920 x 1080,
    // 100 % on 1366 x 768) the window is fitted into the work area instead.
    const UINT dpi = WindowDpi(Handle);
    const SIZE size = WindowSizeFor(Scaled(DesignedClientWidth, dpi), Scaled(DesignedClientHeight, dpi), Style,
                                    ExStyle, true, dpi);
    RECT window{};
    GetWindowRect(Handle, &window);
    window.right = window.left + size.cx;
    window.bottom = window.top + size.cy;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(Handle, MONITOR_DEFAULTTONEAREST), &monitor))
        window = FitIntoWorkArea(window, monitor.rcWork);
    SetWindowPos(Handle, nullptr, window.left, window.top, window.right - window.left, window.bottom - window.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainWindow::Show()
{
    if (!Handle)
        return;
    // Not through ShowWindow: the system may take the first ShowWindow of a
    // process for the launch's own show state. The launch's state is read
    // here and applied as the window's rules want it.
    const int show = MainWindowShowCommand();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(Handle, &placement);
    placement.showCmd = UINT(show);
    placement.flags = ShowsMinimised(show) ? WPF_RESTORETOMAXIMIZED : 0;
    SetWindowPlacement(Handle, &placement);
    // The splash took no activation (unless the user clicked it, which
    // gives the same right), so the start-up's right to the foreground is
    // still the program's to use.
    if (!ShowsMinimised(show))
        SetForegroundWindow(Handle);
}

void TMainWindow::SetIcons(UINT dpi)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const struct {
        WPARAM which;
        int width, height;
        HICON& icon;
    } icons[] = {
        {ICON_SMALL, SM_CXSMICON, SM_CYSMICON, smallIcon_},
        {ICON_BIG, SM_CXICON, SM_CYICON, largeIcon_},
    };
    for (const auto& i : icons) {
        // The icon resource holds the sizes Windows asks for at the common
        // densities; the nearest is taken, scaled if it must be.
        const auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(TANDRIL_ICON), IMAGE_ICON,
                                                        SystemMetricFor(i.width, dpi),
                                                        SystemMetricFor(i.height, dpi), LR_DEFAULTCOLOR));
        if (!icon)
            continue; // the class's icon serves
        SendMessageW(Handle, WM_SETICON, i.which, reinterpret_cast<LPARAM>(icon));
        if (i.icon)
            DestroyIcon(i.icon);
        i.icon = icon;
    }
}

TDeviceSize TMainWindow::ClientSize() const
{
    RECT client{};
    GetClientRect(Handle, &client);
    return {client.right, client.bottom};
}

void TMainWindow::FitImageToClient()
{
    const TDeviceSize client = ClientSize();
    img->SetArea(client.Width, client.Height);
}

void TMainWindow::ShowMessage(const std::string& text, TMessageIcon icon)
{
    ::ShowMessage(Handle, Utf16(text), icon == TMessageIcon::Warning ? MB_ICONWARNING : 0);
}

void TMainWindow::WmCreate(HWND window)
{
    Handle = window;
    const UINT dpi = WindowDpi(window);
    img = std::make_unique<TImage>(window, 0, 0, Scaled(DesignedImageWidth, dpi), Scaled(DesignedImageHeight, dpi));
    SetIcons(dpi);
}

void TMainWindow::WmCommand(UINT command)
{
    switch (command) {
    case Start1:
        Start1Click();
        break;
    case About1:
        About1Click();
        break;
    }
}

void TMainWindow::WmDpiChanged(UINT dpi, const RECT& suggested)
{
    SetIcons(dpi);
    // Moved to a monitor of another density: the system's size for it keeps
    // the client area's designed proportions. The picture is not scaled.
    SetWindowPos(Handle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainWindow::WmDestroy()
{
    // A tick already queued would otherwise come after the drawing area's
    // window.
    if (!rulesGone_)
        FormDestroy();
    PostQuitMessage(0);
}

LRESULT TMainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        WmCreate(window);
        return 0;
    case WM_COMMAND:
        WmCommand(LOWORD(wParam));
        return 0;
    case WM_CHAR:
        FormKeyPress(char32_t(wParam));
        return 0;
    case WM_DPICHANGED:
        WmDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY:
        WmDestroy();
        return 0;
    case WM_NCDESTROY:
        Handle = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
