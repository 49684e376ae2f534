// The page's events, as its script (main.js) hands them to the windows:
// the menu entries' clicks and the characters typed.
#include "Tandril2.h"

#include <emscripten/emscripten.h>

extern "C" {

EMSCRIPTEN_KEEPALIVE void tandril_start1_click()
{
    if (Form1)
        Form1->Start1Click();
}

EMSCRIPTEN_KEEPALIVE void tandril_about1_click()
{
    if (Form1)
        Form1->About1Click();
}

EMSCRIPTEN_KEEPALIVE void tandril_key_press(int character)
{
    if (Form1)
        Form1->KeyPress(char32_t(character));
}

} // extern "C"
