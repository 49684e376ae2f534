#include "main_window.h"

#include "image.h"
#include "show_message.h"
#include "ui_Tandril2.h"
#include "window_frame.h"

#include <QCloseEvent>
#include <QKeyEvent>

TMainWindow::TMainWindow()
    : ui(new Ui::TForm1)
{
    ui->setupUi(this);
    img = ui->img;
    MainMenu1 = ui->MainMenu1;
    Start1 = ui->Start1;
    About1 = ui->About1;

    // The client area takes the button-face colour of the system palette.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    centralWidget()->setAutoFillBackground(true);

    // Designed client size when restored; maximised whenever shown.
    resize(DesignedClientSize.width(), DesignedClientSize.height() + MainMenu1->sizeHint().height());
    setWindowState(Qt::WindowMaximized);
    // Where the window system draws no frame, a frame of our own around it.
    FrameWindow(*this);

    connect(Start1, &QAction::triggered, this, [this] { Start1Click(); });
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });
}

TMainWindow::~TMainWindow() { delete ui; }

TDeviceSize TMainWindow::ClientSize() const
{
    const QSize pixels = img->PixelsFor(centralWidget()->size());
    return {pixels.width(), pixels.height()};
}

void TMainWindow::FitImageToClient() { img->SetArea(centralWidget()->size()); }

void TMainWindow::ShowMessage(const std::string& text, TMessageIcon icon)
{
    ::ShowMessage(this, QString::fromStdString(text),
                  icon == TMessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
}

void TMainWindow::keyPressEvent(QKeyEvent* event)
{
    // Acts on the character, whichever key produced it; repeats included.
    const QString text = event->text();
    if (text.size() == 1)
        FormKeyPress(text.front().unicode());
    else
        QMainWindow::keyPressEvent(event);
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        FormDestroy();
}
