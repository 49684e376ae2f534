// A window moved to a screen of another scale: run on the offscreen platform
// with two screens, the second at twice the first's device-pixel ratio
// (tests/two_screens.json); skipped elsewhere.
#include "present_backing_store.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Mode = TBackingStorePresenter::Mode;

// Pixels of `shown` that differ from what the picture holds at the same place.
int Differences(const QImage& shown, const QImage& picture)
{
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != (picture.pixel(x, y) & 0xFFFFFF) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ',' << y << " shows " << QColor(shown.pixel(x, y)).name().toStdString()
                              << ", the picture holds " << QColor(picture.pixel(x, y)).name().toStdString();
    return wrong;
}

} // namespace

// The back buffer in direct mode is the picture; a new ratio makes Qt hand
// out a new, blank buffer of another size. The trails must still show, one
// picture pixel to one device pixel, and later frames add to them.
TEST(AnotherScale, BackBufferStillShowsTheTrails)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens[0]->devicePixelRatio() != 1 || screens[1]->devicePixelRatio() != 2)
        GTEST_SKIP() << "needs two screens scaled 1 and 2 (QT_QPA_PLATFORM=offscreen:configfile=two_screens.json)";
    QWindow window(screens[0]);
    window.setSurfaceType(QSurface::RasterSurface);
    window.resize(100, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize pixels(100, 80);
    TBackingStorePresenter presenter(window, QSize(100, 80), pixels);
    ASSERT_EQ(presenter.CurrentMode(), Mode::Direct);

    const QRect all(QPoint(0, 0), pixels), first(5, 5, 20, 15), second(30, 22, 15, 12);
    QPainter(&presenter.Open()).fillRect(first, Qt::red);
    presenter.Present({&all, 1});

    window.setScreen(screens[1]);
    ASSERT_EQ(window.devicePixelRatio(), 2);
    QPainter(&presenter.Open()).fillRect(second, Qt::blue);
    presenter.Present({&second, 1});

    const QImage picture = presenter.Picture();
    ASSERT_EQ(picture.size(), pixels);
    EXPECT_EQ(picture.pixel(first.center()), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(second.center()), qRgb(0, 0, 255));
    // What the window's buffer holds now.
    // What the window's buffer holds now, from its top-left corner (the
    // offscreen platform hands out as many device pixels as the window has
    // logical ones).
    const QImage shown =
        screens[1]->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(shown.width(), 45);
    ASSERT_GE(shown.height(), 35);
    EXPECT_EQ(Differences(shown, picture.copy(shown.rect())), 0);
}
