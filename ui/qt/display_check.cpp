#include "display_check.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// "xcb" and the "wayland" family talk to a display server. A platform name
// may carry options after a colon ("vnc:size=800x600").
bool NeedsServer(std::string_view platform)
{
    const std::string_view name = platform.substr(0, platform.find(':'));
    return name == "xcb" || name.starts_with("wayland");
}

} // namespace

bool LacksDisplay(int argc, const char* const argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    bool display = IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    // The toolkit's own options, read as it reads them: "--x" means "-x",
    // and an option counts only with its value.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view option = argv[i];
        if (option.starts_with("--"))
            option.remove_prefix(1);
        if (option == "-platform") {
            platform = argv[++i];
        } else if (option == "-display") {
            display = true;
            ++i;
        }
    }
    if (display)
        return false;

    std::string_view platforms = platform ? platform : "";
    while (!platforms.empty()) {
        const auto end = platforms.find(';');
        const std::string_view entry = platforms.substr(0, end);
        if (!entry.empty() && !NeedsServer(entry))
            return false;
        platforms.remove_prefix(end == std::string_view::npos ? platforms.size() : end + 1);
    }
    // Nothing named, or only X11 and Wayland.
    return true;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return false;
#endif
}

bool CheckDisplay(int argc, const char* const argv[])
{
    if (!LacksDisplay(argc, argv))
        return true;
    const char* program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "tandril";
    // Xvfb's own default screen has 8 bits per pixel, too few to draw on.
    std::fprintf(stderr,
                 "%s: needs a desktop session, but neither DISPLAY nor WAYLAND_DISPLAY is set;"
                 " to try it on a virtual screen: xvfb-run -a -s '-screen 0 1920x1080x24' %s\n",
                 program, program);
    return false;
}
