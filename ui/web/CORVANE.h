#pragma once

#include "timer.h"

// The borderless splash with the maker's logo: an element of the page
// (index.html) that is already shown at the page's first paint, before the
// program has loaded, so the logo comes up at once. Its one-shot timer,
// counted from the splash's making here, hides it and brings up the main
// window.
class TForm3 {
public:
    static constexpr char Caption[] = "Form3";
    static constexpr char Element[] = "Form3";
    static constexpr char Image1[] = "Image1"; // the splash picture, 600 x 600
    static constexpr unsigned SplashInterval = 1000; // ms

    TForm3() = default;
    TForm3(const TForm3&) = delete;
    TForm3& operator=(const TForm3&) = delete;

    TTimer timer{SplashInterval, true, [this] { timerTimer(); }};

    // Centred in the viewport by the page's layout.
    void Show();
    void Hide();
    bool Visible() const { return visible_; }

    void timerTimer();

private:
    bool visible_ = true; // by the page, from its first paint
};

extern TForm3* Form3;
