#pragma once

// On X11 and Wayland systems the toolkit aborts the process when it finds no
// display server, so the program looks first, before the application object
// exists.

// Whether the toolkit, started with these arguments and this environment,
// would find no display server for any platform it tries. The platforms are
// the ones that -platform or QT_QPA_PLATFORM name, else the toolkit's default
// ("wayland;xcb" where WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is
// "wayland", else "xcb"); a list "a;b" is tried in order, so one entry that
// starts suffices. Each platform is matched with its own server: X11 (xcb)
// with DISPLAY or the -display option, Wayland with the socket its client
// library would connect to (WAYLAND_SOCKET, or WAYLAND_DISPLAY, by default
// "wayland-0", inside XDG_RUNTIME_DIR unless it is a path); the others
// (offscreen, vnc, eglfs...) need none.
bool LacksDisplay(int argc, const char* const argv[]);

// For the program's entry: false, after saying in one line on stderr that a
// desktop session is needed and how to try the program on a virtual screen,
// when LacksDisplay; true otherwise.
bool CheckDisplay(int argc, const char* const argv[]);
