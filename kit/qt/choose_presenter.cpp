#include "choose_presenter.h"

#include "present_backing_store.h"
#include "present_wayland_shm.h"
#include "present_xcb_shm.h"

#include <QGuiApplication>

namespace {

// Qt's own switch for displays where shared memory misbehaves (set at all,
// whatever its value, as Qt reads it) turns ours off too.
bool SharedMemoryRefused() { return qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"); }

} // namespace

std::unique_ptr<TPresenter> MakePresenter(QWindow& window, QSize logical, QSize pixels)
{
    std::unique_ptr<TPresenter> presenter;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        if (SharedMemoryRefused())
            qCDebug(lcPresent, "no MIT-SHM: QT_XCB_NO_MITSHM is set");
        else
            presenter = MakeXcbShmPresenter(window, pixels);
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        presenter = MakeWaylandShmPresenter(window, pixels);
    }
    if (!presenter)
        return MakeBackBufferPresenter(window, logical, pixels);
    qCDebug(lcPresent) << "presenting through" << presenter->Name();
    return presenter;
}

std::unique_ptr<TPresenter> MakeBackBufferPresenter(QWindow& window, QSize logical, QSize pixels)
{
    auto presenter = std::make_unique<TBackingStorePresenter>(window, logical, pixels);
    qCDebug(lcPresent) << "presenting through" << presenter->Name();
    return presenter;
}
