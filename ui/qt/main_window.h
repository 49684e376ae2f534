#pragma once

#include "kit_contract.h"

#include <QMainWindow>

#include <string>

class QAction;
class QMenuBar;
class TImage;

namespace Ui {
class TForm1;
}

// The main window as Qt makes it, from its declared layout (Tandril2.ui):
// the menu bar with Start and About, and the drawing area in the client
// area below it. The menu entries and every character typed in the window
// call the rules (TForm1, Tandril2.h).
class TMainWindow : public QMainWindow, public TMainWindowEvents {
public:
    // The size of the client area (below the menu bar) when not maximised.
    static constexpr QSize DesignedClientSize{819, 702};

    TMainWindow();
    ~TMainWindow() override;

    // Components, as the layout names them.
    TImage* img = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QAction* Start1 = nullptr;
    QAction* About1 = nullptr;

    // Maximised, as the layout wants it whenever shown.
    void Show() { show(); }
    TDeviceSize ClientSize() const;
    void FitImageToClient();
    void ShowMessage(const std::string& text, TMessageIcon icon);

    // Gives the menu bar the keyboard with its first entry selected, as F10
    // does; again, takes it back.
    void ToggleMenuKeyboard();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A restored window no larger than its screen's work area, so that its
    // edges and corners stay within reach.
    void FitRestoredToScreen();
    // FitRestoredToScreen once the window system has restored the window.
    void FitAfterRestore();

    Ui::TForm1* ui;
    // Restored: the size the window system gives back is checked against
    // the screen.
    bool fitOnResize_ = false;
    // The size the window system last gave the maximised window: the room
    // its screen has for windows.
    QSize maximisedSize_;
};
