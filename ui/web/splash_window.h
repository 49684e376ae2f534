#pragma once

// The splash as the page makes it: an element of the page (index.html), the
// maker's logo, which the page shows as soon as its picture can be painted
// whole; the page starts the program only then, so the splash's second
// counts from there.
class TSplashWindow {
public:
    static constexpr char Caption[] = "Form3";
    static constexpr char Element[] = "Form3";
    static constexpr char Image1[] = "Image1"; // the splash picture, 600 x 600

    TSplashWindow() = default;
    TSplashWindow(const TSplashWindow&) = delete;
    TSplashWindow& operator=(const TSplashWindow&) = delete;

    // Centred in the viewport by the page's layout.
    void Show();
    void Hide();
    bool Visible() const { return visible_; }

private:
    bool visible_ = true; // by the page, before the program starts
};
