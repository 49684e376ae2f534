#include "show_message.h"
#include "window_fixture.h"
#include "window_frame.h"

#include <QLabel>
#include <QMenuBar>
#include <QTest>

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
    QTRY_VERIFY(window->isMaximized());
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
    QTRY_VERIFY(window->isMaximized());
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
    QTRY_VERIFY(window->isMaximized());
    EXPECT_EQ(ButtonNames(*frame), "Minimise Restore Close");
    // Still at the window's top-right corner, now that the border has gone.
    EXPECT_EQ(frame->Button(TWindowFrame::TButton::Close)->geometry().right(), window->width() - 1 - 6);

    // A double-click on the title bar toggles it too.
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(window->width() / 2, T / 2));
    QTRY_VERIFY(!window->isMaximized());
    EXPECT_EQ(ButtonNames(*frame), "Minimise Maximise Close");

    QAbstractButton* close = frame->Button(TWindowFrame::TButton::Close);
    QTest::mouseClick(close, Qt::LeftButton, {}, Centre(*close));
    QTRY_VERIFY(!window->isVisible());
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
    QTRY_VERIFY(box->isVisible());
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
    QTRY_VERIFY(answered);
    EXPECT_FALSE(box->isVisible());
}
