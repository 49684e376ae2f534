#include "window_class.h"

#include "fail.h"

void RegisterOnce(const WNDCLASSEXW& windowClass)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &existing))
        return;
    if (!RegisterClassExW(&windowClass))
        FailWith(L"Registering a window class");
}
