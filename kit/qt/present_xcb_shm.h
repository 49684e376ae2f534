#pragma once

#include "presenter.h"

#include <QString>

#include <cstdint>

// What decides whether a picture can go to an X11 window through MIT-SHM as
// it is: 32-bit pixels, red, green and blue where the canvas writes them.
struct XcbShmFacts {
    bool shm = false;            // the server offers MIT-SHM
    int depth = 0;               // the window's depth
    int bitsPerPixel = 0;        // of ZPixmap images at that depth
    std::uint32_t redMask = 0;   // of the window's visual
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    bool hostByteOrder = false;  // the server takes images in our byte order
};

// Empty when the picture can go as it is; otherwise why not.
QString XcbShmRefusal(const XcbShmFacts& facts);

// Which memory the X server is to share: a memfd where the server (MIT-SHM
// 1.2) and a local connection allow it, else a System V segment; or a System
// V segment in any case.
enum class XcbShmMemory { Best, SystemV };

// The shared-memory path for an xcb window, or null (with the reason in the
// debug log) where the display does not allow it.
std::unique_ptr<TPresenter> MakeXcbShmPresenter(QWindow& window, QSize pixels,
                                                XcbShmMemory memory = XcbShmMemory::Best);
