#include "app_texts.h"
#include "app_title.h"
#include "show_message.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <cstring>

// The shared rule, lower-cased as Qt does beyond ASCII.
TEST(AppTitle, QtLowerCasesEveryLetterAfterTheFirst)
{
    EXPECT_EQ(DefaultTitle(QStringLiteral("/opt/\u00C9CLAT.BIN")), QStringLiteral("\u00C9clat"));
    EXPECT_EQ(DefaultTitle(QStringLiteral("/usr/bin/tandril")), QStringLiteral("tandril"));
}

TEST(MessageBox, PlainBoxWithOneOkAnsweredByEscape)
{
    std::unique_ptr<QMessageBox> box(MakeMessageBox(nullptr, "line one\r\nline two"));
    EXPECT_EQ(box->text(), "line one\r\nline two");
    EXPECT_EQ(box->windowTitle(), DefaultTitle(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Ok));
    EXPECT_TRUE(box->isModal());
}

// About shows the text modally; the ticks go on behind the box, the window
// takes no Start meanwhile, and Esc answers it.
TEST_F(MainWindowTest, AboutBoxIsModalAndTheAnimationRunsBehindIt)
{
    window->btnClick();
    const DiscTable atOpen = Discs;
    bool seen = false, blocked = false, ticked = false;
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        text = box->text();
        // Enter typed at the main window through the window system: a Start
        // would draw new radii, which ticks never change.
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QApplication::processEvents();
        blocked = std::memcmp(&atOpen[0].Radius, &Discs[0].Radius, sizeof(double)) == 0 &&
                  atOpen[25].Radius == Discs[25].Radius && atOpen[13].Radius == Discs[13].Radius;
        ticked = QTest::qWaitFor(
            [&] { return std::memcmp(atOpen.data(), Discs.data(), sizeof(DiscTable)) != 0; }, 5000);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    window->About1->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(text, QString::fromStdString(AboutText()));
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(ticked);
}

// The window system gives the focus to the window the box blocks (on Wayland
// after minimising the box alone): the box takes it back, so that it is never
// lost behind a window that takes no input.
TEST_F(MainWindowTest, AboutBoxTakesTheFocusBackFromTheWindowItBlocks)
{
    bool boxActive = false, handedBack = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxActive = QTest::qWaitForWindowActive(box);
        window->activateWindow();
        handedBack = QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == box->windowHandle(); }, 5000);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    window->About1->trigger();
    EXPECT_TRUE(boxActive);
    EXPECT_TRUE(handedBack);
}
