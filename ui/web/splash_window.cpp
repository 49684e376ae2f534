#include "splash_window.h"

#include "page.h"

void TSplashWindow::Show()
{
    visible_ = true;
    PageShowElement(Element, true);
}

void TSplashWindow::Hide()
{
    visible_ = false;
    PageShowElement(Element, false);
}
