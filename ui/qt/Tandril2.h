#pragma once

#include "timer.h"

#include <QMainWindow>

class QAction;
class QChar;
class QMenuBar;
class TImage;

namespace Ui {
class TForm1;
}

// The main window: the drawing area, the menu bar with Start and About, and
// the 10 ms tick that steps and paints the scene.
class TForm1 : public QMainWindow {
public:
    // The size of the client area (below the menu bar) when not maximised.
    static constexpr QSize DesignedClientSize{819, 702};
    static constexpr int TickInterval = 10;   // ms
    static constexpr int StartupInterval = 1; // ms: shows the splash once the loop runs

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Components, as the layout names them.
    TImage* img = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QAction* Start1 = nullptr;
    QAction* About1 = nullptr;
    TTimer* tme = nullptr;
    TTimer* tme2 = nullptr;

    // Handlers.
    void btnClick();
    void Start1Click();
    void FormKeyPress(QChar Key);
    void tmeTimer();
    void About1Click();
    void tme2Timer();

    // The seven lines of the About box, joined by CR LF.
    static QString AboutText();
    static QString TooSmallText();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::TForm1* ui;
};

extern TForm1* Form1;
