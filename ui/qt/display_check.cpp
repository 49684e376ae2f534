#include "display_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

const char* Value(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The platform's name without the options after a colon ("vnc:size=800x600"),
// in lower case, as the toolkit takes it.
std::string PlatformName(std::string_view entry)
{
    std::string name(entry.substr(0, entry.find(':')));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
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

// The toolkit's own options, read as it reads them: "--x" means "-x", and an
// option counts only with its value.
struct ToolkitOptions {
    const char* platform = nullptr;
    const char* display = nullptr;
    const char* pluginPath = nullptr;
};

ToolkitOptions ReadOptions(int argc, const char* const argv[])
{
    ToolkitOptions options;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view option = argv[i];
        if (option.starts_with("--"))
            option.remove_prefix(1);
        if (option == "-platform")
            options.platform = argv[++i];
        else if (option == "-display")
            options.display = argv[++i];
        else if (option == "-platformpluginpath")
            options.pluginPath = argv[++i];
    }
    return options;
}

void Append(std::string& why, const std::string& reason)
{
    if (!why.empty())
        why += "; ";
    why += reason;
}

class TRealServers : public TDisplayServers {
public:
    bool HasPlatform(std::string_view name, std::string_view pluginPath) const override
    {
        return HasPlatformPlugin(name, pluginPath);
    }
    bool X11Answers(const char* display) const override { return ::X11Answers(display); }
    TWaylandAnswer Wayland() const override { return AskWayland(); }
};

} // namespace

TDisplayFound FindDisplay(int argc, const char* const argv[], const TDisplayServers& servers)
{
    const ToolkitOptions options = ReadOptions(argc, argv);
    const char* platform = options.platform ? options.platform : Value("QT_QPA_PLATFORM");
    const char* pluginPath = options.pluginPath ? options.pluginPath : Value("QT_QPA_PLATFORM_PLUGIN_PATH");
    const std::string platforms = platform ? std::string(platform) : DefaultPlatforms();

    // The toolkit tries the entries of a list "a;b" in order and takes the
    // first that starts.
    TDisplayFound result;
    std::string_view rest = platforms;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        const std::string name = PlatformName(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (name.empty())
            continue;
        if (!servers.HasPlatform(name, pluginPath ? pluginPath : "")) {
            Append(result.why, "platform \"" + name + "\": the toolkit has no plugin for it");
        } else if (name == "xcb") {
            const char* display = options.display ? options.display : Value("DISPLAY");
            if (!display)
                Append(result.why, "X11: DISPLAY is not set");
            else if (!servers.X11Answers(display))
                Append(result.why, "X11: no X server answers on display \"" + std::string(display) + '"');
            else
                result.found = true;
        } else if (name.starts_with("wayland")) {
            const TWaylandAnswer answer = servers.Wayland();
            if (answer.answers) {
                result.found = true;
                result.compositorDrawsFrames = answer.drawsFrames;
            } else {
                const char* socket = std::getenv("WAYLAND_DISPLAY");
                Append(result.why, "Wayland: no compositor answers on socket \"" +
                                       std::string(socket ? socket : "wayland-0") + '"');
            }
        } else {
            result.found = true;
        }
        if (result.found) {
            result.why.clear();
            break;
        }
    }
    if (!result.found && result.why.empty())
        result.why = "no platform is named";
    return result;
}

TDisplayFound CheckDisplay(int argc, const char* const argv[])
{
    TDisplayFound found = FindDisplay(argc, argv, TRealServers());
    if (found.found)
        return found;
    const char* program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "tandril";
    // Xvfb's own default screen has 8 bits per pixel, too few to draw on.
    std::fprintf(stderr,
                 "%s: needs a desktop session, but finds none to show its windows on (%s);"
                 " to try it on a virtual screen: xvfb-run -a -s '-screen 0 1920x1080x24' %s\n",
                 program, found.why.c_str(), program);
    return found;
}
