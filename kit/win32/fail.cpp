#include "fail.h"

#include <cstdio>
#include <iterator>

std::wstring FailureText(const wchar_t* what, DWORD error)
{
    wchar_t reason[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                   DWORD(std::size(reason)), nullptr);
    wchar_t text[1024];
    std::swprintf(text, std::size(text), L"%ls failed (error %lu).\r\n%ls", what, error, reason);
    return text;
}

[[noreturn]] void FailWith(const wchar_t* what) { FailWith(what, GetLastError()); }

[[noreturn]] void FailWith(const wchar_t* what, DWORD error)
{
    MessageBoxW(nullptr, FailureText(what, error).c_str(), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ExitProcess(1);
}
