#include "image.h"

#include <QPalette>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>
#include <qpa/qplatformwindow.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace {

const QColor WindowColour(0x3a, 0x6e, 0xa5);

// The ratio these tests run at: QT_SCALE_FACTOR where ctest sets one.
qreal ExpectedRatio()
{
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

} // namespace

// A drawing area in a window of its own background colour.
class DrawingArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, WindowColour);
        window.setPalette(palette);
        window.resize(300, 200);
        img->setGeometry(0, 0, 101, 81);
        ASSERT_EQ(img->devicePixelRatioF(), ExpectedRatio());
        ratio = img->devicePixelRatioF();
    }

    int Pixels(int logical) const { return int(std::lround(logical * ratio)); }

    QWidget window;
    TImage* img = new TImage(&window);
    qreal ratio = 1;
};

TEST_F(DrawingArea, PictureIsMadeWhiteOnFirstCanvasRequestAndKeepsItsSize)
{
    EXPECT_FALSE(img->HasPicture());
    EXPECT_TRUE(img->Picture().isNull());
    EXPECT_EQ(img->Width(), Pixels(101));
    EXPECT_EQ(img->Height(), Pixels(81));

    TCanvas& canvas = img->Canvas();
    ASSERT_TRUE(img->HasPicture());
    const QImage& surface = img->Picture();
    EXPECT_EQ(surface.size(), QSize(Pixels(101), Pixels(81)));
    EXPECT_EQ(surface.devicePixelRatio(), ratio);
    QImage white(surface.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(surface, white);

    for (const QSize later : {QSize(250, 180), QSize(40, 30)}) {
        img->resize(later);
        EXPECT_EQ(img->Width(), Pixels(later.width()));
        EXPECT_EQ(img->Height(), Pixels(later.height()));
        EXPECT_EQ(&img->Canvas(), &canvas);
        EXPECT_EQ(img->Picture().size(), QSize(Pixels(101), Pixels(81)));
    }
}

// A Start in an area wider or taller than the picture grows the picture to
// cover it: its pixels stay where they were, the new part is white, the
// same canvas draws on all of it, and its window shows all of it where the
// area reaches. A smaller area leaves it as it is.
TEST_F(DrawingArea, AStartInALargerAreaGrowsThePictureKeepingItsPixels)
{
    const struct {
        const char* name;
        QSize area;
        bool grows;
    } starts[] = {{"wider and taller", QSize(250, 180), true},
                  {"taller only", QSize(60, 260), true},
                  {"smaller", QSize(40, 30), false},
                  {"the same again", QSize(250, 260), false},
                  {"wider only", QSize(330, 100), true}};
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TCanvas& canvas = img->Canvas();
    canvas.Brush.Color = RGBColor(200, 30, 60);
    canvas.Ellipse(2, 2, 60, 50);
    const QRgb far = qRgb(20, 140, 90);

    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        const QImage before = img->Picture().copy();
        img->SetArea(s.area);
        const QSize area(img->Width(), img->Height());
        const QImage after = img->Picture();
        ASSERT_EQ(after.size(), before.size().expandedTo(area));
        EXPECT_EQ(after.size() != before.size(), s.grows);
        EXPECT_EQ(&img->Canvas(), &canvas);
        int moved = 0, notWhite = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const QRgb pixel = after.pixel(x, y) & 0xFFFFFF;
                if (x < before.width() && y < before.height())
                    moved += pixel != (before.pixel(x, y) & 0xFFFFFF);
                else
                    notWhite += pixel != 0xFFFFFF;
            }
        EXPECT_EQ(moved, 0) << "pixels of the picture changed";
        EXPECT_EQ(notWhite, 0) << "the new part is not white";

        // The canvas reaches the area's far corner, and the screen shows it.
        const QRect dot(area.width() - 12, area.height() - 12, 10, 10);
        canvas.Brush.Color = RGBColor(qRed(far), qGreen(far), qBlue(far));
        canvas.Ellipse(dot.left(), dot.top(), dot.right() + 1, dot.bottom() + 1);
        EXPECT_EQ(img->Picture().pixel(dot.center()) & 0xFFFFFF, far & 0xFFFFFF);
        ASSERT_TRUE(QTest::qWaitFor([&] { return img->PendingRepaint().isEmpty(); }, 5000));
        const QList<QWindow*> shown = window.windowHandle()->findChildren<QWindow*>();
        ASSERT_EQ(shown.size(), 1);
        const QSize pictureLogical(qRound(after.width() / ratio), qRound(after.height() / ratio));
        EXPECT_EQ(shown.front()->size(), pictureLogical.boundedTo(s.area));
        // The offscreen platform's grab holds device pixels at a ratio of 1
        // only (one per logical pixel otherwise).
        if (ratio != 1)
            continue;
        const QImage screen = shown.front()->screen()->grabWindow(shown.front()->winId()).toImage();
        ASSERT_TRUE(screen.rect().contains(dot.center()));
        const QColor got = screen.pixelColor(dot.center());
        EXPECT_TRUE(std::abs(got.red() - qRed(far)) <= 2 && std::abs(got.green() - qGreen(far)) <= 2 &&
                    std::abs(got.blue() - qBlue(far)) <= 2)
            << "the screen shows " << got.name().toStdString() << " where the grown picture was drawn on";
    }
}

struct ShownArea {
    const char* name;
    bool picture;
    QSize later; // the drawing area's size once the picture exists
    QSize then = {}; // and again afterwards, where it changes twice
    friend std::ostream& operator<<(std::ostream& os, const ShownArea& a) { return os << a.name; }
};

class DrawingAreaDisplay : public DrawingArea, public ::testing::WithParamInterface<ShownArea> {};

// The picture is shown by a window of its own at the area's top-left, as
// large as the picture or the area, whichever is smaller (cut where the area
// is smaller), one picture pixel to one device pixel; everywhere else the
// area shows the window's colour.
TEST_P(DrawingAreaDisplay, ShowsPictureUnscaledAndWindowColourElsewhere)
{
    const ShownArea d = GetParam();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (d.picture) {
        img->Canvas().Ellipse(2, 2, 40, 30);
        QTest::qWait(20);
    }
    img->resize(d.later);
    QTest::qWait(20);
    const QSize last = d.then.isValid() ? d.then : d.later;
    if (d.then.isValid()) {
        img->resize(d.then);
        QTest::qWait(20);
    }

    const QList<QWindow*> shown = window.windowHandle()->findChildren<QWindow*>();
    QRect pictureShown; // in the area's logical pixels
    if (d.picture) {
        ASSERT_EQ(shown.size(), 1);
        QWindow* picture = shown.front();
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(picture->devicePixelRatio(), ratio);
        EXPECT_EQ(img->Picture().devicePixelRatio(), ratio);
        pictureShown = QRect(img->mapTo(&window, QPoint(0, 0)), picture->size());
        const QSize pictureLogical(qRound(Pixels(101) / ratio), qRound(Pixels(81) / ratio));
        EXPECT_EQ(pictureShown, QRect(QPoint(0, 0), pictureLogical.boundedTo(last)));
        EXPECT_EQ(img->Picture().size(), QSize(Pixels(101), Pixels(81)));
    } else {
        EXPECT_TRUE(shown.isEmpty());
    }

    // Everything of the area outside the picture shows the window's colour.
    const QImage grabbed = window.grab(QRect(QPoint(0, 0), last)).toImage();
    int wrong = 0;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x) {
            const QPoint logical(int(x / ratio), int(y / ratio));
            if (!pictureShown.contains(logical) && grabbed.pixelColor(x, y) != WindowColour && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ',' << y << " is not the window's colour";
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(DrawingArea, DrawingAreaDisplay,
    ::testing::Values(ShownArea{"NoPictureYet", false, QSize(101, 81)}, ShownArea{"SameSize", true, QSize(101, 81)},
                      ShownArea{"Grown", true, QSize(250, 180)}, ShownArea{"Shrunk", true, QSize(40, 30)},
                      ShownArea{"WiderButShorter", true, QSize(250, 30)},
                      ShownArea{"ShrunkThenGrown", true, QSize(40, 30), QSize(250, 180)},
                      ShownArea{"ShrunkThenTheSame", true, QSize(40, 30), QSize(101, 81)}),
    [](const auto& info) { return std::string(info.param.name); });

// A maximised window whose size in device pixels the ratio does not divide
// (the offscreen screen of these runs is chosen so): the drawing area's size
// is what the window shows of it, in device pixels, exactly, from its top to
// the window's edges. Rounding the logical size instead gives one more row or
// column than shows, which the scene would then reach into unseen (or a
// presenter cut off).
TEST(DrawingAreaMaximised, AreaIsExactlyWhatTheWindowShows)
{
    QWidget window;
    auto* img = new TImage(&window);
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMaximized(); }, 1000));
    const qreal ratio = img->devicePixelRatioF();
    ASSERT_EQ(ratio, ExpectedRatio());
    const QPlatformWindow* native = window.windowHandle()->handle();
    ASSERT_NE(native, nullptr);
    // The window's own scale, as against the one Qt puts on top of it.
    const qreal platform = native->devicePixelRatio();
    const QSize shown = native->geometry().size() * platform;
    constexpr int Top = 10;
    const int top = qRound(Top * ratio / platform) * int(platform);
    img->move(0, Top);
    img->SetArea(QSize(window.width(), window.height() - Top));
    EXPECT_EQ(img->Width(), shown.width()) << "window " << shown.width() << " x " << shown.height()
                                                << " device pixels, " << window.width() << " x " << window.height()
                                                << " logical";
    EXPECT_EQ(img->Height(), shown.height() - top);
    EXPECT_EQ(img->PixelsFor(QSize(window.width(), window.height() - Top)), QSize(img->Width(), img->Height()));
}

// Drawing only marks the changed rectangle (in logical pixels, rounded
// outward); it is sent to the screen when the event loop gets to it, never
// by the drawing itself.
TEST(DrawingAreaRepaint, MarksOnlyTheChangedRectangle)
{
    QWidget window;
    window.resize(300, 200);
    auto* img = new TImage(&window);
    img->setGeometry(0, 0, 200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const qreal ratio = img->devicePixelRatioF();
    ASSERT_EQ(ratio, ExpectedRatio());

    TCanvas& canvas = img->Canvas();
    EXPECT_EQ(img->PendingRepaint(), QRegion(img->rect())); // the new white picture
    ASSERT_TRUE(QTest::qWaitFor([&] { return img->PendingRepaint().isEmpty(); }, 1000));

    canvas.Ellipse(21, 31, 32, 42);
    const int left = int(std::floor(21 / ratio)), top = int(std::floor(31 / ratio));
    const int right = int(std::ceil(32 / ratio)), bottom = int(std::ceil(42 / ratio));
    EXPECT_EQ(img->PendingRepaint(), QRegion(left, top, right - left, bottom - top));
    ASSERT_TRUE(QTest::qWaitFor([&] { return img->PendingRepaint().isEmpty(); }, 1000));

    // A canvas asked for again keeps drawing on the same picture.
    TCanvas& again = img->Canvas();
    EXPECT_EQ(&again, &canvas);
    again.Brush.Color = RGBColor(1, 2, 3);
    again.Ellipse(100, 100, 103, 103);
    EXPECT_EQ(img->Picture().pixel(101, 101), qRgb(1, 2, 3));
}
