#pragma once

#include <QWidget>

class QLabel;

namespace Ui {
class TForm3;
}

// The splash as Qt makes it, from its declared layout (CORVANE.ui): a
// borderless window of 600 x 600 showing the maker's logo. Its native
// window is made with it, so that the window system's own start-up (on
// Wayland, the loading of what draws its windows) is over before the
// splash's second begins to count.
class TSplashWindow : public QWidget {
public:
    static constexpr QSize ClientSize{600, 600};

    TSplashWindow();
    ~TSplashWindow() override;

    QLabel* Image1 = nullptr;

    // Centred in the primary screen's work area at its first showing.
    void Show() { show(); }
    // Hidden for good: its native window and the buffers behind it go too.
    void Hide();

    // Where the splash goes: centred in `area`, offsets truncated.
    static QPoint CentredIn(const QRect& area);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TForm3* ui;
    bool placed_ = false;
};
