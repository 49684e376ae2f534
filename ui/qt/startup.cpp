#include "startup.h"

#include "CORVANE.h"
#include "Tandril2.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int RunTandril(QApplication& Application)
{
    Application.setWindowIcon(QIcon(QStringLiteral(":/res/tandril.png")));
    // Lets the desktop match the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.corvane.Tandril"));

    // The main window is created but not shown: the splash's timer shows it.
    // Its start-up timer begins to count now, and shows the splash.
    const auto mainWindow = std::make_unique<TForm1>();
    Form1 = mainWindow.get();
    const auto splash = std::make_unique<TForm3>(*mainWindow);
    Form3 = splash.get();

    const int status = Application.exec();

    Form3 = nullptr;
    Form1 = nullptr;
    return status;
}
