#include "display_check.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <vector>

namespace {

const std::array<const char*, 3> Variables{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

struct DisplayCase {
    const char* name;
    std::optional<const char*> display, wayland, platform; // nullopt: unset
    std::vector<const char*> options;
    bool lacks;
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
        }
        const DisplayCase& c = GetParam();
        Set("DISPLAY", c.display);
        Set("WAYLAND_DISPLAY", c.wayland);
        Set("QT_QPA_PLATFORM", c.platform);
    }

    void TearDown() override
    {
        for (std::size_t i = 0; i < Variables.size(); ++i)
            Set(Variables[i], saved[i] ? std::optional<const char*>(saved[i]->constData()) : std::nullopt);
    }

    static void Set(const char* name, std::optional<const char*> value)
    {
        if (value)
            qputenv(name, QByteArray(*value));
        else
            qunsetenv(name);
    }

    std::array<std::optional<QByteArray>, Variables.size()> saved;
};

TEST_P(DisplayCheck, RefusesOnlyWhenTheToolkitWouldFindNoDisplay)
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    GTEST_SKIP() << "the toolkit needs no display server here";
#endif
    const DisplayCase& c = GetParam();
    std::vector<const char*> argv{"tandril"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(LacksDisplay(int(argv.size()), argv.data()), c.lacks);
}

constexpr auto unset = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayCheck,
    ::testing::Values(
        // The toolkit's default platform (X11 or Wayland) needs a display.
        DisplayCase{"nothing_set", unset, unset, unset, {}, true},
        DisplayCase{"empty_values_count_as_unset", "", "", "", {}, true},
        DisplayCase{"x11_display", ":0", unset, unset, {}, false},
        DisplayCase{"wayland_display", unset, "wayland-0", unset, {}, false},
        // A platform named in the environment.
        DisplayCase{"xcb", unset, unset, "xcb", {}, true},
        DisplayCase{"wayland", unset, unset, "wayland", {}, true},
        DisplayCase{"wayland_egl", unset, unset, "wayland-egl", {}, true},
        DisplayCase{"xcb_with_display", ":0", unset, "xcb", {}, false},
        DisplayCase{"offscreen", unset, unset, "offscreen", {}, false},
        DisplayCase{"minimal", unset, unset, "minimal", {}, false},
        DisplayCase{"vnc_with_options", unset, unset, "vnc:size=800x600", {}, false},
        DisplayCase{"list_of_servers", unset, unset, "wayland;xcb", {}, true},
        DisplayCase{"list_falling_back_to_offscreen", unset, unset, "xcb;offscreen", {}, false},
        DisplayCase{"empty_list_entries", unset, unset, ";xcb;", {}, true},
        // The toolkit's options come before the environment.
        DisplayCase{"platform_option", unset, unset, unset, {"-platform", "offscreen"}, false},
        DisplayCase{"double_dash_platform_option", unset, unset, unset, {"--platform", "offscreen"}, false},
        DisplayCase{"platform_option_over_environment", unset, unset, "offscreen", {"-platform", "xcb"}, true},
        DisplayCase{"platform_option_without_value", unset, unset, unset, {"-platform"}, true},
        DisplayCase{"display_option", unset, unset, unset, {"-display", ":1"}, false},
        DisplayCase{"display_option_without_value", unset, unset, unset, {"-display"}, true}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

} // namespace
