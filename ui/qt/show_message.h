#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The plain message box: no icon, one OK button (Esc and the close box answer
// it too), a close box and no other button on its title bar, titled with the
// application's title, centred in the work area of
// the screen that holds `owner`. Built without showing, so tests can inspect it.
QMessageBox* MakeMessageBox(QWidget* owner, const QString& text,
                            QMessageBox::Icon icon = QMessageBox::NoIcon);

// Shows MakeMessageBox modally and returns when it is answered. The event
// loop keeps running meanwhile (timers tick), but `owner` takes no input; a
// window it blocks that gets the focus hands it back to the box, which comes
// back to the screen wherever the window system put it.
void ShowMessage(QWidget* owner, const QString& text,
                 QMessageBox::Icon icon = QMessageBox::NoIcon);
