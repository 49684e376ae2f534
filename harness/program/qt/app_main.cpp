// Tandril as shipped, plus what the benchmarks and the checks need to
// measure it:
//  - a tick counter: every 250 ms "ticks <count> <milliseconds since start>
//    <median microseconds of a tick's own work in those 250 ms>" goes to
//    stdout (the work is stepping and drawing; sending the frame comes after
//    it);
//  - a fixed scene: every Start that takes effect is followed, before its
//    first tick, by the scene one fixed seed gives on the same area, so the
//    drawing work is the same from run to run (random scenes differ in it by
//    some 14 %) (tick_watch.h);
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
#include "image.h"
#include "startup.h"
#include "tick_watch.h"
#include "toolkit_setup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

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

    QElapsedTimer clock;
    clock.start();
    TTickWatch::THooks hooks;
    hooks.Stopped = [&] {
        if (!options.pictureFile.isEmpty())
            WritePicture(options.pictureFile);
        if (options.restore)
            Form1->showNormal();
    };
    hooks.Failed = [] { QCoreApplication::exit(EXIT_FAILURE); };
    TTickWatch tickWatch(options.stopAfter, hooks);
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("ticks %ld %lld %.1f\n", tickWatch.Ticks(), static_cast<long long>(clock.elapsed()),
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
            Form1->FormKeyPress(TForm1::CarriageReturn);
        }
    });
    // Runs once the loop has started, when the windows exist and before any
    // Start can come.
    QTimer::singleShot(0, [&] {
        tickWatch.Attach(*Form1);
        report.start(250);
        if (options.start)
            starter.start(StartPollMs);
    });
    return RunTandril(Application);
}
