#include "display_check.h"
#include "startup.h"
#include "toolkit_setup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Without a desktop session the toolkit would abort the process.
    if (!CheckDisplay(argc, argv))
        return 1;
    PrepareToolkit();
    QApplication Application(argc, argv);
    return RunTandril(Application);
}
