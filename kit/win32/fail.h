#pragma once

#include <windows.h>

#include <string>

// Says in a message box what could not be had from the system (with the
// system's own reason) and ends the process: the program cannot go on
// without its windows, timers or picture, and must not hang. The reason is
// the calling thread's last error.
[[noreturn]] void FailWith(const wchar_t* what);
// The same with the reason given: for functions that do not reliably set
// the last error.
[[noreturn]] void FailWith(const wchar_t* what, DWORD error);

// The text of that box: what failed, the error's number and the system's
// description of it.
std::wstring FailureText(const wchar_t* what, DWORD error);
