#include "app_texts.h"

#include "version.h"

std::string AboutText()
{
    return "Tandril v." TANDRIL_VERSION_STRING " \r\n"
           "\r\n"
           "Development: Corvane Development Team\r\n"
           "QA: Corvane Quality Assurance Team\r\n"
           "\r\n"
           "Copyright \u00A9 2017 Corvane. Released under the MIT License.\r\n"
           "https://corvane.example.com";
}

std::string TooSmallText()
{
    return "The window is too small for the animation.\r\n"
           "Please enlarge the window and press Start again.";
}
