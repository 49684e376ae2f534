#include "CORVANE.h"

#include "Tandril2.h"
#include "page.h"

TForm3* Form3 = nullptr;

void TForm3::Show()
{
    visible_ = true;
    PageShowElement(Element, true);
}

void TForm3::Hide()
{
    visible_ = false;
    PageShowElement(Element, false);
}

void TForm3::timerTimer()
{
    Hide();
    timer.SetEnabled(false);
    if (Form1)
        Form1->Show();
}
