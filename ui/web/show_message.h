#pragma once

#include "kit_contract.h"

#include <string>

// The page's modal message box (the <dialog> "message" of index.html): the
// text, one OK button, which Esc answers too, a warning sign if asked for,
// titled with the application's title. Nothing on a page can wait for an
// answer, so it returns at once: the page goes on, the timers' ticks among
// them, while the rest of the page takes no clicks and the main window no
// keys (MessageOpen) until the box is answered.
void ShowMessage(const std::string& text, TMessageIcon icon = TMessageIcon::None);

bool MessageOpen();

// The page reports the box answered.
extern "C" void tandril_message_closed();
