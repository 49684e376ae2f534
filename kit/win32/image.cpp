#include "image.h"

#include "fail.h"
#include "window_class.h"

#include <algorithm>

namespace {

constexpr wchar_t ImageClass[] = L"TandrilImage";
constexpr int BitsPerPixel = 32;

} // namespace

TImage::TImage(HWND parent, int left, int top, int width, int height)
{
    RegisterWindowClass(ImageClass, OwnersWindowProc<TImage, &TImage::WindowProc>,
                        {.background = COLOR_BTNFACE, .cursor = IDC_ARROW});
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    handle_ = CreateWindowExW(0, ImageClass, nullptr, WS_CHILD | WS_VISIBLE, left, top, width, height, parent,
                              nullptr, instance, this);
    if (!handle_)
        FailWith(L"Creating the drawing area");
    // Whether creation already sent WM_SIZE is the system's affair.
    RECT client{};
    GetClientRect(handle_, &client);
    size_ = {client.right, client.bottom};
}

TImage::~TImage()
{
    canvas_.reset();
    if (memoryDc_) {
        SelectObject(memoryDc_, oldBitmap_);
        DeleteDC(memoryDc_);
    }
    if (bitmap_)
        DeleteObject(bitmap_);
    if (handle_)
        DestroyOwned(handle_);
}

TCanvas& TImage::Canvas()
{
    if (canvas_)
        return *canvas_;
    // A DIB section cannot be empty: a control of no size gets one pixel,
    // which it does not show.
    pictureWidth_ = std::max(Width(), 1);
    pictureHeight_ = std::max(Height(), 1);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pictureWidth_;
    info.bmiHeader.biHeight = -pictureHeight_; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = BitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_)
        FailWith(L"Making the picture");
    bits_ = static_cast<std::uint32_t*>(bits);
    memoryDc_ = CreateCompatibleDC(nullptr);
    if (!memoryDc_)
        FailWith(L"Making a device context for the picture");
    oldBitmap_ = SelectObject(memoryDc_, bitmap_);
    PatBlt(memoryDc_, 0, 0, pictureWidth_, pictureHeight_, WHITENESS);
    InvalidateRect(handle_, nullptr, FALSE);
    canvas_ = std::make_unique<TCanvas>(memoryDc_, [this](const RECT& pixels) {
        InvalidateRect(handle_, &pixels, FALSE);
    });
    return *canvas_;
}

TPictureView TImage::Picture() const
{
    if (!bits_)
        return {};
    GdiFlush();
    return {bits_, pictureWidth_, pictureHeight_};
}

void TImage::SetBounds(int left, int top, int width, int height)
{
    MoveWindow(handle_, left, top, width, height, TRUE);
}

void TImage::WmPaint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(handle_, &paint);
    RECT shown{};
    const RECT picture{0, 0, pictureWidth_, pictureHeight_};
    if (memoryDc_ && IntersectRect(&shown, &paint.rcPaint, &picture)) {
        BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, memoryDc_,
               shown.left, shown.top, SRCCOPY);
        ExcludeClipRect(dc, picture.left, picture.top, picture.right, picture.bottom);
    }
    FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(handle_, &paint);
}

LRESULT TImage::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        handle_ = window;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
        handle_ = nullptr; // with its parent, before this object goes
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SIZE:
        size_ = {LOWORD(lParam), HIWORD(lParam)};
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel: picture or background
    case WM_PAINT:
        WmPaint();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
