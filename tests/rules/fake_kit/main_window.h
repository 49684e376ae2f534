#pragma once

#include "image.h"
#include "kit_contract.h"
#include "window_log.h"

#include <memory>
#include <string>
#include <vector>

// The main window with no window system: a client area of the size the
// test sets, the drawing area as designed, and the message boxes it was
// asked to show, each answered at once.
class TMainWindow : public TMainWindowEvents {
public:
    struct Message {
        std::string Text;
        TMessageIcon Icon;
    };

    TMainWindow() = default;
    virtual ~TMainWindow() = default;
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    const std::unique_ptr<TImage> img = std::make_unique<TImage>(817, 663);

    void Show() { WindowLog().push_back("main shown"); }
    TDeviceSize ClientSize() const { return Client; }
    void FitImageToClient() { img->SetSize(Client); }
    void ShowMessage(const std::string& text, TMessageIcon icon) { Messages.push_back({text, icon}); }

    TDeviceSize Client{1920, 1048};
    std::vector<Message> Messages;
};
