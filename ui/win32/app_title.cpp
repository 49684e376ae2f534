#include "app_title.h"

#include "app_texts.h"

#include <windows.h>

std::wstring DefaultTitle(const std::wstring& executablePath)
{
    return DefaultTitle(executablePath, [](std::wstring s) {
        CharLowerBuffW(s.data(), DWORD(s.size()));
        return s;
    });
}

std::wstring ApplicationTitle()
{
    // The path may be longer than MAX_PATH; the buffer grows until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return DefaultTitle(path);
}
