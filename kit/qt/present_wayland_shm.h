#pragma once

#include "presenter.h"

// The shared-memory path for a Wayland window, or null (with the reason in the
// debug log) where the compositor or the window does not allow it.
//
// The picture is our own; the compositor gets buffers of our own (wl_shm,
// XRGB8888), in tiles, each a subsurface of the picture window's surface (Qt
// attaches nothing there: the window has no back buffer), all slices of one
// shared-memory pool. Into a buffer the compositor has given back go only the
// pixels it lacks; each commit names what changed since the last, and commits
// follow the compositor's frame callbacks, so the ticks between two frames go
// out together. The tiles follow the window's surface: they go before Qt
// destroys it (the window hidden, a minimised main window's children among
// them) and are made anew, with all of the picture, on the next one. A
// window not shown yet gets a presenter too: the picture waits in memory for
// its first surface.
std::unique_ptr<TPresenter> MakeWaylandShmPresenter(QWindow& window, QSize pixels);
