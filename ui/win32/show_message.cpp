#include "show_message.h"

#include "app_title.h"

#include <cwchar>
#include <iterator>

namespace {

constexpr wchar_t DialogClass[] = L"#32770";

// The box is placed when it is first activated, after the system has put it
// where it would: a hook on this thread, for the one box being shown.
HHOOK placing = nullptr;
HWND placingOwner = nullptr;

void CentreOnOwnersMonitor(HWND box)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(placingOwner, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    RECT frame{};
    GetWindowRect(box, &frame);
    const POINT at = CentredIn(monitor.rcWork, frame.right - frame.left, frame.bottom - frame.top);
    // The size is given again though it stays: no cost on Windows, and Wine
    // otherwise at times leaves the box's X window at the size it was made with.
    SetWindowPos(box, nullptr, at.x, at.y, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK PlaceBox(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t className[std::size(DialogClass) + 1] = L"";
        GetClassNameW(window, className, int(std::size(className)));
        if (std::wcscmp(className, DialogClass) == 0) {
            CentreOnOwnersMonitor(window);
            UnhookWindowsHookEx(placing);
            placing = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

POINT CentredIn(const RECT& area, int width, int height)
{
    // Integer division truncates towards zero, as the placement rule asks.
    return {area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
}

void ShowMessage(HWND owner, const std::wstring& text, UINT icon)
{
    const std::wstring title = ApplicationTitle();
    placingOwner = owner;
    placing = SetWindowsHookExW(WH_CBT, PlaceBox, nullptr, GetCurrentThreadId());
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | icon);
    if (placing) { // the box never came up
        UnhookWindowsHookEx(placing);
        placing = nullptr;
    }
}
