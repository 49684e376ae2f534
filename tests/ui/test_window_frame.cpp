#include "show_message.h"
#include "wait_until.h"
#include "window_fixture.h"
#include "window_frame.h"

#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

constexpr int B = TWindowFrame::BorderWidth;
constexpr int T = TWindowFrame::TitleHeight;

QString ButtonNames(const TWindowFrame& frame)
{
    QStringList names;
    for (const auto kind : {TWindowFrame::TButton::Minimise, TWindowFrame::TButton::Maximise,
                            TWindowFrame::TButton::Close})
        if (const QAbstractButton* button = frame.Button(kind); button && button->isVisibleTo(&frame))
            names << button->accessibleName();
    return names.join(' ');
}

QPoint Centre(const QWidget& widget) { return widget.rect().center(); }

std::vector<QAbstractButton*> Buttons(const TWindowFrame& frame)
{
    std::vector<QAbstractButton*> buttons;
    for (const auto kind : {TWindowFrame::TButton::Minimise, TWindowFrame::TButton::Maximise,
                            TWindowFrame::TButton::Close})
        if (QAbstractButton* button = frame.Button(kind); button && button->isVisibleTo(&frame))
            buttons.push_back(button);
    return buttons;
}

// The darkest grey within `area` of `shot`.
int Darkest(const QImage& shot, const QRect& area)
{
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

// The box of the pixels within `area` of `shot` darker than `below`.
QRect InkBox(const QImage& shot, const QRect& area, int below)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(shot.pixel(x, y)) < below)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Whether any pixel within `area` is plainly coloured (the icon; the frame's
// own marks are grey).
bool Coloured(const QImage& shot, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(shot.pixel(x, y)).hsvSaturation() > 80)
                return true;
    return false;
}

// Makes `window` the active window, or, with `active` false, another one.
void Activate(QWidget& window, QWidget& other, bool active)
{
    QWidget& target = active ? window : other;
    target.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return target.isActiveWindow(); }));
    QApplication::processEvents();
}

} // namespace

// The main window framed as the program frames it where the window system
// draws no frames, shown restored.
class FramedWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TForm1>();
        window->tme2.SetEnabled(false);
        frame = new TWindowFrame(*window);
        window->showNormal();
        QApplication::processEvents();
    }

    std::unique_ptr<TForm1> window;
    TWindowFrame* frame = nullptr;
};

// The frame lies around the client area, which keeps its designed size below
// the menu bar, and follows the window's state.

TEST_F(FramedWindowTest, ClientAreaLiesInsideTheFrameAtItsDesignedSize)
{
    EXPECT_EQ(window->centralWidget()->size(), TForm1::DesignedClientSize);
    EXPECT_EQ(window->MainMenu1->mapTo(window.get(), QPoint(0, 0)), QPoint(B, T));
    EXPECT_EQ(window->centralWidget()->mapTo(window.get(), QPoint(0, 0)),
              QPoint(B, T + window->MainMenu1->height()));
    EXPECT_EQ(window->size(), TForm1::DesignedClientSize + QSize(2 * B, T + B + window->MainMenu1->height()));

    // Maximised: the title bar stays, the borders go, the client area fills the rest.
    window->showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return window->isMaximized(); }));
    QApplication::processEvents();
    EXPECT_EQ(frame->FrameMargins(), QMargins(0, T, 0, 0));
    EXPECT_EQ(window->centralWidget()->mapTo(window.get(), QPoint(0, 0)), QPoint(0, T + window->MainMenu1->height()));
    EXPECT_EQ(window->centralWidget()->width(), window->width());
}

// Where a press resizes the window: its borders, both edges near a corner,
// never the client area or the title bar's middle; nowhere once maximised.
TEST_F(FramedWindowTest, BordersResizeWhileTheWindowIsRestored)
{
    const int r = window->width() - 1, b = window->height() - 1;
    struct Case {
        QPoint at;
        Qt::Edges edges;
    };
    const Case cases[] = {
        {{0, b / 2}, Qt::LeftEdge},
        {{r, b / 2}, Qt::RightEdge},
        {{r / 2, 0}, Qt::TopEdge},
        {{r / 2, b}, Qt::BottomEdge},
        {{0, 0}, Qt::LeftEdge | Qt::TopEdge},
        {{1, TWindowFrame::CornerReach - 1}, Qt::LeftEdge | Qt::TopEdge},
        {{TWindowFrame::CornerReach - 1, 1}, Qt::LeftEdge | Qt::TopEdge},
        {{r, 0}, Qt::RightEdge | Qt::TopEdge},
        {{0, b}, Qt::LeftEdge | Qt::BottomEdge},
        {{r - 2, b - TWindowFrame::CornerReach + 1}, Qt::RightEdge | Qt::BottomEdge},
        {{B, b / 2}, {}},
        {{r - B, b - B}, {}},
        {{r / 2, T / 2}, {}},
        {{r / 2, b / 2}, {}},
        {{r + 1, b / 2}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame->ResizeEdgesAt(c.at), c.edges) << c.at.x() << "," << c.at.y();
    EXPECT_TRUE(frame->MovesAt({r / 2, T / 2}));
    EXPECT_FALSE(frame->MovesAt({r / 2, 0}));
    EXPECT_FALSE(frame->MovesAt({r / 2, T + 1}));

    window->showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return window->isMaximized(); }));
    for (const Case& c : cases)
        EXPECT_EQ(frame->ResizeEdgesAt(c.at), Qt::Edges()) << c.at.x() << "," << c.at.y();
    EXPECT_TRUE(frame->MovesAt({0, 0}));
}

// The buttons act on the window, and maximise shows the state it would undo.
TEST_F(FramedWindowTest, ButtonsFollowAndChangeTheWindowsState)
{
    EXPECT_EQ(ButtonNames(*frame), "Minimise Maximise Close");
    QAbstractButton* maximise = frame->Button(TWindowFrame::TButton::Maximise);
    QTest::mouseClick(maximise, Qt::LeftButton, {}, Centre(*maximise));
    ASSERT_TRUE(WaitUntil([&] { return window->isMaximized(); }));
    EXPECT_EQ(ButtonNames(*frame), "Minimise Restore Close");
    // Still at the window's top-right corner, now that the border has gone.
    EXPECT_EQ(frame->Button(TWindowFrame::TButton::Close)->geometry().right(), window->width() - 1 - 6);

    // A double-click on the title bar toggles it too.
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(window->width() / 2, T / 2));
    ASSERT_TRUE(WaitUntil([&] { return !window->isMaximized(); }));
    EXPECT_EQ(ButtonNames(*frame), "Minimise Maximise Close");

    QAbstractButton* close = frame->Button(TWindowFrame::TButton::Close);
    QTest::mouseClick(close, Qt::LeftButton, {}, Centre(*close));
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
}

// An inactive window's bar is flat and its marks (title, glyphs) dimmed
// towards it, the title still readable at 3:1; the active one keeps its
// shaded bar and marks in the text colour.
TEST_F(FramedWindowTest, InactiveWindowLooksInactiveYetReadable)
{
    QWidget other;
    other.setGeometry(1200, 700, 200, 100);
    other.show();
    QAbstractButton* close = frame->Button(TWindowFrame::TButton::Close);
    struct Look {
        QColor bar;
        int title;
        int glyph;
    };
    const auto look = [&](bool active) {
        Activate(*window, other, active);
        const QImage shot = window->grab().toImage();
        const TWindowFrame::TTitleLayout layout = frame->TitleLayout();
        EXPECT_FALSE(layout.title.isEmpty());
        return Look{QColor(shot.pixel(B + 2, B + 1)), Darkest(shot, layout.title), Darkest(shot, close->geometry())};
    };
    const Look active = look(true);
    const Look inactive = look(false);
    EXPECT_GE(ContrastRatio(QColor(active.title, active.title, active.title), active.bar), 7.0);
    EXPECT_GE(ContrastRatio(QColor(inactive.title, inactive.title, inactive.title), inactive.bar), 3.0);
    EXPECT_GT(qGray(inactive.bar.rgb()), qGray(active.bar.rgb())) << "the inactive bar is not flattened";
    EXPECT_GE(inactive.title - active.title, 40) << "the inactive title is not dimmed";
    EXPECT_GE(inactive.glyph - active.glyph, 40) << "the inactive buttons are not dimmed";
    // Active again, as before.
    const Look again = look(true);
    EXPECT_EQ(again.bar, active.bar);
    EXPECT_EQ(again.glyph, active.glyph);
}

// The title bar's colours keep an inactive title readable whatever the
// palette: light, dark, and a low-contrast one.
TEST(TitleColours, InactiveTitleReadableOnAnyPalette)
{
    struct Case {
        const char* name;
        QColor window;
        QColor text;
    };
    const Case cases[] = {
        {"light", QColor(239, 239, 239), Qt::black},
        {"dark", QColor(53, 53, 53), Qt::white},
        {"grey on grey", QColor(200, 200, 200), QColor(60, 60, 60)},
    };
    for (const Case& c : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, c.window);
        palette.setColor(QPalette::WindowText, c.text);
        const TTitleColours active = TitleColours(palette, true);
        const TTitleColours inactive = TitleColours(palette, false);
        EXPECT_EQ(active.ink, c.text) << c.name;
        EXPECT_EQ(inactive.bar, c.window) << c.name;
        EXPECT_GE(ContrastRatio(inactive.ink, inactive.bar), MinimumInactiveContrast) << c.name;
        EXPECT_LT(ContrastRatio(inactive.ink, inactive.bar), ContrastRatio(active.ink, active.bar)) << c.name;
    }
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
}

// The title takes the desktop's font for titles, bold, in every window: the
// main window (whose own font is the form's small "Tahoma 8") and a message
// box draw the same title alike.
TEST(FramedTitle, SameDesktopFontInEveryWindow)
{
    // The offscreen platform's theme names no font for titles: the title
    // takes the desktop's font for programs, not Qt's 12-point stand-in.
    const QFont desktop = QApplication::font();
    EXPECT_EQ(TWindowFrame::TitleFont().family(), desktop.family());
    EXPECT_EQ(TWindowFrame::TitleFont().pointSizeF(), desktop.pointSizeF());
    EXPECT_TRUE(TWindowFrame::TitleFont().bold());

    TForm1 window;
    window.tme2.SetEnabled(false);
    auto* mainFrame = new TWindowFrame(window);
    window.showNormal();
    std::unique_ptr<QMessageBox> box(MakeMessageBox(nullptr, "a line long enough for the whole title"));
    box->setWindowTitle(window.windowTitle());
    auto* boxFrame = new TWindowFrame(*box);
    box->setWindowModality(Qt::NonModal);
    box->move(1000, 500);
    box->show();
    const auto ink = [&](QWidget& framed, TWindowFrame& frame) {
        Activate(framed, &framed == &window ? static_cast<QWidget&>(*box) : window, true);
        const QImage shot = framed.grab().toImage();
        const TWindowFrame::TTitleLayout layout = frame.TitleLayout();
        EXPECT_EQ(layout.text, window.windowTitle());
        const int bar = qGray(shot.pixel(B + 2, B + 1));
        return InkBox(shot, layout.title, bar - 80);
    };
    const QRect main = ink(window, *mainFrame);
    const QRect other = ink(*box, *boxFrame);
    ASSERT_FALSE(main.isEmpty());
    EXPECT_NEAR(main.width(), other.width(), 1);
    EXPECT_NEAR(main.height(), other.height(), 1);
    const QRect expected = QFontMetrics(TWindowFrame::TitleFont()).tightBoundingRect(window.windowTitle());
    EXPECT_NEAR(main.width(), expected.width(), 3);
    EXPECT_NEAR(main.height(), expected.height(), 2);
}

// However narrow the window is made, nothing on its title bar is drawn over
// anything else: the title is cut short, then goes, then the icon goes, and
// the window keeps the width that holds its buttons.
TEST_F(FramedWindowTest, NarrowWindowsPartsGiveWay)
{
    const int least = window->minimumWidth();
    EXPECT_GE(least, 2 * B + 6 + 3 * (TFrameButton::Size + 6));
    bool iconSeen = false, iconGone = false, titleCut = false;
    std::vector<int> widths{least, least + 10, 20};
    for (int width = 120; width <= 320; width += 8)
        widths.push_back(width);
    for (const int width : widths) {
        window->resize(width, 300);
        QApplication::processEvents();
        ASSERT_GE(window->width(), least);
        const QImage shot = window->grab().toImage();
        const TWindowFrame::TTitleLayout layout = frame->TitleLayout();
        const QRect bar(B, B, window->width() - 2 * B, T - B);
        std::vector<QRect> parts;
        for (const QAbstractButton* button : Buttons(*frame)) {
            parts.push_back(button->geometry());
            EXPECT_FALSE(Coloured(shot, button->geometry())) << "the icon under a button at width " << width;
        }
        if (!layout.icon.isEmpty())
            parts.push_back(layout.icon);
        if (!layout.title.isEmpty())
            parts.push_back(layout.title);
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(bar.contains(parts[i])) << "part " << i << " off the bar at width " << width;
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].intersects(parts[j])) << "parts " << i << ", " << j << " at width " << width;
        }
        if (!layout.title.isEmpty()) {
            EXPECT_LE(QFontMetrics(TWindowFrame::TitleFont()).horizontalAdvance(layout.text), layout.title.width());
        }
        iconSeen |= !layout.icon.isEmpty();
        iconGone |= layout.icon.isEmpty();
        titleCut |= !layout.text.isEmpty() && layout.text != window->windowTitle();
    }
    // The table reaches each stage.
    EXPECT_TRUE(iconSeen);
    EXPECT_TRUE(iconGone);
    EXPECT_TRUE(titleCut);
}

// The title bar's contents are centred on what lies below its top border:
// restored, below the border; maximised, where there is none, on the whole
// bar.
TEST_F(FramedWindowTest, TitleBarContentsCentredRestoredAndMaximised)
{
    struct Case {
        const char* state;
        bool maximised;
        int top; // of the band the contents are centred on
    };
    for (const Case& c : {Case{"restored", false, B}, Case{"maximised", true, 0}, Case{"restored again", false, B}}) {
        if (c.maximised)
            window->showMaximized();
        else
            window->showNormal();
        ASSERT_TRUE(WaitUntil([&] { return window->isMaximized() == c.maximised; })) << c.state;
        QApplication::processEvents();
        const int middle2 = c.top + T; // twice the band's middle
        for (const QAbstractButton* button : Buttons(*frame))
            EXPECT_NEAR(2 * button->y() + button->height(), middle2, 1) << c.state << " " << button->accessibleName().toStdString();
        const TWindowFrame::TTitleLayout layout = frame->TitleLayout();
        ASSERT_FALSE(layout.icon.isEmpty());
        EXPECT_NEAR(2 * layout.icon.y() + layout.icon.height(), middle2, 1) << c.state;
        EXPECT_NEAR(2 * layout.title.y() + layout.title.height(), middle2, 1) << c.state;
    }
}

// A right-click on the title bar asks the window system for its window menu
// there; elsewhere, or with another button, nothing is asked.
TEST_F(FramedWindowTest, RightClickOnTitleBarAsksForTheWindowMenu)
{
    std::vector<QPoint> asked;
    frame->ShowWindowMenu = [&](QPoint at) { asked.push_back(at); };
    QAbstractButton* close = frame->Button(TWindowFrame::TButton::Close);
    const QPoint title(window->width() / 2, T / 2);
    struct Case {
        const char* where;
        QPoint at;
        Qt::MouseButton button;
        bool asks;
    };
    const Case cases[] = {
        {"title bar", title, Qt::RightButton, true},
        {"title bar near the icon", QPoint(B + 3, T / 2), Qt::RightButton, true},
        {"title bar, left button", title, Qt::LeftButton, false},
        {"title bar, middle button", title, Qt::MiddleButton, false},
        {"close button", close->geometry().center(), Qt::RightButton, false},
        {"top border", QPoint(window->width() / 2, 0), Qt::RightButton, false},
    };
    for (const Case& c : cases) {
        asked.clear();
        QTest::mouseClick(frame, c.button, {}, c.at);
        QApplication::processEvents();
        if (c.asks) {
            ASSERT_EQ(asked.size(), 1u) << c.where;
            EXPECT_EQ(asked.front(), c.at) << c.where;
        } else {
            EXPECT_TRUE(asked.empty()) << c.where;
        }
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMaximized());
}

// On a screen smaller than the window as designed, restoring the window from
// maximised leaves it whole within the screen's work area, framed by the
// program or not. (Run on a 640 x 480 screen: ui/small_screen.json.)
TEST(SmallScreen, RestoredWindowFitsTheWorkArea)
{
    for (const bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "framed by the program" : "not framed by the program");
        TForm1 window;
        window.tme2.SetEnabled(false);
        if (framed)
            new TWindowFrame(window);
        const QRect area = window.screen()->availableGeometry();
        ASSERT_LT(area.height(), TForm1::DesignedClientSize.height()) << "needs a small screen";
        window.show();
        ASSERT_TRUE(WaitUntil([&] { return window.isMaximized(); }));
        window.showNormal();
        ASSERT_TRUE(WaitUntil([&] { return !window.isMaximized(); }));
        // Once the window system has given the former size back.
        const auto within = [&] { return area.contains(window.frameGeometry()); };
        EXPECT_TRUE(QTest::qWaitFor(within, 2000)) << (framed ? "framed " : "") << "window at "
            << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
        // Maximised again and restored, still within.
        window.showMaximized();
        ASSERT_TRUE(WaitUntil([&] { return window.isMaximized(); }));
        window.showNormal();
        ASSERT_TRUE(WaitUntil([&] { return !window.isMaximized(); }));
        EXPECT_TRUE(QTest::qWaitFor(within, 2000)) << (framed ? "framed, " : "") << "restored again";
    }
}

// A message box has a close box alone, which answers it, and its text and
// button lie whole inside its frame.
TEST(FramedMessageBox, CloseBoxAloneAnswersIt)
{
    std::unique_ptr<QMessageBox> box(MakeMessageBox(nullptr, "line one\r\nline two"));
    auto* frame = new TWindowFrame(*box);
    EXPECT_EQ(ButtonNames(*frame), "Close");
    bool answered = false;
    QObject::connect(box.get(), &QMessageBox::finished, [&] { answered = true; });
    box->show();
    ASSERT_TRUE(WaitUntil([&] { return box->isVisible(); }));
    EXPECT_EQ(box->contentsMargins(), QMargins(B, T, B, B));
    EXPECT_EQ(frame->ResizeEdgesAt({0, 0}), Qt::Edges());
    for (const QWidget* part : std::initializer_list<const QWidget*>{box->findChild<QLabel*>("qt_msgbox_label"),
                                                                    box->button(QMessageBox::Ok)}) {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(box->contentsRect().contains(QRect(part->mapTo(box.get(), QPoint(0, 0)), part->size())))
            << part->metaObject()->className();
    }
    QAbstractButton* close = frame->Button(TWindowFrame::TButton::Close);
    QTest::mouseClick(close, Qt::LeftButton, {}, Centre(*close));
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    EXPECT_FALSE(box->isVisible());
}
