#pragma once

#include "kit_contract.h"
#include "main_window.h"
#include "splash_window.h"
#include "timer.h"

// The borderless splash with the maker's logo. Its one-shot timer, counted
// from its making, hides it and brings up the main window it was made for.
// What its window system makes of it is TSplashWindow's; its rule is this,
// the same on every window system.
class TForm3 : public TSplashWindow {
public:
    static constexpr unsigned SplashInterval = 1000; // ms

    // Made hidden; its timer begins to count now.
    explicit TForm3(TMainWindow& mainWindow) : mainWindow_(mainWindow) {}

    TTimer timer{SplashInterval, true, [this] { timerTimer(); }};

    void timerTimer();

private:
    TMainWindow& mainWindow_;
};

static_assert(SplashWindowFace<TForm3>);

extern TForm3* Form3;
