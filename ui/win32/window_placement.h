#pragma once

#include <windows.h>

// Where and how the main window comes up.

// The window rectangle moved, and if need be shrunk, to lie within the work
// area: a window that fits keeps its size.
RECT FitIntoWorkArea(const RECT& window, const RECT& workArea);

// The show command for the main window's first showing, given how the
// program was launched: minimised when the launcher asked for that
// (a shortcut set to "Minimized", start /min), with or without activation
// as asked; maximised otherwise, the window's own state. A launch that asks
// for a hidden window still gets one: the program has no other face.
int MainWindowShowCommand(const STARTUPINFOW& launch);

// The same for this process's own launch.
int MainWindowShowCommand();

// Whether a show command leaves the window minimised.
bool ShowsMinimised(int showCommand);
