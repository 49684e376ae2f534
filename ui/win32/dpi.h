#pragma once

#include <windows.h>

// Window sizes are designed at 96 pixels per inch.
inline constexpr UINT DesignedDpi = 96;

// The pixel density of the monitor a window is on. Windows 10 (1607) and
// later tell it per window; older systems (and Wine before 5) only the
// screen's, which is then the same for every window.
UINT WindowDpi(HWND window);

// A length designed at 96 dpi, at `dpi`.
int Scaled(int designed, UINT dpi);

// The outer size of a window whose client area is `clientWidth` x
// `clientHeight` at `dpi`, with the frame and menu bar of that density.
SIZE WindowSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi);

// A system metric (SM_CXSMICON...) at `dpi`: Windows 10 (1607) and later
// tell it per density, older systems only the system's own.
int SystemMetricFor(int index, UINT dpi);
