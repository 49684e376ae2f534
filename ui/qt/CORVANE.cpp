#include "CORVANE.h"

#include "Tandril2.h"
#include "ui_CORVANE.h"

#include <QGuiApplication>
#include <QScreen>

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ui(new Ui::TForm3)
{
    ui->setupUi(this);
    Image1 = ui->Image1;
    setFixedSize(ClientSize);
    // Closing the splash (Alt+F4) only hides it; the program goes on.
    setAttribute(Qt::WA_QuitOnClose, false);
    timer = new TTimer(SplashInterval, true, this);
    connect(timer, &QTimer::timeout, this, &TForm3::timerTimer);
}

TForm3::~TForm3() { delete ui; }

void TForm3::timerTimer()
{
    hide();
    timer->SetEnabled(false);
    // Hidden for good: its native window and the buffers behind it go now,
    // before the main window takes its own.
    destroy();
    if (Form1)
        Form1->show();
}

QPoint TForm3::CentredIn(const QRect& area)
{
    // Integer division truncates towards zero, as the placement rule asks.
    return area.topLeft() + QPoint((area.width() - ClientSize.width()) / 2,
                                   (area.height() - ClientSize.height()) / 2);
}

void TForm3::showEvent(QShowEvent* event)
{
    // Placed at its first showing, before the window is mapped.
    if (!placed_) {
        placed_ = true;
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            move(CentredIn(primary->availableGeometry()));
    }
    QWidget::showEvent(event);
}
