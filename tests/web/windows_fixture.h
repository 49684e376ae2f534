#pragma once

#include "CORVANE.h"
#include "Tandril2.h"
#include "fake_page.h"
#include "show_message.h"

#include <gtest/gtest.h>

#include <memory>

// Both windows made as the program's entry makes them, on a fake page just
// loaded at time 0 with a client area of the given size.
class Windows : public testing::Test {
protected:
    void MakeWindows(int clientWidth = 1920, int clientHeight = 1048, double pixelRatio = 1)
    {
        FakePage().Reset();
        FakePage().pixelRatio = pixelRatio;
        FakePage().elementSizes[TForm1::ClientArea] = {clientWidth, clientHeight};
        tandril_message_closed();
        mainWindow_ = std::make_unique<TForm1>();
        Form1 = mainWindow_.get();
        splash_ = std::make_unique<TForm3>(*mainWindow_);
        Form3 = splash_.get();
    }

    void SetUp() override { MakeWindows(); }

    void TearDown() override
    {
        Form3 = nullptr;
        Form1 = nullptr;
    }

    // Past the splash: the main window is shown.
    void ShowMainWindow() { FakePage().RunFrames(FakePage().now + 1100); }

    void ResizeClientArea(int width, int height) { FakePage().elementSizes[TForm1::ClientArea] = {width, height}; }

private:
    std::unique_ptr<TForm1> mainWindow_;
    std::unique_ptr<TForm3> splash_;
};
