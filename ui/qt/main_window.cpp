#include "main_window.h"

#include "image.h"
#include "show_message.h"
#include "ui_Tandril2.h"
#include "window_frame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionMenuItem>
#include <QTimer>

namespace {

// The menu bar's style: the application's, but the selected entry is drawn
// highlighted whenever the menu bar has the keyboard (after Alt or F10), not
// only while a menu of it is open, as styles such as Fusion do: these
// entries open no menus, and a keyboard user would not see where they are.
class TMenuBarStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item && widget && widget->hasFocus() && (item->state & State_Selected)) {
            QStyleOptionMenuItem selected = *item;
            selected.state |= State_Sunken;
            QProxyStyle::drawControl(element, &selected, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A restored window too large for the room it has is made this share of
// that room, so that it plainly is not maximised and its edges can be
// reached all round.
constexpr int RestoredSharePercent = 90;

} // namespace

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
    FitRestoredToScreen();

    auto* style = new TMenuBarStyle;
    style->setParent(MainMenu1);
    MainMenu1->setStyle(style);
    // F10 opens the menu bar, as in GNOME's and KDE's programs.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &TMainWindow::ToggleMenuKeyboard);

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

void TMainWindow::ToggleMenuKeyboard()
{
    if (MainMenu1->hasFocus() && MainMenu1->activeAction()) {
        MainMenu1->setActiveAction(nullptr);
        MainMenu1->clearFocus();
        return;
    }
    // The menu bar's own keys then move (Left, Right), choose (Enter) and
    // leave (Esc), as after Alt.
    MainMenu1->setFocus(Qt::MenuBarFocusReason);
    MainMenu1->setActiveAction(MainMenu1->actions().value(0));
}

void TMainWindow::FitRestoredToScreen()
{
    const QScreen* screen = this->screen();
    if (!screen || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const QRect area = screen->availableGeometry();
    // The window system's frame, where it draws one and it is known, around
    // the window's own size.
    const QRect outer = frameGeometry(), inner = geometry();
    const QSize frame(outer.width() - inner.width(), outer.height() - inner.height());
    QSize room = area.size() - frame;
    // Wayland tells a client nothing of the panels a desktop keeps (weston's,
    // GNOME Shell's top bar), and some compositors give a screen's size in
    // device pixels (mutter without fractional scaling); the size the
    // compositor gave the maximised window is the room it really has.
    if (wayland && maximisedSize_.isValid())
        room = room.boundedTo(maximisedSize_);
    QSize fitted = size();
    if (fitted.width() > room.width())
        fitted.setWidth(room.width() * RestoredSharePercent / 100);
    if (fitted.height() > room.height())
        fitted.setHeight(room.height() * RestoredSharePercent / 100);
    fitted = fitted.expandedTo(minimumSize());
    if (fitted != size())
        resize(fitted);
    // And wholly within the area where the program places windows itself
    // (on Wayland the compositor does, and a move asks nothing of it).
    if (isVisible() && !wayland) {
        QRect placed(outer.topLeft(), fitted + frame);
        placed.moveRight(qMin(placed.right(), area.right()));
        placed.moveBottom(qMin(placed.bottom(), area.bottom()));
        placed.moveLeft(qMax(placed.left(), area.left()));
        placed.moveTop(qMax(placed.top(), area.top()));
        if (placed.topLeft() != outer.topLeft())
            move(placed.topLeft());
    }
}

void TMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Restored from maximised, the window takes back its former size, which
    // may have been made on a larger screen. On Wayland the compositor keeps
    // the window maximised until it answers, and until then the window must
    // keep the size it was given; the answer brings the former size back
    // (a resize), after which the window may choose its own.
    if (event->type() == QEvent::WindowStateChange &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        fitOnResize_ = true;
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            FitRestoredToScreen();
    }
}

void TMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (windowState() & Qt::WindowMaximized)
        maximisedSize_ = size();
    // Once only, not to undo a size the user makes by hand.
    if (fitOnResize_ && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        fitOnResize_ = false;
        QTimer::singleShot(0, this, &TMainWindow::FitRestoredToScreen);
    }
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
