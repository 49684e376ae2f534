#include "CORVANE.h"

TForm3* Form3 = nullptr;

void TForm3::timerTimer()
{
    Hide();
    timer.SetEnabled(false);
    mainWindow_.Show();
}
