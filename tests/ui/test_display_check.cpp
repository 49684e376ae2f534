#include "display_check.h"
#include "toolkit_setup.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

const std::array<const char*, 5> Variables{"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
                                           "QT_QPA_PLATFORM_PLUGIN_PATH"};

// The servers and plugins of a case: X11 answers on ":0" and ":1" only; the
// plugins are those Qt has on Linux, plus "extra" where the plugin path
// "/opt/extra" is given.
struct Servers : TDisplayServers {
    TWaylandAnswer wayland;
    mutable std::vector<std::string> asked;

    bool HasPlatform(std::string_view name, std::string_view pluginPath) const override
    {
        static const std::set<std::string_view> known{"xcb", "wayland", "wayland-egl", "offscreen", "minimal", "vnc"};
        return known.contains(name) || (name == "extra" && pluginPath == "/opt/extra");
    }
    bool X11Answers(const char* display) const override
    {
        asked.push_back(std::string("x11 ") + (display ? display : "(null)"));
        return std::string_view(display) == ":0" || std::string_view(display) == ":1";
    }
    TWaylandAnswer Wayland() const override
    {
        asked.push_back("wayland");
        return wayland;
    }
};

constexpr TWaylandAnswer Silent{false, false}, Answers{true, false}, AnswersWithFrames{true, true};

struct DisplayCase {
    const char* name;
    std::array<std::optional<const char*>, Variables.size()> values; // nullopt: unset
    std::vector<const char*> options;
    TWaylandAnswer wayland;
    bool found;
    // Found: whether the frames come from the compositor. Not found: what
    // the reason given says, in part.
    bool framesFromCompositor = false;
    const char* why = "";
};

std::ostream& operator<<(std::ostream& out, const DisplayCase& c) { return out << c.name; }

// Each case runs in the environment it names; the test process's own
// variables are put back afterwards.
class DisplayCheck : public ::testing::TestWithParam<DisplayCase> {
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < Variables.size(); ++i) {
            if (qEnvironmentVariableIsSet(Variables[i]))
                saved[i] = qgetenv(Variables[i]);
            const auto value = GetParam().values[i];
            Set(Variables[i], value ? std::optional<std::string>(*value) : std::nullopt);
        }
    }

    void TearDown() override
    {
        for (std::size_t i = 0; i < Variables.size(); ++i)
            Set(Variables[i], saved[i] ? std::optional<std::string>(saved[i]->toStdString()) : std::nullopt);
    }

    static void Set(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            qputenv(name, QByteArray::fromStdString(*value));
        else
            qunsetenv(name);
    }

    std::array<std::optional<QByteArray>, Variables.size()> saved;
};

TEST_P(DisplayCheck, FindsWhatTheToolkitWouldStartOn)
{
    const DisplayCase& c = GetParam();
    std::vector<const char*> argv{"tandril"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    Servers servers;
    servers.wayland = c.wayland;
    const TDisplayFound found = FindDisplay(int(argv.size()), argv.data(), servers);
    EXPECT_EQ(found.found, c.found);
    if (c.found) {
        EXPECT_EQ(found.compositorDrawsFrames, c.framesFromCompositor);
        EXPECT_EQ(found.why, "");
    } else {
        EXPECT_NE(found.why.find(c.why), std::string::npos) << "the reason given: " << found.why;
        EXPECT_EQ(found.why.find('\n'), std::string::npos);
    }
}

constexpr auto unset = std::nullopt;

// The variables in the order of Variables: DISPLAY, WAYLAND_DISPLAY,
// XDG_SESSION_TYPE, QT_QPA_PLATFORM, QT_QPA_PLATFORM_PLUGIN_PATH.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayCheck,
    ::testing::Values(
        // No platform named: the toolkit tries X11 alone, or Wayland first
        // where WAYLAND_DISPLAY is set or the session is a Wayland one.
        DisplayCase{"nothing_set", {unset, unset, unset, unset, unset}, {}, Answers, false, false, "DISPLAY is not set"},
        DisplayCase{"empty_values_count_as_unset", {"", unset, "", "", ""}, {}, Answers, false, false,
                    "X11: DISPLAY is not set"},
        DisplayCase{"x11_display", {":0", unset, unset, unset, unset}, {}, Silent, true},
        DisplayCase{"x11_display_without_a_server", {":99", unset, unset, unset, unset}, {}, Silent, false, false,
                    "X11: no X server answers on display \":99\""},
        DisplayCase{"x11_display_garbage", {"garbage", unset, unset, unset, unset}, {}, Silent, false, false,
                    "\"garbage\""},
        DisplayCase{"wayland_display", {unset, "wayland-5", unset, unset, unset}, {}, Answers, true},
        DisplayCase{"wayland_compositor_draws_frames", {unset, "wayland-5", unset, unset, unset}, {},
                    AnswersWithFrames, true, true},
        DisplayCase{"wayland_socket_left_by_a_dead_compositor", {unset, "wayland-5", unset, unset, unset}, {}, Silent,
                    false, false, "Wayland: no compositor answers on socket \"wayland-5\""},
        DisplayCase{"wayland_falls_back_to_x11", {":0", "wayland-1", unset, unset, unset}, {}, Silent, true},
        DisplayCase{"neither_answers", {":99", "wayland-1", unset, unset, unset}, {}, Silent, false, false,
                    "Wayland: no compositor answers on socket \"wayland-1\"; X11: no X server answers"},
        DisplayCase{"wayland_session_default_socket", {unset, unset, "wayland", unset, unset}, {}, Answers, true},
        DisplayCase{"default_socket_named_in_the_reason", {unset, unset, "wayland", unset, unset}, {}, Silent, false,
                    false, "socket \"wayland-0\""},
        DisplayCase{"no_wayland_outside_a_wayland_session", {unset, unset, "x11", unset, unset}, {}, Answers, false,
                    false, "X11: DISPLAY is not set"},
        // A platform named in the environment needs its plugin and its own server.
        DisplayCase{"xcb", {unset, unset, unset, "xcb", unset}, {}, Answers, false, false, "DISPLAY is not set"},
        DisplayCase{"xcb_in_capitals", {":0", unset, unset, "XCB", unset}, {}, Silent, true},
        DisplayCase{"xcb_with_only_wayland", {unset, "wayland-0", "wayland", "xcb", unset}, {}, Answers, false},
        DisplayCase{"wayland_with_only_x11", {":0", unset, unset, "wayland", unset}, {}, Silent, false},
        DisplayCase{"wayland_egl", {unset, "wayland-5", unset, "wayland-egl", unset}, {}, Answers, true},
        DisplayCase{"offscreen", {unset, unset, unset, "offscreen", unset}, {}, Silent, true},
        DisplayCase{"vnc_with_options", {unset, unset, unset, "vnc:size=800x600", unset}, {}, Silent, true},
        DisplayCase{"no_such_platform", {":0", unset, unset, "bogus", unset}, {}, Answers, false, false,
                    "platform \"bogus\": the toolkit has no plugin for it"},
        DisplayCase{"plugin_from_the_plugin_path", {unset, unset, unset, "extra", "/opt/extra"}, {}, Silent, true},
        DisplayCase{"list_of_servers", {unset, unset, unset, "wayland;xcb", unset}, {}, Silent, false},
        DisplayCase{"list_reaching_its_second", {":0", unset, unset, "wayland;xcb", unset}, {}, Silent, true},
        DisplayCase{"list_past_an_unknown_platform", {unset, unset, unset, "bogus;offscreen", unset}, {}, Silent,
                    true},
        DisplayCase{"empty_list_entries", {unset, unset, unset, ";xcb;", unset}, {}, Silent, false, false,
                    "X11: DISPLAY is not set"},
        // The toolkit's options come before the environment.
        DisplayCase{"platform_option", {unset, unset, unset, unset, unset}, {"-platform", "offscreen"}, Silent, true},
        DisplayCase{"double_dash_platform_option", {unset, unset, unset, unset, unset}, {"--platform", "offscreen"},
                    Silent, true},
        DisplayCase{"platform_option_over_environment", {unset, unset, unset, "offscreen", unset},
                    {"-platform", "xcb"}, Silent, false},
        DisplayCase{"platform_option_without_value", {unset, unset, unset, unset, unset}, {"-platform"}, Silent,
                    false},
        DisplayCase{"display_option", {unset, unset, unset, unset, unset}, {"-display", ":1"}, Silent, true},
        DisplayCase{"display_option_over_environment", {":1", unset, unset, unset, unset}, {"-display", "garbage"},
                    Silent, false, false, "X11: no X server answers on display \"garbage\""},
        DisplayCase{"display_option_without_value", {unset, unset, unset, unset, unset}, {"-display"}, Silent, false},
        DisplayCase{"display_option_is_for_x11_only", {unset, unset, unset, "wayland", unset}, {"-display", ":1"},
                    Silent, false},
        DisplayCase{"plugin_path_option", {unset, unset, unset, "extra", unset},
                    {"-platformpluginpath", "/opt/extra"}, Silent, true}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

} // namespace

// Qt's Wayland plugin loads no client buffer integration, and with it no EGL,
// whether the compositor draws the windows' frames or the windows draw their
// own; which of the two holds is kept for the windows. A choice of the
// user's own stands.
TEST(ToolkitSetup, LoadsNoEglAndKeepsWhoDrawsTheFrames)
{
    constexpr char Variable[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
    const std::optional<QByteArray> saved =
        qEnvironmentVariableIsSet(Variable) ? std::optional(qgetenv(Variable)) : std::nullopt;

    for (const bool compositorDrawsFrames : {false, true}) {
        qunsetenv(Variable);
        PrepareToolkit(compositorDrawsFrames);
        EXPECT_EQ(qgetenv(Variable), "none");
        EXPECT_EQ(CompositorDrawsFrames(), compositorDrawsFrames);
    }

    qputenv(Variable, "wayland-egl");
    PrepareToolkit(false);
    EXPECT_EQ(qgetenv(Variable), "wayland-egl");
    EXPECT_FALSE(CompositorDrawsFrames());

    if (saved)
        qputenv(Variable, *saved);
    else
        qunsetenv(Variable);
}
