#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

// Dispatches the thread's messages, as a message loop would, until `done`
// holds (true) or `limit` has passed (false). Asks `done` at least every
// 5 ms. A WM_QUIT is taken and noted in `quit`, when given.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::steady_clock::duration limit = std::chrono::seconds(10), bool* quit = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                if (quit)
                    *quit = true;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}
