#include "Tandril2.h"

#include "CORVANE.h"
#include "app_texts.h"
#include "draw_scene.h"
#include "page.h"
#include "scene.h"
#include "show_message.h"

#include <cmath>

TForm1* Form1 = nullptr;

namespace {

int DevicePixels(int cssPixels) { return int(std::lround(cssPixels * PagePixelRatio())); }

} // namespace

TForm1::TForm1()
    : img("img", DevicePixels(DesignedImageWidth), DevicePixels(DesignedImageHeight))
{
}

void TForm1::Show()
{
    visible_ = true;
    PageShowElement(Element, true);
}

void TForm1::KeyPress(char Key)
{
    if (visible_ && !MessageOpen())
        FormKeyPress(Key);
}

void TForm1::btnClick()
{
    // The drawing area takes the whole client area. The scene is started for
    // that size before the area takes it: a Start the area cannot hold is
    // refused and leaves everything as it was, on screen too, and the area
    // keeps its size, since the running scene's edges follow it.
    const TDeviceSize client = PageElementSize(ClientArea);
    if (!StartScene(client.Width, client.Height)) {
        ShowMessage(TooSmallText(), TMessageIcon::Warning);
        return;
    }
    img.SetSize(client.Width, client.Height);
    tme.SetEnabled(true);
}

void TForm1::Start1Click() { btnClick(); }

void TForm1::FormKeyPress(char Key)
{
    if (Key == CarriageReturn)
        btnClick();
}

void TForm1::tmeTimer()
{
    StepScene(img.Width(), img.Height());
    DrawScene(img.Canvas());
}

void TForm1::About1Click() { ShowMessage(AboutText()); }

void TForm1::tme2Timer()
{
    // Should the page start late enough for the splash's own tick to come
    // first, the splash is over and is not shown again.
    if (Form3 && Form3->timer.Enabled())
        Form3->Show();
    tme2.SetEnabled(false);
}
