#include "Tandril2.h"

#include "CORVANE.h"
#include "app_texts.h"
#include "draw_scene.h"
#include "scene.h"

TForm1* Form1 = nullptr;

void TForm1::btnClick()
{
    // The drawing area takes the whole client area. The scene is started for
    // that size before the area takes it: a Start the area cannot hold is
    // refused and leaves everything as it was, on screen too, and the area
    // keeps its size, since the running scene's edges follow it.
    const TDeviceSize client = ClientSize();
    if (!StartScene(client.Width, client.Height)) {
        ShowMessage(TooSmallText(), TMessageIcon::Warning);
        return;
    }
    FitImageToClient();
    tme.SetEnabled(true);
    if (OnStarted)
        OnStarted();
}

void TForm1::Start1Click() { btnClick(); }

void TForm1::FormKeyPress(char32_t Key)
{
    // The character, whichever key produced it; repeats included.
    if (Key == CarriageReturn)
        btnClick();
}

void TForm1::tmeTimer()
{
    StepScene(img->Width(), img->Height());
    DrawScene(img->Canvas());
}

void TForm1::About1Click() { ShowMessage(AboutText(), TMessageIcon::None); }

void TForm1::tme2Timer()
{
    // Should the loop start late enough for the splash's own tick to come
    // first, the splash is over and is not shown at all.
    if (Form3 && Form3->timer.Enabled())
        Form3->Show();
    tme2.SetEnabled(false);
}

void TForm1::FormDestroy()
{
    // Closing the main window ends the program: no tick may come after the
    // drawing area has gone.
    tme.SetEnabled(false);
    tme2.SetEnabled(false);
}
