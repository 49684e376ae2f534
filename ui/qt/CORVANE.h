#pragma once

#include "timer.h"

#include <QWidget>

class QLabel;

namespace Ui {
class TForm3;
}

// The borderless splash with the maker's logo. Its one-shot timer, counted
// from creation, hides it and brings up the main window.
class TForm3 : public QWidget {
public:
    static constexpr QSize ClientSize{600, 600};
    static constexpr int SplashInterval = 1000; // ms

    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    QLabel* Image1 = nullptr;
    TTimer* timer = nullptr;

    void timerTimer();

    // Where the splash goes: centred in `area`, offsets truncated.
    static QPoint CentredIn(const QRect& area);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TForm3* ui;
    bool placed_ = false;
};

extern TForm3* Form3;
