#include "app_texts.h"
#include "image.h"
#include "scene.h"
#include "wait_until.h"
#include "window_fixture.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstring>
#include <numbers>

namespace {

bool Started() { return Discs[0].Radius != 0; }

bool SameTable(const DiscTable& a, const DiscTable& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(DiscTable)) == 0;
}

} // namespace

TEST_F(MainWindowTest, DeclaredLayout)
{
    EXPECT_EQ(window->windowTitle(), "Tandril");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->font().family(), "Tahoma");
    EXPECT_EQ(window->font().pointSize(), 8);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->palette().color(QPalette::Window),
              window->palette().color(QPalette::Button));
    EXPECT_EQ(window->img->geometry(), QRect(0, 0, 817, 663));
    EXPECT_FALSE(window->img->HasPicture());

    EXPECT_EQ(window->tme.interval(), 10);
    EXPECT_EQ(window->tme.timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(window->tme.Enabled());
    EXPECT_EQ(window->tme2.interval(), 1);

    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window->centralWidget()->size(), QSize(819, 702));
}

TEST_F(MainWindowTest, MenuBarHoldsExactlyStartAndAbout)
{
    const QList<QAction*> entries = window->MainMenu1->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], window->Start1);
    EXPECT_EQ(entries[1], window->About1);
    EXPECT_EQ(window->Start1->text(), "Start");
    EXPECT_EQ(window->About1->text(), "About");
    for (QAction* entry : entries)
        EXPECT_EQ(entry->menu(), nullptr);
    EXPECT_EQ(window->menuBar(), window->MainMenu1);
}

TEST_F(MainWindowTest, StartEntrySizesAreaStartsSceneAndTimer)
{
    window->Start1->trigger();
    EXPECT_TRUE(Started());
    EXPECT_TRUE(window->tme.Enabled());
    EXPECT_EQ(window->img->geometry(), QRect(QPoint(0, 0), window->centralWidget()->size()));
    for (const TDisc& d : Discs) {
        EXPECT_LE(d.X + d.Radius, window->img->Width());
        EXPECT_LE(d.Y + d.Radius, window->img->Height());
    }
}

TEST_F(MainWindowTest, AreaFollowsTheWindowOnlyAtStart)
{
    window->showNormal();
    window->resize(900, 700);
    QApplication::processEvents();
    window->btnClick();
    const QSize first = window->centralWidget()->size();
    EXPECT_EQ(window->img->size(), first);

    window->resize(1000, 760);
    QApplication::processEvents();
    EXPECT_EQ(window->img->size(), first); // resizing alone does not move the edges

    window->btnClick();
    EXPECT_EQ(window->img->size(), window->centralWidget()->size());
    EXPECT_NE(window->img->size(), first);
}

TEST_F(MainWindowTest, TickStepsAndPaints)
{
    window->btnClick();
    const DiscTable before = Discs;
    window->tmeTimer();
    EXPECT_FALSE(SameTable(before, Discs));
    ASSERT_TRUE(window->img->HasPicture());
    EXPECT_EQ(window->img->Picture().width(), window->img->Width());
    EXPECT_EQ(window->img->Picture().height(), window->img->Height());

    // The timer drives the ticks by itself.
    const DiscTable afterOne = Discs;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !SameTable(afterOne, Discs); }, 5000));
}

// The scene's area, in the picture's pixels, changes only at Start: not when
// the window moves to a screen of another scale. Run on two offscreen
// screens scaled 1 and 2 (tests/two_screens.json); skipped elsewhere.
TEST_F(MainWindowTest, AreaKeepsItsPixelsOnAnotherScale)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[0]->devicePixelRatio() != 1 || screens[1]->devicePixelRatio() != 2)
        GTEST_SKIP() << "needs two screens scaled 1 and 2 (QT_QPA_PLATFORM=offscreen:configfile=two_screens.json)";
    ASSERT_EQ(window->img->devicePixelRatioF(), 1);
    window->btnClick();
    window->tmeTimer();
    const int width = window->img->Width();
    const int height = window->img->Height();
    const QSize picture = window->img->Picture().size();

    window->windowHandle()->setScreen(screens[1]);
    QApplication::processEvents();
    ASSERT_EQ(window->img->devicePixelRatioF(), 2);
    EXPECT_EQ(window->img->Width(), width);
    EXPECT_EQ(window->img->Height(), height);

    // A disc touching the area's right edge, heading right, reflects off it
    // at the next tick; the others stand apart in a row, heading down.
    for (int i = 0; i < DiscCount; ++i)
        Discs[i] = TDisc{100.0 + 30 * i, 100, 1, std::numbers::pi / 2, 10, 10, 0, 0, 0, MarkNone};
    Discs[0].X = width - 10;
    Discs[0].Y = 300;
    Discs[0].Speed = 5;
    Discs[0].Angle = 0;
    window->tmeTimer();
    EXPECT_LT(Discs[0].X, width - 10) << "the disc went on past the area's edge";
    EXPECT_EQ(window->img->Picture().size(), picture);

    // A Start on this screen takes the area anew at its scale, twice as many
    // device pixels: the picture grows to cover it, keeping its pixels where
    // they were, so that the discs are seen wherever they go.
    const QImage before = window->img->Picture().copy();
    window->btnClick();
    EXPECT_EQ(window->img->Width(), window->img->PixelsFor(window->centralWidget()->width()));
    EXPECT_EQ(window->img->Width(), 2 * window->centralWidget()->width());
    for (const TDisc& d : Discs)
        EXPECT_LE(d.X + d.Radius, window->img->Width());
    const QImage grown = window->img->Picture();
    EXPECT_EQ(grown.size(), picture.expandedTo(QSize(window->img->Width(), window->img->Height())));
    EXPECT_GT(grown.width(), picture.width());
    int moved = 0, notWhite = 0;
    for (int y = 0; y < grown.height(); ++y)
        for (int x = 0; x < grown.width(); ++x) {
            const QRgb pixel = grown.pixel(x, y) & 0xFFFFFF;
            if (x < before.width() && y < before.height())
                moved += pixel != (before.pixel(x, y) & 0xFFFFFF);
            else
                notWhite += pixel != 0xFFFFFF;
        }
    EXPECT_EQ(moved, 0) << "the old picture did not stay as it was";
    EXPECT_EQ(notWhite, 0) << "the new part is not white";
    window->tmeTimer();
    EXPECT_EQ(window->img->Picture().size(), grown.size());
}

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    bool autoRepeat;
    bool starts;
};

class KeyPress : public MainWindowTest, public testing::WithParamInterface<KeyCase> {};

// The window acts on the carriage-return character, whatever key made it.
TEST_P(KeyPress, OnlyCarriageReturnStarts)
{
    const KeyCase c = GetParam();
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text), c.autoRepeat);
    QApplication::sendEvent(window.get(), &press);
    EXPECT_EQ(Started(), c.starts);
    EXPECT_EQ(window->tme.Enabled(), c.starts);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPress, testing::Values(
    KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, "\r", false, true},
    KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r", false, true},
    KeyCase{"CtrlM", Qt::Key_M, Qt::ControlModifier, "\r", false, true},
    KeyCase{"HeldReturnRepeats", Qt::Key_Return, Qt::NoModifier, "\r", true, true},
    KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, " ", false, false},
    KeyCase{"Letter", Qt::Key_S, Qt::NoModifier, "s", false, false},
    KeyCase{"LineFeed", Qt::Key_J, Qt::ControlModifier, "\n", false, false},
    KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", false, false},
    KeyCase{"ReturnWithoutText", Qt::Key_Return, Qt::NoModifier, "", false, false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, EveryEnterRestartsTheScene)
{
    QTest::keyClick(window->windowHandle(), Qt::Key_Return); // through the window system
    ASSERT_TRUE(Started());
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(Started());
    const DiscTable first = Discs;
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_FALSE(SameTable(first, Discs));
    EXPECT_TRUE(window->tme.Enabled());
}

// A client area that cannot hold the scene: the Start is refused with a
// message, and the running scene, its area, its picture and the timer stay.
// (The ticks go on meanwhile, so the scene is recognised by its radii, which
// only a Start changes.)
TEST_F(MainWindowTest, StartOnTinyAreaIsRefusedAndChangesNothing)
{
    window->btnClick();
    window->tmeTimer();
    const DiscTable scene = Discs;
    const QSize area = window->img->size();
    const QSize picture = window->img->Picture().size();

    window->showNormal();
    window->resize(110, 400);
    QApplication::processEvents();
    ASSERT_LT(window->centralWidget()->width(), 119);
    // What the screen shows of the picture: the window that carries it.
    const QList<QWindow*> shown = window->windowHandle()->findChildren<QWindow*>();
    ASSERT_EQ(shown.size(), 1);
    const QRect shownBefore = shown.front()->geometry();

    QString text;
    EXPECT_TRUE(WithModalBox([&] { window->Start1->trigger(); },
                             [&](QMessageBox& box) { text = box.text(); }));
    EXPECT_EQ(text, QString::fromStdString(TooSmallText()));
    for (int i = 0; i < DiscCount; ++i)
        EXPECT_EQ(Discs[i].Radius, scene[i].Radius) << i;
    EXPECT_EQ(window->img->size(), area);
    EXPECT_EQ(window->img->Picture().size(), picture);
    EXPECT_EQ(shown.front()->geometry(), shownBefore);
    EXPECT_TRUE(window->tme.Enabled());
}

namespace {

// How many pixels of the menu bar's `entry` are near its highlight colour.
int HighlightedPixels(QMenuBar& bar, QAction* entry)
{
    const QImage shot = bar.grab().toImage();
    const QColor highlight = bar.palette().color(QPalette::Active, QPalette::Highlight);
    const QRect area = bar.actionGeometry(entry) & QRect(QPoint(), shot.size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(shot.pixel(x, y));
            if (std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                    std::abs(c.blue() - highlight.blue()) < 60)
                ++count;
        }
    return count;
}

// A key through the window system; Alt held down carries its modifier, as
// keyboards report it.
void SystemKey(QWindow* window, QEvent::Type type, int key)
{
    const auto code = Qt::Key(key);
    if (type == QEvent::KeyPress)
        QTest::keyPress(window, code, code == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
    else
        QTest::keyRelease(window, code);
    QApplication::processEvents();
}

} // namespace

// From the keyboard, Alt or F10 gives the menu bar the keyboard with its
// first entry selected and drawn highlighted, the arrows move the highlight,
// Esc leaves; the captions stay as they are.
TEST_F(MainWindowTest, MenuBarFromTheKeyboardShowsTheSelectedEntry)
{
    window->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return window->isActiveWindow(); }));
    QWindow* handle = window->windowHandle();
    QMenuBar* bar = window->MainMenu1;
    struct Case {
        const char* keys;
        std::vector<int> presses;
        QAction* selected;
    };
    const Case cases[] = {
        {"F10", {Qt::Key_F10}, window->Start1},
        {"Alt", {Qt::Key_Alt}, window->Start1},
        {"Alt Right", {Qt::Key_Alt, Qt::Key_Right}, window->About1},
        {"F10 Right", {Qt::Key_F10, Qt::Key_Right}, window->About1},
        {"F10 Right Left", {Qt::Key_F10, Qt::Key_Right, Qt::Key_Left}, window->Start1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HighlightedPixels(*bar, window->Start1), 0) << c.keys;
        EXPECT_EQ(HighlightedPixels(*bar, window->About1), 0) << c.keys;
        for (const int key : c.presses) {
            SystemKey(handle, QEvent::KeyPress, key);
            SystemKey(handle, QEvent::KeyRelease, key);
        }
        EXPECT_EQ(bar->activeAction(), c.selected) << c.keys;
        QAction* other = c.selected == window->Start1 ? window->About1 : window->Start1;
        EXPECT_GT(HighlightedPixels(*bar, c.selected), 20) << c.keys << ": the selected entry is not highlighted";
        EXPECT_EQ(HighlightedPixels(*bar, other), 0) << c.keys;
        SystemKey(handle, QEvent::KeyPress, Qt::Key_Escape);
        SystemKey(handle, QEvent::KeyRelease, Qt::Key_Escape);
        EXPECT_EQ(bar->activeAction(), nullptr) << c.keys;
    }
    EXPECT_EQ(window->Start1->text(), "Start");
    EXPECT_EQ(window->About1->text(), "About");
    EXPECT_FALSE(Started());

    // F10 and Enter choose the entry: a Start.
    SystemKey(handle, QEvent::KeyPress, Qt::Key_F10);
    SystemKey(handle, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_TRUE(Started());
}
