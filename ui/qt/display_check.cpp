#include "display_check.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace {

const char* Value(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The platform's name without the options after a colon ("vnc:size=800x600").
std::string_view PlatformName(std::string_view entry) { return entry.substr(0, entry.find(':')); }

// Where the Wayland client library connects: an inherited connection
// (WAYLAND_SOCKET), else the socket WAYLAND_DISPLAY names, "wayland-0" when
// it is unset, inside XDG_RUNTIME_DIR unless the name is a path of its own.
// The variable alone would not do: a session may leave it unset and rely on
// the default socket.
bool WaylandReachable()
{
    if (Value("WAYLAND_SOCKET"))
        return true;
    const char* set = std::getenv("WAYLAND_DISPLAY");
    if (set && !*set)
        return false;
    const std::string name = set ? set : "wayland-0";
    std::string path;
    if (name.front() == '/') {
        path = name;
    } else if (const char* runtime = Value("XDG_RUNTIME_DIR")) {
        path = std::string(runtime) + '/' + name;
    } else {
        return false;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Whether the toolkit could start this platform: X11 needs its display named,
// Wayland its socket, the others (offscreen, vnc, eglfs...) no server at all.
bool Reachable(std::string_view entry, bool displayOption)
{
    const std::string_view name = PlatformName(entry);
    if (name == "xcb")
        return displayOption || Value("DISPLAY");
    if (name.starts_with("wayland"))
        return WaylandReachable();
    return true;
}

// The toolkit's (6.4) own choice when no platform is named: Wayland first
// where WAYLAND_DISPLAY is set, even empty, or the session says it is one;
// X11 always.
std::string DefaultPlatforms()
{
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (std::getenv("WAYLAND_DISPLAY") || (session && std::string_view(session) == "wayland"))
        return "wayland;xcb";
    return "xcb";
}

} // namespace

bool LacksDisplay(int argc, const char* const argv[])
{
    const char* platform = Value("QT_QPA_PLATFORM");
    bool displayOption = false;
    // The toolkit's own options, read as it reads them: "--x" means "-x",
    // and an option counts only with its value.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view option = argv[i];
        if (option.starts_with("--"))
            option.remove_prefix(1);
        if (option == "-platform") {
            platform = argv[++i];
        } else if (option == "-display") {
            displayOption = true;
            ++i;
        }
    }

    // The toolkit tries the entries of a list "a;b" in order and takes the
    // first that starts.
    const std::string platforms = platform ? std::string(platform) : DefaultPlatforms();
    std::string_view rest = platforms;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        if (!entry.empty() && Reachable(entry, displayOption))
            return false;
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return true;
}

bool CheckDisplay(int argc, const char* const argv[])
{
    if (!LacksDisplay(argc, argv))
        return true;
    const char* program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "tandril";
    // Xvfb's own default screen has 8 bits per pixel, too few to draw on.
    std::fprintf(stderr,
                 "%s: needs a desktop session, but finds no display server for it"
                 " (X11 needs DISPLAY, Wayland the socket that WAYLAND_DISPLAY names);"
                 " to try it on a virtual screen: xvfb-run -a -s '-screen 0 1920x1080x24' %s\n",
                 program, program);
    return false;
}
