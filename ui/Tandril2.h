#pragma once

#include "image.h"
#include "kit_contract.h"
#include "main_window.h"
#include "timer.h"

#include <functional>

// The main window: the drawing area, the menu bar with Start and About, and
// the 10 ms tick that steps and paints the scene. What its window system
// makes of it (the window, the menu, the drawing area, the message box) is
// TMainWindow's; its rules are these, the same on every window system.
class TForm1 : public TMainWindow {
public:
    static constexpr unsigned TickInterval = 10;   // ms
    static constexpr unsigned StartupInterval = 1; // ms: shows the splash once the loop runs
    static constexpr char32_t CarriageReturn = U'\r';

    // Made hidden; its start-up timer begins to count now.
    TForm1() = default;

    // Components, as the layout names them (img is TMainWindow's).
    TTimer tme{TickInterval, false, [this] { tmeTimer(); }};
    TTimer tme2{StartupInterval, true, [this] { tme2Timer(); }};

    // Told of every Start that took effect, before its first tick: the
    // benchmark builds put their fixed scene in its place there.
    std::function<void()> OnStarted;

    // Handlers.
    void btnClick();
    void Start1Click() override;
    void FormKeyPress(char32_t Key) override;
    void tmeTimer();
    void About1Click() override;
    void tme2Timer();
    void FormDestroy() override;
};

static_assert(MainWindowFace<TForm1>);
static_assert(KitTimer<TTimer>);

extern TForm1* Form1;
