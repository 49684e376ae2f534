#pragma once

// Says in a message box what could not be had from the system (with the
// system's own reason) and ends the process: the program cannot go on
// without its windows, timers or picture, and must not hang.
[[noreturn]] void FailWith(const wchar_t* what);
