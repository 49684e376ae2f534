#pragma once

#include "window_log.h"

// The splash with no window system: it only says when it is shown or hidden.
class TSplashWindow {
public:
    void Show() { WindowLog().push_back("splash shown"); }
    void Hide() { WindowLog().push_back("splash hidden"); }
};
