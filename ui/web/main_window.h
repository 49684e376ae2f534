#pragma once

#include "image.h"
#include "kit_contract.h"

#include <memory>
#include <string>

// The main window as the page makes it: the page itself below the splash,
// filling the browser's viewport as the maximised window fills the screen.
// It holds the menu bar with Start and About and the drawing area. Its parts
// are elements of the page (index.html), named by their ids, which are the
// components' names. The page's events (page_events.cpp) call the rules
// (TForm1, Tandril2.h).
class TMainWindow : public TMainWindowEvents {
public:
    static constexpr char Caption[] = "Tandril"; // the document's title
    static constexpr char Element[] = "Form1";
    static constexpr char ClientArea[] = "client"; // below the menu bar
    // The drawing area as designed, before the first Start sizes it, in CSS
    // pixels (96 to the inch, as the layout was designed at).
    static constexpr int DesignedImageWidth = 817;
    static constexpr int DesignedImageHeight = 663;

    // Made hidden.
    TMainWindow();
    virtual ~TMainWindow() = default;
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Components, as the layout names them.
    const std::unique_ptr<TImage> img;
    static constexpr char MainMenu1[] = "MainMenu1"; // the menu bar and its entries
    static constexpr char Start1[] = "Start1";
    static constexpr char About1[] = "About1";

    // Shows the window, as large as the viewport whenever shown.
    void Show();
    bool Visible() const { return visible_; }
    TDeviceSize ClientSize() const;
    void FitImageToClient();
    void ShowMessage(const std::string& text, TMessageIcon icon);

    // A character typed in the page: FormKeyPress gets it while the window
    // is shown and no message box is open over it.
    void KeyPress(char32_t Key);

private:
    bool visible_ = false;
};
