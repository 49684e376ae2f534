#include "dpi.h"

namespace {

// Looked up at run time, so the program also starts where they are missing.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using MetricForDpiFn = int(WINAPI*)(int, UINT);

template <typename Function>
Function FromUser32(const char* name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

const GetDpiForWindowFn getDpiForWindow = FromUser32<GetDpiForWindowFn>("GetDpiForWindow");
const AdjustForDpiFn adjustForDpi = FromUser32<AdjustForDpiFn>("AdjustWindowRectExForDpi");
const MetricForDpiFn metricForDpi = FromUser32<MetricForDpiFn>("GetSystemMetricsForDpi");

} // namespace

UINT WindowDpi(HWND window)
{
    if (getDpiForWindow)
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? UINT(dpi) : DesignedDpi;
}

int Scaled(int designed, UINT dpi) { return MulDiv(designed, int(dpi), int(DesignedDpi)); }

SIZE WindowSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi)
{
    RECT frame{0, 0, clientWidth, clientHeight};
    if (!adjustForDpi || !adjustForDpi(&frame, style, hasMenu, exStyle, dpi))
        AdjustWindowRectEx(&frame, style, hasMenu, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

int SystemMetricFor(int index, UINT dpi)
{
    if (metricForDpi)
        if (const int metric = metricForDpi(index, dpi))
            return metric;
    return GetSystemMetrics(index);
}
