#include "startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    Application.setWindowIcon(QIcon(QStringLiteral(":/res/tandril.png")));
    return RunTandril(Application);
}
