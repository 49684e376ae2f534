#pragma once

#include <string_view>

// Asks the display servers whether they answer, before the toolkit connects:
// Qt aborts the process where the one it tries does not.

// Whether an X server accepts a connection on this display (null: the one
// DISPLAY names), as Qt's X11 plugin would connect.
bool X11Answers(const char* display);

// What a Wayland compositor said when asked.
struct TWaylandAnswer {
    bool answers = false;
    // It offers to draw the windows' frames itself (xdg-decoration).
    bool drawsFrames = false;
};

// Connects where Qt's Wayland plugin would (WAYLAND_DISPLAY, by default
// "wayland-0", in XDG_RUNTIME_DIR) and lists the compositor's globals, one
// round trip. A connection handed down in WAYLAND_SOCKET is taken on trust:
// it can be used only once, and it is Qt's.
TWaylandAnswer AskWayland();

// Whether Qt has a platform plugin of this name (any case), where Qt itself
// looks for one: QT_QPA_PLATFORM_PLUGIN_PATH or `pluginPath`, and its own
// plugin folders.
bool HasPlatformPlugin(std::string_view name, std::string_view pluginPath);
