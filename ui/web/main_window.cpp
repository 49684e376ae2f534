#include "main_window.h"

#include "page.h"
#include "show_message.h"

#include <cmath>

namespace {

int DevicePixels(int cssPixels) { return int(std::lround(cssPixels * PagePixelRatio())); }

} // namespace

TMainWindow::TMainWindow()
    : img(std::make_unique<TImage>("img", DevicePixels(DesignedImageWidth), DevicePixels(DesignedImageHeight)))
{
}

void TMainWindow::Show()
{
    visible_ = true;
    PageShowElement(Element, true);
}

TDeviceSize TMainWindow::ClientSize() const { return PageElementSize(ClientArea); }

void TMainWindow::FitImageToClient()
{
    const TDeviceSize client = ClientSize();
    img->SetSize(client.Width, client.Height);
}

void TMainWindow::ShowMessage(const std::string& text, TMessageIcon icon) { ::ShowMessage(text, icon); }

void TMainWindow::KeyPress(char32_t Key)
{
    if (visible_ && !MessageOpen())
        FormKeyPress(Key);
}
