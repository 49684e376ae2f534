#include "display_check.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const std::array<const char*, 6> Variables{"DISPLAY",         "WAYLAND_DISPLAY",  "WAYLAND_SOCKET",
                                           "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"};

// Values starting with this stand for a path inside a runtime folder that
// holds a listening socket "wayland-0", a socket "wayland-5" and a plain file
// "wayland-9"; the folder itself is "@".
constexpr char Runtime = '@';

struct DisplayCase {
    const char* name;
    std::array<std::optional<const char*>, Variables.size()> values; // nullopt: unset
    std::vector<const char*> options;
    bool lacks;
};

std::ostream& operator<<(std::ostream& out, const DisplayCase& c) { return out << c.name; }

bool MakeSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd); // the socket file stays, which is all that is looked at
    return bound;
}

// Each case runs in the environment it names; the test process's own
// variables are put back afterwards.
class DisplayCheck : public ::testing::TestWithParam<DisplayCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        const std::string dir = runtime.path().toStdString();
        ASSERT_TRUE(MakeSocket(dir + "/wayland-0"));
        ASSERT_TRUE(MakeSocket(dir + "/wayland-5"));
        QFile plain(runtime.filePath("wayland-9"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));

        for (std::size_t i = 0; i < Variables.size(); ++i) {
            if (qEnvironmentVariableIsSet(Variables[i]))
                saved[i] = qgetenv(Variables[i]);
            std::optional<std::string> value;
            if (const auto given = GetParam().values[i]) {
                value = *given;
                if (value->starts_with(Runtime))
                    value->replace(0, 1, dir);
            }
            Set(Variables[i], value);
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

    QTemporaryDir runtime;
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

// The variables in the order of Variables: DISPLAY, WAYLAND_DISPLAY,
// WAYLAND_SOCKET, XDG_RUNTIME_DIR, XDG_SESSION_TYPE, QT_QPA_PLATFORM.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayCheck,
    ::testing::Values(
        // No platform named: the toolkit tries X11 alone, or Wayland first
        // where WAYLAND_DISPLAY is set or the session is a Wayland one.
        DisplayCase{"nothing_set", {unset, unset, unset, unset, unset, unset}, {}, true},
        DisplayCase{"empty_values_count_as_unset", {"", "", "", "", "", ""}, {}, true},
        DisplayCase{"x11_display", {":0", unset, unset, unset, unset, unset}, {}, false},
        DisplayCase{"wayland_display", {unset, "wayland-5", unset, "@", unset, unset}, {}, false},
        DisplayCase{"wayland_display_without_its_socket", {unset, "wayland-1", unset, "@", unset, unset}, {}, true},
        DisplayCase{"wayland_display_not_a_socket", {unset, "wayland-9", unset, "@", unset, unset}, {}, true},
        DisplayCase{"wayland_display_without_runtime_dir", {unset, "wayland-0", unset, unset, unset, unset}, {}, true},
        DisplayCase{"wayland_display_as_path", {unset, "@/wayland-5", unset, unset, unset, unset}, {}, false},
        DisplayCase{"wayland_falls_back_to_x11", {":0", "wayland-1", unset, "@", unset, unset}, {}, false},
        // The default socket is tried only where the toolkit tries Wayland.
        DisplayCase{"wayland_session_default_socket", {unset, unset, unset, "@", "wayland", unset}, {}, false},
        DisplayCase{"default_socket_outside_a_wayland_session", {unset, unset, unset, "@", unset, unset}, {}, true},
        DisplayCase{"x11_session_default_socket", {unset, unset, unset, "@", "x11", unset}, {}, true},
        DisplayCase{"wayland_socket_inherited", {unset, unset, "3", unset, "wayland", unset}, {}, false},
        // A platform named in the environment needs its own server.
        DisplayCase{"xcb", {unset, unset, unset, unset, unset, "xcb"}, {}, true},
        DisplayCase{"xcb_with_display", {":0", unset, unset, unset, unset, "xcb"}, {}, false},
        DisplayCase{"xcb_with_only_wayland", {unset, "wayland-0", unset, "@", "wayland", "xcb"}, {}, true},
        DisplayCase{"wayland", {unset, unset, unset, unset, unset, "wayland"}, {}, true},
        DisplayCase{"wayland_with_only_x11", {":0", unset, unset, "@/none", unset, "wayland"}, {}, true},
        DisplayCase{"wayland_default_socket", {unset, unset, unset, "@", unset, "wayland"}, {}, false},
        DisplayCase{"wayland_egl", {unset, "wayland-5", unset, "@", unset, "wayland-egl"}, {}, false},
        DisplayCase{"offscreen", {unset, unset, unset, unset, unset, "offscreen"}, {}, false},
        DisplayCase{"minimal", {unset, unset, unset, unset, unset, "minimal"}, {}, false},
        DisplayCase{"vnc_with_options", {unset, unset, unset, unset, unset, "vnc:size=800x600"}, {}, false},
        DisplayCase{"list_of_servers", {unset, unset, unset, unset, unset, "wayland;xcb"}, {}, true},
        DisplayCase{"list_reaching_its_second", {":0", unset, unset, unset, unset, "wayland;xcb"}, {}, false},
        DisplayCase{"list_falling_back_to_offscreen", {unset, unset, unset, unset, unset, "xcb;offscreen"}, {}, false},
        DisplayCase{"empty_list_entries", {unset, unset, unset, unset, unset, ";xcb;"}, {}, true},
        // The toolkit's options come before the environment.
        DisplayCase{"platform_option", {unset, unset, unset, unset, unset, unset}, {"-platform", "offscreen"}, false},
        DisplayCase{"double_dash_platform_option", {unset, unset, unset, unset, unset, unset},
                    {"--platform", "offscreen"}, false},
        DisplayCase{"platform_option_over_environment", {unset, unset, unset, unset, unset, "offscreen"},
                    {"-platform", "xcb"}, true},
        DisplayCase{"platform_option_without_value", {unset, unset, unset, unset, unset, unset}, {"-platform"}, true},
        DisplayCase{"display_option", {unset, unset, unset, unset, unset, unset}, {"-display", ":1"}, false},
        DisplayCase{"display_option_without_value", {unset, unset, unset, unset, unset, unset}, {"-display"}, true},
        DisplayCase{"display_option_is_for_x11_only", {unset, unset, unset, unset, unset, "wayland"},
                    {"-display", ":1"}, true}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

} // namespace
