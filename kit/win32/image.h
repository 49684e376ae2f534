#pragma once

#include "canvas.h"

#include <windows.h>

#include <cstdint>
#include <memory>

// The picture's pixels as they stand: 32 bits each (0x00RRGGBB), rows from
// the top, Width pixels to a row. Valid until the picture's owner goes.
struct TPictureView {
    const std::uint32_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
};

// A drawing area: a child window holding one persistent picture, a 32-bit
// top-down DIB section in a memory DC. The picture is made on the first
// request for its canvas, white and as large as the control is then, and is
// never cleared or shrunk afterwards; SetArea (Start) grows it to cover an
// area wider or taller than it, keeping its pixels. It is shown at the top-left
// corner, one picture pixel to one device pixel; the rest of the control
// shows the window's background (the button face). Every ellipse invalidates
// exactly its rectangle and the ordinary WM_PAINT copies what is invalid.
// Drawing after the window has gone (with its parent) is harmless: the
// picture takes it and nothing is repainted.
class TImage {
public:
    TImage(HWND parent, int left, int top, int width, int height);
    ~TImage();
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    HWND Handle() const { return handle_; }

    // The canvas on the picture; the first call makes the picture.
    TGdiCanvas& Canvas();
    bool HasPicture() const { return canvas_ != nullptr; }
    // The picture's pixels (empty before there is one), with GDI's pending
    // work flushed.
    TPictureView Picture() const;

    // The control's size in device pixels (the program is per-monitor DPI
    // aware, so window pixels are device pixels), as its last WM_SIZE gave it:
    // read at every tick without asking the system.
    int Width() const { return size_.cx; }
    int Height() const { return size_.cy; }
    void SetBounds(int left, int top, int width, int height);
    // The scene's area, set at Start: the control takes this size at its
    // parent's top-left, and the picture, if there is one, grows to cover
    // it where it is smaller (a new DIB section with the old pixels at its
    // top-left and white beyond them; the old one is released). Should the
    // system refuse the larger picture, the old one stays.
    void SetArea(int width, int height);

private:
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void WmPaint();
    // Asks for a repaint of the pixels (all when null) while the window exists.
    void Invalidate(const RECT* pixels);
    void GrowPicture(int width, int height);

    HWND handle_ = nullptr;
    HDC memoryDc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    SIZE size_{};
    std::unique_ptr<TGdiCanvas> canvas_;
};
