#include "splash_window.h"

#include "ui_CORVANE.h"

#include <QGuiApplication>
#include <QScreen>

TSplashWindow::TSplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), ui(new Ui::TForm3)
{
    ui->setupUi(this);
    Image1 = ui->Image1;
    setFixedSize(ClientSize);
    // Closing the splash (Alt+F4) only hides it; the program goes on.
    setAttribute(Qt::WA_QuitOnClose, false);
    create();
}

TSplashWindow::~TSplashWindow() { delete ui; }

void TSplashWindow::Hide()
{
    hide();
    // Before the main window takes buffers of its own.
    destroy();
}

QPoint TSplashWindow::CentredIn(const QRect& area)
{
    // Integer division truncates towards zero, as the placement rule asks.
    return area.topLeft() + QPoint((area.width() - ClientSize.width()) / 2,
                                   (area.height() - ClientSize.height()) / 2);
}

void TSplashWindow::showEvent(QShowEvent* event)
{
    // Placed at its first showing, before the window is mapped.
    if (!placed_) {
        placed_ = true;
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            move(CentredIn(primary->availableGeometry()));
    }
    QWidget::showEvent(event);
}
