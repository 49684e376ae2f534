#include "dib_section.h"

TDibSection MakeDibSection(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    SetLastError(ERROR_SUCCESS);
    TDibSection dib;
    dib.Bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib.Bitmap) {
        dib.Error = GetLastError();
        if (dib.Error == ERROR_SUCCESS)
            dib.Error = ERROR_NOT_ENOUGH_MEMORY;
        return dib;
    }
    dib.Bits = static_cast<std::uint32_t*>(bits);
    return dib;
}
