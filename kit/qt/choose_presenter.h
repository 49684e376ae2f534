#pragma once

#include "presenter.h"

#include <QSize>

#include <memory>

class QWindow;

// Picks the cheapest path that is right for this window and display, once:
// shared memory straight to an X11 window where the server and the window's
// visual allow it (and QT_XCB_NO_MITSHM, Qt's switch against shared memory,
// is not set), buffers of our own on Wayland where the compositor has what
// they need, otherwise the window's own back buffer. The window must be
// a raster window; the picture is `logical` in its coordinates, `pixels` on
// the device.
std::unique_ptr<TPresenter> MakePresenter(QWindow& window, QSize logical, QSize pixels);

// The path every window has, its back buffer: where the cheaper one breaks
// down later, the picture window goes on with this one.
std::unique_ptr<TPresenter> MakeBackBufferPresenter(QWindow& window, QSize logical, QSize pixels);
