#pragma once

#include "image.h"
#include "timer.h"

// The main window: the page itself below the splash, filling the browser's
// viewport as the maximised window fills the screen. It holds the menu bar
// with Start and About and the drawing area, and its 10 ms tick steps and
// paints the scene. Its parts are elements of the page (index.html), named
// by their ids, which are the components' names.
class TForm1 {
public:
    static constexpr char Caption[] = "Tandril"; // the document's title
    static constexpr char Element[] = "Form1";
    static constexpr char ClientArea[] = "client"; // below the menu bar
    // The drawing area as designed, before the first Start sizes it, in CSS
    // pixels (96 to the inch, as the layout was designed at).
    static constexpr int DesignedImageWidth = 817;
    static constexpr int DesignedImageHeight = 663;
    static constexpr unsigned TickInterval = 10;   // ms
    static constexpr unsigned StartupInterval = 1; // ms: shows the splash once the page runs
    static constexpr char CarriageReturn = '\r';

    // Made hidden; its start-up timer begins to count now.
    TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Components, as the layout names them.
    TImage img;
    static constexpr char MainMenu1[] = "MainMenu1"; // the menu bar and its entries
    static constexpr char Start1[] = "Start1";
    static constexpr char About1[] = "About1";
    TTimer tme{TickInterval, false, [this] { tmeTimer(); }};
    TTimer tme2{StartupInterval, true, [this] { tme2Timer(); }};

    // Shows the window, as large as the viewport whenever shown.
    void Show();
    bool Visible() const { return visible_; }

    // A character typed in the page: FormKeyPress gets it while the window
    // is shown and no message box is open over it.
    void KeyPress(char Key);

    // Handlers.
    void btnClick();
    void Start1Click();
    void FormKeyPress(char Key);
    void tmeTimer();
    void About1Click();
    void tme2Timer();

private:
    bool visible_ = false;
};

extern TForm1* Form1;
