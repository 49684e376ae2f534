#include "window_placement.h"

#include <algorithm>

RECT FitIntoWorkArea(const RECT& window, const RECT& workArea)
{
    const LONG width = std::min(window.right - window.left, workArea.right - workArea.left);
    const LONG height = std::min(window.bottom - window.top, workArea.bottom - workArea.top);
    const LONG left = std::clamp(window.left, workArea.left, workArea.right - width);
    const LONG top = std::clamp(window.top, workArea.top, workArea.bottom - height);
    return {left, top, left + width, top + height};
}

int MainWindowShowCommand(const STARTUPINFOW& launch)
{
    if (!(launch.dwFlags & STARTF_USESHOWWINDOW))
        return SW_SHOWMAXIMIZED;
    switch (launch.wShowWindow) {
    case SW_SHOWMINIMIZED:
        return SW_SHOWMINIMIZED;
    case SW_MINIMIZE:       // minimised, another window active
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return SW_SHOWMINNOACTIVE;
    default:
        return SW_SHOWMAXIMIZED;
    }
}

int MainWindowShowCommand()
{
    STARTUPINFOW launch{};
    launch.cb = sizeof launch;
    GetStartupInfoW(&launch);
    return MainWindowShowCommand(launch);
}

bool ShowsMinimised(int showCommand)
{
    return showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMINNOACTIVE || showCommand == SW_MINIMIZE
           || showCommand == SW_FORCEMINIMIZE;
}
