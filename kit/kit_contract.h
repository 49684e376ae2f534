#pragma once

// What every window system provides, and all that the drawing (draw/) and
// the windows' rules (ui/Tandril2.cpp, ui/CORVANE.cpp) know of it. A new
// window system starts here: its kit (kit/<system>/) provides the canvas,
// the picture control and the timer; its windows (ui/<system>/) provide
// TMainWindow and TSplashWindow, from which the windows of the rules
// derive. The concepts below are checked where the rules are compiled.

#include "tcolor.h"

#include <concepts>
#include <functional>
#include <string>

// The brush: solid; only its colour is ever changed.
struct TBrush {
    TColor Color = clWhite;
};

// The drawing surface's canvas. The pen is fixed: solid black, one pixel
// wide. Every change tells the picture control, which shows it at the next
// ordinary repaint.
class TCanvas {
public:
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Fills the ellipse inscribed in the rectangle (X1, Y1)-(X2, Y2) with the
    // brush and outlines it with the pen, as the platform's graphics interface
    // does: the right and bottom edges excluded, swapped corners put in order,
    // what falls outside the surface cut off.
    virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;

    TBrush Brush;

protected:
    TCanvas() = default;
    ~TCanvas() = default;
};

// A size in device pixels: the screen's own, one picture pixel each.
struct TDeviceSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TDeviceSize&, const TDeviceSize&) = default;
};

enum class TMessageIcon { None, Warning };

// TTimer: calls OnTimer every Interval milliseconds while Enabled, on the
// thread of the windows, between their events, while a message box is open
// too. Switching it on while it runs changes nothing (it keeps its phase).
// A tick never starts while the last still runs. Where ticks fall behind,
// the kits differ, each as its window system lets a timer keep the pace:
//  - on the desktop (Qt, Win32) ticks are not queued: the ticks that fall
//    due while one still runs, or while the thread is busy, come at most
//    once, late (Qt), or not at all (Win32, whose next tick keeps the beat),
//    and never in a burst; the event loop runs between any two ticks, so
//    input and repaints come in even when every tick is slow;
//  - on the page, ticks run only in its animation frames, which may come far
//    more slowly than the ticks (a busy machine, a slow phone: a few a
//    second), so each frame runs every tick due since the last, one after
//    another with nothing between them; a timer that dropped them would run
//    the animation at the frames' rate. A frame spends at most 40 ms on ticks
//    and drops the rest, and after a stall (a hidden tab) only one overdue
//    tick runs, so slow ticks slow the animation down there too, rather than
//    pushing every frame further behind (kit/web/frame_loop.h).
template <typename T>
concept KitTimer = std::constructible_from<T, unsigned, bool, std::function<void()>>
    && requires(T& timer, const T& constTimer, bool on) {
           { constTimer.Enabled() } -> std::same_as<bool>;
           timer.SetEnabled(on);
           { constTimer.Interval() } -> std::same_as<unsigned>;
           { timer.OnTimer } -> std::same_as<std::function<void()>&>;
       };

// TImage, the picture control: a drawing area of Width x Height device
// pixels (the scene's area), which change only when the window sets them at
// Start. Its picture is made on the first request for its canvas, white and
// as large as the area is then. When the window sets an area wider or taller
// than the picture, the picture grows to cover it (the larger of the two in
// each direction): what it holds stays where it is, the new part is white.
// Otherwise it is never cleared, shrunk or changed in size, so between two
// Starts it stays as it is. It is shown at the area's top-left corner, one
// picture pixel to one device pixel, cut where the area is smaller; the rest
// of the area shows the window's background.
template <typename T>
concept KitPictureControl = requires(T& image, const T& constImage) {
    { image.Canvas() } -> std::convertible_to<TCanvas&>;
    { constImage.HasPicture() } -> std::same_as<bool>;
    { constImage.Width() } -> std::same_as<int>;
    { constImage.Height() } -> std::same_as<int>;
};

// What the main window's events call: the rules' handlers, which TForm1
// gives and each window system's TMainWindow calls as the user acts. The
// window's end calls FormDestroy, before its drawing area goes.
class TMainWindowEvents {
public:
    virtual void Start1Click() = 0;
    virtual void About1Click() = 0;
    // Every character typed in the main window, key repeats included.
    virtual void FormKeyPress(char32_t Key) = 0;
    virtual void FormDestroy() = 0;

protected:
    ~TMainWindowEvents() = default;
};

// TMainWindow, the main window as its window system makes it: hidden when
// made; maximised whenever shown; its menu bar's Start and About, every
// character typed in it and its end call TMainWindowEvents. It holds the drawing area `img` in
// its client area, below the menu bar, and offers:
//   ClientSize()      the client area in device pixels;
//   FitImageToClient  the drawing area takes the whole client area;
//   ShowMessage       the message box: the text (UTF-8, lines joined by
//                     CR LF), one OK button, which Esc answers too, and on
//                     the desktop the box's close box, a warning sign if
//                     asked for, titled with the application's title,
//                     centred on the main window's screen (on the page, in
//                     the page); until it is answered the main window takes no
//                     input and the ticks go on behind it. On the desktop
//                     (Qt, Win32) it is modal and returns once answered, the
//                     ticks running in the box's own loop; a page cannot
//                     wait for an answer, so there it returns at once, the
//                     box still open, and the page's frames run the ticks.
//                     The rules show it last in a handler, so either way is
//                     the same to them.
template <typename T>
concept MainWindowFace = std::derived_from<T, TMainWindowEvents>
    && requires(T& window, const T& constWindow, const std::string& text) {
    { *window.img } -> KitPictureControl;
    window.Show();
    { constWindow.ClientSize() } -> std::same_as<TDeviceSize>;
    window.FitImageToClient();
    window.ShowMessage(text, TMessageIcon::None);
};

// TSplashWindow, the splash as its window system makes it: borderless,
// showing the maker's logo, hidden when made. Show() puts it in the middle
// of the screen at its first showing; closing it (Alt+F4) only hides it.
template <typename T>
concept SplashWindowFace = requires(T& window) {
    window.Show();
    window.Hide();
};
