#include "choose_presenter.h"

#include "present_backing_store.h"
#include "present_wayland_shm.h"
#include "present_xcb_shm.h"

#include <QGuiApplication>

std::unique_ptr<TPresenter> MakePresenter(QWindow& window, QSize logical, QSize pixels)
{
    std::unique_ptr<TPresenter> presenter;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        presenter = MakeXcbShmPresenter(window, pixels);
    else if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        presenter = MakeWaylandShmPresenter(window, pixels);
    if (!presenter)
        presenter = std::make_unique<TBackingStorePresenter>(window, logical, pixels);
    qCDebug(lcPresent) << "presenting through" << presenter->Name();
    return presenter;
}
