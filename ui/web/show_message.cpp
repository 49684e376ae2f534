#include "show_message.h"

#include "app_title.h"
#include "page.h"

#include <emscripten/emscripten.h>

namespace {
constexpr char MessageElement[] = "message";
bool messageOpen = false;
} // namespace

void ShowMessage(const std::string& text, TMessageIcon icon)
{
    messageOpen = true;
    PageShowDialog(MessageElement, ApplicationTitle().c_str(), text.c_str(), icon == TMessageIcon::Warning);
}

bool MessageOpen() { return messageOpen; }

extern "C" EMSCRIPTEN_KEEPALIVE void tandril_message_closed() { messageOpen = false; }
