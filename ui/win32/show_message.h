#pragma once

#include <windows.h>

#include <string>

// The system's message box, modal to `owner`: one OK button (Esc and the
// close box answer it too), no icon unless one is given (MB_ICONWARNING),
// titled with the application's title and centred in the work area of the
// monitor nearest to `owner`. Returns when it is answered; meanwhile its
// modal loop goes on dispatching the thread's messages, the timers' ticks
// among them, while `owner` takes no input.
void ShowMessage(HWND owner, const std::wstring& text, UINT icon = 0);

// Where a box of the given size goes: centred in `area`, offsets truncated.
POINT CentredIn(const RECT& area, int width, int height);
