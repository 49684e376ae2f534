#pragma once

#include <windows.h>

// Registers a window class of this module once; later calls find it. Ends
// the program with a message if the system refuses it.
void RegisterOnce(const WNDCLASSEXW& windowClass);

// The object a window was created for: CreateWindowExW's last argument,
// stored at WM_NCCREATE and returned for every later message (nullptr for
// the few messages that come before it).
template <typename Owner>
Owner* OwnerOf(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        return owner;
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
