#include "startup.h"

#include "CORVANE.h"
#include "Tandril2.h"

void RunTandril()
{
    // The main window is made but not shown: the splash's timer shows it.
    // Its start-up timer begins to count now, and shows the splash.
    static TForm1 mainWindow;
    Form1 = &mainWindow;
    static TForm3 splash(mainWindow);
    Form3 = &splash;
}
