#include "window_class.h"

#include "fail.h"

void RegisterWindowClass(LPCWSTR name, WNDPROC procedure, const WindowClassLook& look)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, name, &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    if (look.background != WindowClassLook::NoBackground)
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(INT_PTR(look.background) + 1);
    if (look.cursor)
        windowClass.hCursor = LoadCursorW(nullptr, look.cursor);
    if (look.icon) {
        // Both sizes the system shows, at its own density: the large one for
        // Alt+Tab, the small one for the title bar and the taskbar.
        windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(look.icon), IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                                          LR_SHARED));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(look.icon), IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    }
    if (!RegisterClassExW(&windowClass))
        FailWith(L"Registering a window class");
}

void DestroyOwned(HWND window)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}
