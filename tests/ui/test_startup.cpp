#include "CORVANE.h"
#include "Tandril2.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Step {
    QString what;
    qint64 ms;
};

// Records every show and hide of the two windows, with the time since start-up.
class WindowLog : public QObject {
public:
    WindowLog() { clock.start(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool show = event->type() == QEvent::Show;
        if ((show || event->type() == QEvent::Hide) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            const char* name = watched == Form1 ? "main" : watched == Form3 ? "splash" : nullptr;
            if (name)
                steps.push_back({QString("%1 %2").arg(name, show ? "shown" : "hidden"), clock.elapsed()});
        }
        return false;
    }

    std::string Names() const
    {
        QStringList names;
        for (const Step& s : steps)
            names << s.what;
        return names.join(", ").toStdString();
    }

    qint64 At(const QString& what) const
    {
        for (const Step& s : steps)
            if (s.what == what)
                return s.ms;
        return -1;
    }

    QElapsedTimer clock;
    std::vector<Step> steps;
};

// Runs the program's entry: `atStart` once the loop runs, `whenMainShown`
// once the main window is visible, which is then closed. Returns the exit status.
int RunUntilMainShows(WindowLog& log, const std::function<void()>& atStart,
                      const std::function<void()>& whenMainShown)
{
    qApp->installEventFilter(&log);
    QTimer::singleShot(0, atStart);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (Form1 && Form1->isVisible()) {
            poll.stop();
            whenMainShown();
            Form1->close();
        }
    });
    poll.start(5);
    const int status = RunTandril(*qApp);
    qApp->removeEventFilter(&log);
    return status;
}

} // namespace

// Splash first, centred and alone; after about a second it hides and the
// maximised main window comes up; closing that ends the program with 0.
TEST(Startup, SplashThenMainWindowThenCleanExit)
{
    WindowLog log;
    QPoint splashPos;
    bool mainOnlyAfterSplash = false;
    const int status = RunUntilMainShows(
        log, [] {},
        [&] {
            splashPos = Form3->pos();
            mainOnlyAfterSplash = !Form3->isVisible();
            EXPECT_TRUE(Form1->windowState() & Qt::WindowMaximized);
            EXPECT_FALSE(Form3->timer.Enabled());
            EXPECT_FALSE(Form1->tme2.Enabled());
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(log.Names(), "splash shown, splash hidden, main shown, main hidden");
    EXPECT_TRUE(mainOnlyAfterSplash);
    // The splash's second counts from its creation, which is before the clock
    // here started; it never ends early.
    EXPECT_GE(log.At("splash hidden"), 990);
    EXPECT_LE(log.At("splash shown"), log.At("splash hidden"));
    EXPECT_EQ(splashPos, TForm3::CentredIn(QGuiApplication::primaryScreen()->availableGeometry()));
}

// Alt+F4 on the splash only hides it: the program goes on and the main window
// still comes up at the one-second mark.
TEST(Startup, ClosingTheSplashDoesNotEndTheProgram)
{
    WindowLog log;
    bool closedEarly = false;
    const int status = RunUntilMainShows(
        log,
        [&] {
            QTimer::singleShot(200, [&] {
                closedEarly = Form3 && Form3->isVisible();
                Form3->close();
            });
        },
        [] {});
    EXPECT_TRUE(closedEarly);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(log.Names(), "splash shown, splash hidden, main shown, main hidden");
    EXPECT_GE(log.At("main shown"), 990);
}

TEST(Splash, DeclaredLayout)
{
    TForm1 mainWindow;
    TForm3 splash(mainWindow);
    EXPECT_EQ(splash.windowTitle(), "Form3");
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.windowType(), Qt::SplashScreen);
    EXPECT_EQ(splash.size(), QSize(600, 600));
    EXPECT_EQ(splash.Image1->geometry(), QRect(0, 0, 600, 600));
    EXPECT_EQ(splash.Image1->alignment(), Qt::AlignCenter);
    EXPECT_EQ(splash.Image1->pixmap().size(), QSize(600, 600));
    EXPECT_EQ(splash.timer.interval(), 1000);
    EXPECT_TRUE(splash.timer.Enabled());
    EXPECT_FALSE(splash.testAttribute(Qt::WA_QuitOnClose));
    const QImage shot = splash.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::white));
}

TEST(Splash, CentredWithOffsetsTruncated)
{
    const std::pair<QRect, QPoint> cases[] = {
        {QRect(0, 0, 1920, 1040), QPoint(660, 220)},
        {QRect(0, 0, 1921, 1041), QPoint(660, 220)},
        {QRect(100, 30, 1820, 1050), QPoint(710, 255)},
        {QRect(0, 0, 599, 597), QPoint(0, -1)}, // -1/2 and -3/2 truncate towards zero
    };
    for (const auto& [area, expected] : cases)
        EXPECT_EQ(TForm3::CentredIn(area), expected) << area.width() << "x" << area.height();
}
