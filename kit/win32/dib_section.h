#pragma once

#include <windows.h>

#include <cstdint>

// A 32-bit top-down DIB section (0x00RRGGBB, rows from the top), or why the
// system gave none.
struct TDibSection {
    HBITMAP Bitmap = nullptr;
    std::uint32_t* Bits = nullptr;
    DWORD Error = ERROR_SUCCESS; // never ERROR_SUCCESS when Bitmap is null
};

// CreateDIBSection does not reliably set the last error when it refuses a
// picture (one too large for the memory or for GDI sets none at all), so a
// failure that names no reason is reported as the lack of memory it is.
TDibSection MakeDibSection(int width, int height);
