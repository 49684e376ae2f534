#pragma once

#include "presenter.h"

#include <QSize>

#include <memory>

class QWindow;

// Picks the cheapest path that is right for this window and display, once:
// shared memory straight to an X11 window where the server and the window's
// visual allow it, otherwise the window's own back buffer. The window must be
// a raster window; the picture is `logical` in its coordinates, `pixels` on
// the device.
std::unique_ptr<TPresenter> MakePresenter(QWindow& window, QSize logical, QSize pixels);
