#include "display_check.h"
#include "startup.h"
#include "toolkit_setup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Without a display server that answers the toolkit would abort the process.
    const TDisplayFound display = CheckDisplay(argc, argv);
    if (!display.found)
        return 1;
    PrepareToolkit(display.compositorDrawsFrames);
    QApplication Application(argc, argv);
    return RunTandril(Application);
}
