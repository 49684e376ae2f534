#include "show_message.h"

#include "app_title.h"
#include "window_frame.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

QMessageBox* MakeMessageBox(QWidget* owner, const QString& text, QMessageBox::Icon icon)
{
    auto* box = new QMessageBox(icon, ApplicationTitle(), text, QMessageBox::Ok, owner);
    box->setWindowModality(Qt::ApplicationModal);
    box->setEscapeButton(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    // A close box alone on its title bar: minimised, the box would leave its
    // owner blocked with no way back.
    box->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    FrameWindow(*box);
    return box;
}

void ShowMessage(QWidget* owner, const QString& text, QMessageBox::Icon icon)
{
    const std::unique_ptr<QMessageBox> box(MakeMessageBox(owner, text, icon));
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        box->adjustSize();
        QRect frame(QPoint(), box->size());
        frame.moveCenter(screen->availableGeometry().center());
        box->move(frame.topLeft());
    }
    // On Wayland the compositor may minimise the box alone (GNOME's Super+H:
    // Qt cannot tell it there that the box is modal), and no one tells us.
    // The window it blocks then comes to the front taking no input, with
    // nothing on the screen to answer. So a window the box blocks that gets
    // the focus hands it on to the box; where the compositor refuses that (it
    // does for a minimised box without a fresh input event), the box is shown
    // anew, once until it has had the focus again. A loop of our own rather
    // than exec(), which hiding the box would end.
    QEventLoop answered;
    QObject::connect(box.get(), &QDialog::finished, &answered, &QEventLoop::quit);
    QTimer refused;
    refused.setSingleShot(true);
    refused.setInterval(500);
    bool renewable = true;
    const auto boxHasFocus = [&box] {
        for (const QWindow* w = QGuiApplication::focusWindow(); w; w = w->transientParent())
            if (w == box->windowHandle())
                return true; // the box itself, or a popup of its own
        return false;
    };
    const auto handOn = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, box.get(), [&](QWindow* focus) {
        if (boxHasFocus()) {
            renewable = true;
            refused.stop();
        } else if (focus && box->isVisible()) {
            box->activateWindow();
            refused.start();
        }
    });
    QObject::connect(&refused, &QTimer::timeout, box.get(), [&] {
        if (!renewable || boxHasFocus() || !box->isVisible())
            return;
        renewable = false;
        box->hide();
        box->show();
    });
    box->show();
    answered.exec();
    QObject::disconnect(handOn);
}
