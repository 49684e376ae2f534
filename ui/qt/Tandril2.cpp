#include "Tandril2.h"

#include "CORVANE.h"
#include "app_texts.h"
#include "draw_scene.h"
#include "image.h"
#include "scene.h"
#include "show_message.h"
#include "ui_Tandril2.h"

#include <QKeyEvent>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TForm1)
{
    ui->setupUi(this);
    img = ui->img;
    MainMenu1 = ui->MainMenu1;
    Start1 = ui->Start1;
    About1 = ui->About1;
    tme = new TTimer(TickInterval, false, this);
    tme2 = new TTimer(StartupInterval, true, this);

    // The client area takes the button-face colour of the system palette.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    centralWidget()->setAutoFillBackground(true);

    // Designed client size when restored; maximised whenever shown.
    resize(DesignedClientSize.width(),
           DesignedClientSize.height() + MainMenu1->sizeHint().height());
    setWindowState(Qt::WindowMaximized);

    connect(Start1, &QAction::triggered, this, &TForm1::Start1Click);
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(tme, &QTimer::timeout, this, &TForm1::tmeTimer);
    connect(tme2, &QTimer::timeout, this, &TForm1::tme2Timer);
}

TForm1::~TForm1() { delete ui; }

void TForm1::btnClick()
{
    // The drawing area takes the whole client area. The scene is started for
    // that size before the area takes it: a Start the area cannot hold is
    // refused and leaves everything as it was, on screen too, and the area
    // keeps its size, since the running scene's edges follow it.
    const QSize area = centralWidget()->size();
    const QSize pixels = img->PixelsFor(area);
    if (!StartScene(pixels.width(), pixels.height())) {
        ShowMessage(this, TooSmallText(), QMessageBox::Warning);
        return;
    }
    img->SetArea(area);
    tme->SetEnabled(true);
}

void TForm1::Start1Click() { btnClick(); }

void TForm1::FormKeyPress(QChar Key)
{
    if (Key == QLatin1Char('\r'))
        btnClick();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Acts on the character, whichever key produced it; repeats included.
    const QString text = event->text();
    if (text.size() == 1)
        FormKeyPress(text.front());
    else
        QMainWindow::keyPressEvent(event);
}

void TForm1::tmeTimer()
{
    StepScene(img->PixelWidth(), img->PixelHeight());
    DrawScene(img->Canvas());
}

void TForm1::About1Click() { ShowMessage(this, AboutText()); }

void TForm1::tme2Timer()
{
    // Should the loop start late enough for the splash's own tick to come
    // first, the splash is over and is not shown at all.
    if (Form3 && Form3->timer->Enabled())
        Form3->show();
    tme2->SetEnabled(false);
}

QString TForm1::AboutText() { return QString::fromStdString(::AboutText()); }

QString TForm1::TooSmallText() { return QString::fromStdString(::TooSmallText()); }
