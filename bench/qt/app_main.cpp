// Tandril as shipped, plus what bench/app_bench.sh needs to measure it:
//  - a tick counter: every 250 ms "ticks <count> <milliseconds since start>
//    <median microseconds of a tick's own work in those 250 ms>" goes to
//    stdout (the work is stepping and drawing, timed from the tick's timer
//    event to its end; sending the frame comes after it);
//  - a fixed scene: every Start that takes effect is replaced, before its
//    first tick, by the scene one fixed seed gives on the same area, so the
//    drawing work is the same from run to run (random scenes differ in it by
//    some 14 %);
//  - --debug-present: logs which way the frames reach the screen (logging
//    category tandril.present at debug level, on stderr);
//  - --ticks N: the animation stops after N ticks, so that the picture can be
//    read back at a known frame (the end-to-end test compares displays so);
//  - --picture FILE: when --ticks stops the animation, the picture is written
//    to FILE (PNG), for comparison with what the screen shows;
//  - --start: starts the scene as Enter would, once the main window is shown
//    and has kept its size for a moment (a compositor without a seat takes
//    no keys);
//  - --restore: when --ticks stops the animation, the main window is
//    restored from maximised, as its title bar's button would (the Wayland
//    test then looks for the picture beyond the smaller window).
#include "Tandril2.h"
#include "display_check.h"
#include "fixed_scene.h"
#include "image.h"
#include "startup.h"
#include "toolkit_setup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The tick timer's own event arrives before its timeout signal runs the
// tick: there the fixed scene takes the place of a new Start's, and the
// tick's work is timed from it to the end of the tick.
class TickWatch : public QObject {
public:
    // Connected after the program's own tick handler, so runs after it.
    void TickDone() { scene_.AfterTick(double(tickClock_.nsecsElapsed()) / 1000); }

    double TakeMedianMicroseconds() { return scene_.TakeMedianMicroseconds(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer)
            return QObject::eventFilter(watched, event);
        tickClock_.start();
        // The area the Start sized, which the ticks step the scene in.
        if (scene_.Started() && !scene_.Place(Form1->img->PixelWidth(), Form1->img->PixelHeight())) {
            Form1->tme->SetEnabled(false);
            QCoreApplication::exit(EXIT_FAILURE);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFixedScene scene_;
    QElapsedTimer tickClock_;
};

struct BenchOptions {
    bool debugPresent = false;
    bool start = false;
    bool restore = false;
    long stopAfter = 0; // ticks; 0 runs on
    QString pictureFile;
};

// Written whole or not at all, so a reader never sees half a file.
void WritePicture(const QString& file)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !Form1->img->Picture().save(&out, "PNG") || !out.commit())
        std::fprintf(stderr, "the picture cannot be written to %s\n", qPrintable(file));
}

// Polled: the main window is shown and exposed, and its size has stood for
// this many polls.
constexpr int StartPollMs = 50;
constexpr int SteadyPolls = 4;

// Takes this build's own switches out of the arguments.
BenchOptions TakeOptions(int& argc, char* argv[])
{
    BenchOptions options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--debug-present")
            options.debugPresent = true;
        else if (arg == "--start")
            options.start = true;
        else if (arg == "--restore")
            options.restore = true;
        else if (arg == "--ticks" && i + 1 < argc)
            options.stopAfter = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--picture" && i + 1 < argc)
            options.pictureFile = QString::fromLocal8Bit(argv[++i]);
        else
            argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    const TDisplayFound display = CheckDisplay(argc, argv);
    if (!display.found)
        return 1;
    const BenchOptions options = TakeOptions(argc, argv);
    PrepareToolkit(display.compositorDrawsFrames);
    QApplication Application(argc, argv);
    // Before any window exists, so the choice made with the first one is logged.
    if (options.debugPresent)
        QLoggingCategory::setFilterRules(QStringLiteral("tandril.present.debug=true"));

    long ticks = 0;
    QElapsedTimer clock;
    clock.start();
    TickWatch tickWatch;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("ticks %ld %lld %.1f\n", ticks, static_cast<long long>(clock.elapsed()),
                    tickWatch.TakeMedianMicroseconds());
        std::fflush(stdout);
    });
    QTimer starter;
    QSize lastSize;
    int steady = 0;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        const QWindow* shown = Form1->isVisible() ? Form1->windowHandle() : nullptr;
        if (!shown || !shown->isExposed()) {
            steady = 0;
            return;
        }
        steady = Form1->size() == lastSize ? steady + 1 : 0;
        lastSize = Form1->size();
        if (steady >= SteadyPolls) {
            starter.stop();
            Form1->FormKeyPress(QLatin1Char('\r'));
        }
    });
    // Runs once the loop has started, when the windows exist and before any
    // Start can come.
    QTimer::singleShot(0, [&] {
        Form1->tme->installEventFilter(&tickWatch);
        QObject::connect(Form1->tme, &QTimer::timeout, [&] {
            tickWatch.TickDone();
            if (++ticks == options.stopAfter) {
                Form1->tme->SetEnabled(false);
                if (!options.pictureFile.isEmpty())
                    WritePicture(options.pictureFile);
                if (options.restore)
                    Form1->showNormal();
            }
        });
        report.start(250);
        if (options.start)
            starter.start(StartPollMs);
    });
    return RunTandril(Application);
}
