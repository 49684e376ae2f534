#include "startup.h"

#include "CORVANE.h"
#include "Tandril2.h"
#include "fail.h"

#include <windows.h>

#include <memory>

int RunTandril()
{
    // The main window is created but not shown: the splash's timer shows it.
    // Its start-up timer begins to count now, and shows the splash.
    const auto mainWindow = std::make_unique<TForm1>();
    Form1 = mainWindow.get();
    const auto splash = std::make_unique<TForm3>(*mainWindow);
    Form3 = splash.get();

    MSG message{};
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (got < 0)
        FailWith(L"Reading the message queue");

    Form3 = nullptr;
    Form1 = nullptr;
    return int(message.wParam);
}
