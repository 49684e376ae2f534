#include "show_message.h"

#include "app_title.h"
#include "window_frame.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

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
    box->exec();
}
