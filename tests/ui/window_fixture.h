#pragma once

#include "CORVANE.h"
#include "Tandril2.h"
#include "disc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh main window, shown as the program shows it, and an empty table.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Discs = DiscTable{};
        window = std::make_unique<TForm1>();
        Form1 = window.get();
        window->tme2.SetEnabled(false); // no splash in these tests
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        Form1 = nullptr;
        window.reset();
        QApplication::processEvents();
    }

    // Runs `act`, which is expected to open a modal message box; `inspect`
    // sees the box while it is open and then it is answered with OK. Returns
    // whether a box was seen.
    static bool WithModalBox(const std::function<void()>& act,
                             const std::function<void(QMessageBox&)>& inspect)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = true;
                inspect(*box);
                box->button(QMessageBox::Ok)->click();
            }
        });
        act();
        return seen;
    }

    std::unique_ptr<TForm1> window;
};
