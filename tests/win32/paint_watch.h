#pragma once

#include <windows.h>

// A small top-level window of no concern to the code under test that counts
// the paint messages it gets (WM_NCPAINT, WM_ERASEBKGND, WM_PAINT), from the
// moment it has painted itself once: whatever invalidates windows that are
// not its own shows up here.
class PaintWatch {
public:
    PaintWatch()
    {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = ClassName;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        RegisterClassExW(&windowClass); // fails harmlessly when already there
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, ClassName, L"PaintWatch",
                                  WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr, instance, this);
        UpdateWindow(window_);
        MSG message;
        while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        paints_ = 0;
    }
    ~PaintWatch() { DestroyWindow(window_); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    HWND Handle() const { return window_; }
    // Paint messages so far, and whether part of the window still waits for one.
    int Paints() const { return paints_; }
    bool Invalid() const { return GetUpdateRect(window_, nullptr, FALSE) != FALSE; }

private:
    static constexpr wchar_t ClassName[] = L"PaintWatch";

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<PaintWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && (message == WM_NCPAINT || message == WM_ERASEBKGND || message == WM_PAINT))
            ++self->paints_;
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    int paints_ = 0;
};
