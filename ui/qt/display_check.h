#pragma once

// On X11 and Wayland systems the toolkit aborts the process when it finds no
// display server, so the program looks first, before the application object
// exists.

// Whether the toolkit, started with these arguments and this environment,
// would need a display server that is not set: no DISPLAY, no
// WAYLAND_DISPLAY, no -display option, and a platform that needs one. The
// platform is the one that -platform or QT_QPA_PLATFORM names, else the
// toolkit's default (X11 or Wayland); a list "a;b" is tried in order, so one
// entry that needs no server (offscreen, vnc, eglfs...) suffices. Always false
// on systems where the toolkit needs no display server.
bool LacksDisplay(int argc, const char* const argv[]);

// For the program's entry: false, after saying in one line on stderr that a
// desktop session is needed and how to try the program on a virtual screen,
// when LacksDisplay; true otherwise.
bool CheckDisplay(int argc, const char* const argv[]);
