#include "display_servers.h"

#include <QString>
#include <QStringList>
#include <qpa/qplatformintegrationfactory_p.h>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// While asking, the client library would print why it cannot connect: the
// program says so in its own words. Afterwards its messages go to stderr, as
// they would have.
void Silent(const char*, va_list) {}
void ToStderr(const char* format, va_list arguments) { std::vfprintf(stderr, format, arguments); }

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        static_cast<TWaylandAnswer*>(data)->drawsFrames = true;
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener Listener = {OnGlobal, OnGlobalRemoved};

} // namespace

bool X11Answers(const char* display)
{
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

TWaylandAnswer AskWayland()
{
    TWaylandAnswer answer;
    if (const char* inherited = std::getenv("WAYLAND_SOCKET"); inherited && *inherited) {
        answer.answers = true;
        return answer;
    }
    wl_log_set_handler_client(Silent);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        wl_log_set_handler_client(ToStderr);
        return answer;
    }
    // A socket file left by a compositor that has gone refuses the
    // connection; one that lives answers the round trip.
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Listener, &answer);
    answer.answers = wl_display_roundtrip(display) >= 0;
    if (!answer.answers)
        answer.drawsFrames = false;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    wl_log_set_handler_client(ToStderr);
    return answer;
}

bool HasPlatformPlugin(std::string_view name, std::string_view pluginPath)
{
    const QStringList keys =
        QPlatformIntegrationFactory::keys(QString::fromLocal8Bit(pluginPath.data(), qsizetype(pluginPath.size())));
    return keys.contains(QString::fromLocal8Bit(name.data(), qsizetype(name.size())), Qt::CaseInsensitive);
}
