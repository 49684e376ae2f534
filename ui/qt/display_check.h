#pragma once

#include "display_servers.h"

#include <string>
#include <string_view>

// On X11 and Wayland systems the toolkit aborts the process when the display
// server it tries does not answer, or when it has no plugin for the platform
// it is told to use. The program looks first, before the application object
// exists, and asks the servers themselves: a variable that names a server
// that has gone, or a socket file its compositor left behind, is no display.

// How the check reaches the toolkit's plugins and the display servers; the
// program's own asks them (display_servers.h), tests stand in for them.
class TDisplayServers {
public:
    virtual ~TDisplayServers() = default;
    virtual bool HasPlatform(std::string_view name, std::string_view pluginPath) const = 0;
    // `display` null: the one DISPLAY names.
    virtual bool X11Answers(const char* display) const = 0;
    virtual TWaylandAnswer Wayland() const = 0;
};

struct TDisplayFound {
    bool found = false;
    // On Wayland: the compositor offers to draw the windows' frames.
    bool compositorDrawsFrames = false;
    // When nothing is found: what each platform tried lacks, in its order.
    std::string why;
};

// Whether the toolkit, started with these arguments and this environment,
// would find a platform to start. The platforms are the ones that -platform
// or QT_QPA_PLATFORM name, else the toolkit's default ("wayland;xcb" where
// WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland", else "xcb"); a
// list "a;b" is tried in order, so one entry that starts suffices. Each needs
// its plugin (looked for also in -platformpluginpath or
// QT_QPA_PLATFORM_PLUGIN_PATH), and X11 (xcb) and Wayland an answer from
// their server: X11 on the -display option or DISPLAY, Wayland where its
// client library connects; the others (offscreen, vnc...) need no server.
TDisplayFound FindDisplay(int argc, const char* const argv[], const TDisplayServers& servers);

// For the program's entry: FindDisplay with the real plugins and servers;
// when nothing is found, says in one line on stderr that a desktop session
// is needed, what was tried, and how to try the program on a virtual screen.
TDisplayFound CheckDisplay(int argc, const char* const argv[]);
