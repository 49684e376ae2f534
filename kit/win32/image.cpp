#include "image.h"

#include "dib_section.h"
#include "fail.h"
#include "pixels.h"
#include "window_class.h"

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <iterator>

namespace {

constexpr wchar_t ImageClass[] = L"TandrilImage";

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

TGdiCanvas& TImage::Canvas()
{
    if (canvas_)
        return *canvas_;
    // A DIB section cannot be empty: a control of no size gets one pixel,
    // which it does not show.
    pictureWidth_ = std::max(Width(), 1);
    pictureHeight_ = std::max(Height(), 1);
    const TDibSection dib = MakeDibSection(pictureWidth_, pictureHeight_);
    if (!dib.Bitmap) {
        wchar_t what[96];
        std::swprintf(what, std::size(what), L"Making a picture of %d \u00D7 %d pixels", pictureWidth_,
                      pictureHeight_);
        FailWith(what, dib.Error);
    }
    bitmap_ = dib.Bitmap;
    bits_ = dib.Bits;
    memoryDc_ = CreateCompatibleDC(nullptr);
    if (!memoryDc_)
        FailWith(L"Making a device context for the picture");
    oldBitmap_ = SelectObject(memoryDc_, bitmap_);
    PatBlt(memoryDc_, 0, 0, pictureWidth_, pictureHeight_, WHITENESS);
    Invalidate(nullptr);
    canvas_ = std::make_unique<TGdiCanvas>(memoryDc_, [this](const RECT& pixels) { Invalidate(&pixels); });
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
    if (handle_)
        MoveWindow(handle_, left, top, width, height, TRUE);
}

void TImage::SetArea(int width, int height)
{
    SetBounds(0, 0, width, height);
    // Its window gone, the control keeps the size it had, and so does the
    // scene's area.
    if (canvas_ && (Width() > pictureWidth_ || Height() > pictureHeight_))
        GrowPicture(std::max(Width(), pictureWidth_), std::max(Height(), pictureHeight_));
}

void TImage::GrowPicture(int width, int height)
{
    const TDibSection dib = MakeDibSection(width, height);
    if (!dib.Bitmap)
        return; // the picture as it was still works: the far part goes unseen
    // The new picture white, as a new picture is; GDI's pending work into
    // the old pixels; then those at its top-left.
    constexpr std::uint32_t White = 0x00FFFFFF;
    std::fill_n(dib.Bits, std::size_t(width) * std::size_t(height), White);
    GdiFlush();
    CopyPixels({bits_, pictureWidth_, pictureHeight_, pictureWidth_}, {dib.Bits, width, height, width});
    // The memory DC keeps the canvas's pen and brush; only its bitmap changes.
    SelectObject(memoryDc_, dib.Bitmap);
    DeleteObject(bitmap_);
    bitmap_ = dib.Bitmap;
    bits_ = dib.Bits;
    pictureWidth_ = width;
    pictureHeight_ = height;
    Invalidate(nullptr);
}

void TImage::Invalidate(const RECT* pixels)
{
    // Once the control's window is gone there is nothing to repaint: a null
    // window would have the system invalidate and redraw every window of
    // the desktop.
    if (handle_)
        InvalidateRect(handle_, pixels, FALSE);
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
