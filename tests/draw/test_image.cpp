#include "image.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPalette>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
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
    EXPECT_TRUE(img->Surface().isNull());
    EXPECT_EQ(img->PixelWidth(), Pixels(101));
    EXPECT_EQ(img->PixelHeight(), Pixels(81));

    TCanvas& canvas = img->Canvas();
    ASSERT_TRUE(img->HasPicture());
    const QImage& surface = img->Surface();
    EXPECT_EQ(surface.size(), QSize(Pixels(101), Pixels(81)));
    EXPECT_EQ(surface.devicePixelRatio(), ratio);
    QImage white(surface.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(surface, white);

    for (const QSize later : {QSize(250, 180), QSize(40, 30)}) {
        img->resize(later);
        EXPECT_EQ(img->PixelWidth(), Pixels(later.width()));
        EXPECT_EQ(img->PixelHeight(), Pixels(later.height()));
        EXPECT_EQ(&img->Canvas(), &canvas);
        EXPECT_EQ(img->Surface().size(), QSize(Pixels(101), Pixels(81)));
    }
}

struct ShownArea {
    const char* name;
    bool picture;
    QSize later; // the drawing area's size once the picture exists
    friend std::ostream& operator<<(std::ostream& os, const ShownArea& a) { return os << a.name; }
};

class DrawingAreaDisplay : public DrawingArea, public ::testing::WithParamInterface<ShownArea> {};

// The window as it is on screen (its backing store), after the picture was
// made and drawn on in steps while shown, and the area then resized: the
// picture at the area's top-left, one pixel to one device pixel, cut where the
// area is smaller; the window's colour everywhere else.
TEST_P(DrawingAreaDisplay, ShowsPictureUnscaledAndWindowColourElsewhere)
{
    const ShownArea d = GetParam();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (d.picture) {
        TCanvas& canvas = img->Canvas();
        QTest::qWait(20);
        // One-pixel dots show any scaling, smoothing or shift.
        for (int y = 0; y < 24; ++y)
            for (int x = y % 2; x < 24; x += 2)
                canvas.Ellipse(x, y, x + 1, y + 1);
        QTest::qWait(20);
        canvas.Brush.Color = RGBColor(250, 20, 90);
        canvas.Ellipse(30, 12, 150, 140);
        canvas.Brush.Color = RGBColor(20, 200, 60);
        canvas.Ellipse(Pixels(101) - 30, Pixels(81) - 25, Pixels(101) + 30, Pixels(81) + 25);
        QTest::qWait(20);
    }
    img->resize(d.later);
    QTest::qWait(20);

    // As left by those partial repaints, then as a repaint of everything
    // (an expose) leaves it, over junk, so every pixel must be painted. The
    // backing store's image is looked up afresh each time: at other ratios
    // than 1 it is a wrapper that each paint replaces.
    auto onScreen = [&] {
        QPaintDevice* const device = window.backingStore()->paintDevice();
        return device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    };
    for (const bool fullRepaint : {false, true}) {
        SCOPED_TRACE(fullRepaint ? "after a full repaint" : "after partial repaints");
        if (fullRepaint) {
            ASSERT_TRUE(onScreen());
            onScreen()->fill(Qt::magenta);
            window.update();
            img->update();
            QTest::qWait(20);
        }
        ASSERT_TRUE(onScreen());
        const QImage shown = onScreen()->convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), QSize(Pixels(300), Pixels(200)));
        const QRect area(0, 0, Pixels(d.later.width()), Pixels(d.later.height()));
        const QRect picture = area & img->Surface().rect();
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb want = picture.contains(x, y) ? img->Surface().pixel(x, y) : WindowColour.rgb();
                if (shown.pixel(x, y) != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ',' << y << " shows " << std::hex << shown.pixel(x, y)
                                  << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(DrawingArea, DrawingAreaDisplay,
    ::testing::Values(ShownArea{"NoPictureYet", false, QSize(101, 81)}, ShownArea{"SameSize", true, QSize(101, 81)},
                      ShownArea{"Grown", true, QSize(250, 180)}, ShownArea{"Shrunk", true, QSize(40, 30)},
                      ShownArea{"WiderButShorter", true, QSize(250, 30)}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

class PaintRecordingImage : public TImage {
public:
    using TImage::TImage;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted += event->region();
        TImage::paintEvent(event);
    }
};

// Lets the event loop run until something was painted (or a second has
// passed), and a little longer for any paint still due.
void WaitForPaint(const PaintRecordingImage& img)
{
    for (int i = 0; i < 100 && img.painted.isEmpty(); ++i)
        QTest::qWait(10);
    QTest::qWait(10);
}

} // namespace

// Drawing only marks the changed rectangle (in logical pixels, rounded
// outward); the repaint comes from the event loop, not from the drawing.
TEST(DrawingAreaRepaint, MarksOnlyTheChangedRectangle)
{
    QWidget window;
    window.resize(300, 200);
    auto* img = new PaintRecordingImage(&window);
    img->setGeometry(0, 0, 200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const qreal ratio = img->devicePixelRatioF();
    ASSERT_EQ(ratio, ExpectedRatio());

    img->painted = {};
    TCanvas& canvas = img->Canvas();
    WaitForPaint(*img);
    EXPECT_EQ(img->painted, QRegion(img->rect())); // the new white picture

    img->painted = {};
    canvas.Ellipse(21, 31, 32, 42);
    EXPECT_TRUE(img->painted.isEmpty());
    WaitForPaint(*img);
    const int left = int(std::floor(21 / ratio)), top = int(std::floor(31 / ratio));
    const int right = int(std::ceil(32 / ratio)), bottom = int(std::ceil(42 / ratio));
    EXPECT_EQ(img->painted, QRegion(left, top, right - left, bottom - top));

    img->painted = {};
    QTest::qWait(50);
    EXPECT_TRUE(img->painted.isEmpty());
}
