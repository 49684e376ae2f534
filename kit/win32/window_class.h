#pragma once

#include <windows.h>

// How one of this module's window classes looks; what is left out stays as
// the system leaves it (no background, cursor or icon of the class's own).
struct WindowClassLook {
    static constexpr int NoBackground = -1;
    int background = NoBackground; // a system colour, COLOR_...
    LPCWSTR cursor = nullptr;      // a system cursor, IDC_...
    int icon = 0;                  // an icon resource of this module
};

// Registers a window class of this module once; later calls find it. Ends
// the program with a message if the system refuses it.
void RegisterWindowClass(LPCWSTR name, WNDPROC procedure, const WindowClassLook& look = {});

// The object a window was created for: CreateWindowExW's last argument,
// stored at WM_NCCREATE and returned for every later message (nullptr for
// the few messages that come before it, and after DestroyOwned).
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

// The window procedure to register for a class whose windows each belong to
// an Owner: it hands every message to that owner's Procedure, which has the
// class's switch; messages while the window has no owner get the default
// handling.
template <typename Owner, LRESULT (Owner::*Procedure)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK OwnersWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Owner* owner = OwnerOf<Owner>(window, message, lParam);
    if (!owner)
        return DefWindowProcW(window, message, wParam, lParam);
    return (owner->*Procedure)(window, message, wParam, lParam);
}

// Destroys a window its owner is letting go: the messages of its destruction
// no longer reach the owner.
void DestroyOwned(HWND window);
