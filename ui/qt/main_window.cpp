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
    // Where the window system draws no frame, a frame of our own around it.
    FrameWindow(*this);
    // The size the window system restores it to (X11's window managers keep
    // the size a window had when first shown maximised).
    FitRestoredToScreen();
    setWindowState(Qt::WindowMaximized);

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
    // (As large as the room, too: the frame the window system draws around a
    // restored window may not be known yet, and be larger than around a
    // maximised one.)
    QSize fitted = size();
    if (fitted.width() >= room.width())
        fitted.setWidth(room.width() * RestoredSharePercent / 100);
    if (fitted.height() >= room.height())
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
    // On Wayland the compositor restores a window to the size the window
    // had, which may have been made on a larger screen (and Qt's screens
    // there may be wrong: see FitRestoredToScreen), so it is checked once
    // the compositor has answered the restore: until then the window stays
    // maximised to the compositor and must keep the size it was given; the
    // answer is the resize that brings the former size back.
    if (event->type() == QEvent::WindowStateChange && QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        fitOnResize_ = true;
}

void TMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // (On Wayland the state comes before the size it goes with.)
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    if (windowState() & Qt::WindowMaximized)
        maximisedSize_ = size();
    else if (fitOnResize_)
        QTimer::singleShot(0, this, &TMainWindow::FitAfterRestore);
}

void TMainWindow::FitAfterRestore()
{
    // Once only, not to undo a size the user makes by hand; and not while
    // the window still has its maximised size, which the window system has
    // yet to take back.
    if (!fitOnResize_ || size() == maximisedSize_ ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    fitOnResize_ = false;
    FitRestoredToScreen();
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
