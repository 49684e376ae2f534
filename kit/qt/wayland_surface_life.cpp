/*
 * Runs the callback on either of two notices: the platform window's own signal, or Qt's event
 * before a platform surface is destroyed. The same event filter connects anew when a surface is
 * created, as a connection to the old platform window does not carry over.
 */
#include "wayland_surface_life.h"

#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <qpa/qplatformwindow.h>

TWaylandSurfaceLife::TWaylandSurfaceLife(QWindow& window, std::function<void()> gone)
    : window_(window), gone_(std::move(gone))
{
    window_.installEventFilter(this);
    FollowPlatformWindow();
}

TWaylandSurfaceLife::~TWaylandSurfaceLife() { window_.removeEventFilter(this); }

void TWaylandSurfaceLife::FollowPlatformWindow()
{
    // Following the same platform window again would otherwise connect twice and run the callback
    // twice for one signal.
    if (platform_)
        disconnect(platform_, nullptr, this, nullptr);
    // Qt's Wayland window is a QObject that signals its surface's end just
    // before it destroys it (QtWaylandClient::QWaylandWindow, whose header
    // is private): connected by name.
    platform_ = dynamic_cast<QObject*>(window_.handle());
    following_ = platform_ && platform_->metaObject()->indexOfSignal("wlSurfaceDestroyed()") >= 0 &&
                 connect(platform_, SIGNAL(wlSurfaceDestroyed()), this, SLOT(OnSurfaceGoing()));
}

void TWaylandSurfaceLife::OnSurfaceGoing() { gone_(); }

bool TWaylandSurfaceLife::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::PlatformSurface) {
        switch (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()) {
        case QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed:
            // The signal may also come for the same surface, so the callback has to bear a
            // repeated call.
            gone_();
            break;
        case QPlatformSurfaceEvent::SurfaceCreated:
            FollowPlatformWindow();
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
