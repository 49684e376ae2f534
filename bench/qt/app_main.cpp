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
//    no keys).
#include "Tandril2.h"
#include "disc.h"
#include "display_check.h"
#include "image.h"
#include "random.h"
#include "scene.h"
#include "startup.h"
#include "toolkit_setup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t FixedSeed = 2017;

// Compared byte for byte, so that a NaN in the table still equals itself.
static_assert(sizeof(DiscTable) == DiscCount * 10 * sizeof(double), "the disc table is plain doubles");
bool SameScene(const DiscTable& a, const DiscTable& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Between two ticks only a Start changes the disc table (a refused one leaves
// it alone), whichever way it came (menu, Enter, a repeat). So the tick
// timer's own event, which arrives before its timeout signal runs the tick,
// tells a Start by the table no longer being what the last tick left. The
// seed then restarts the random source, which the ticks' colour draws use
// too, so the whole run repeats.
class FixedScene : public QObject {
public:
    FixedScene() { durations_.reserve(1000); }

    // Connected after the program's own tick handler, so runs after it.
    void TickDone()
    {
        lastTicked_ = Discs;
        if (durations_.size() < durations_.capacity())
            durations_.push_back(double(tickClock_.nsecsElapsed()) / 1000);
    }

    // The median duration of the ticks since the last call, in microseconds.
    double TakeMedianMicroseconds()
    {
        if (durations_.empty())
            return 0;
        const auto middle = durations_.begin() + durations_.size() / 2;
        std::nth_element(durations_.begin(), middle, durations_.end());
        const double median = *middle;
        durations_.clear();
        return median;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            tickClock_.start();
        if (event->type() != QEvent::Timer || SameScene(Discs, lastTicked_))
            return QObject::eventFilter(watched, event);
        RandSeed(FixedSeed);
        // The area the Start sized, which the ticks step the scene in.
        if (!PlaceScene(Form1->img->PixelWidth(), Form1->img->PixelHeight())) {
            std::fprintf(stderr, "the fixed scene does not fit a %d x %d area\n",
                         Form1->img->PixelWidth(), Form1->img->PixelHeight());
            Form1->tme->SetEnabled(false);
            QCoreApplication::exit(EXIT_FAILURE);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer tickClock_;
    std::vector<double> durations_;  // reserved once: none allocated per tick
    DiscTable lastTicked_{};  // all zero, as the table is before any Start
};

struct BenchOptions {
    bool debugPresent = false;
    bool start = false;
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
    if (!CheckDisplay(argc, argv))
        return 1;
    const BenchOptions options = TakeOptions(argc, argv);
    PrepareToolkit();
    QApplication Application(argc, argv);
    // Before any window exists, so the choice made with the first one is logged.
    if (options.debugPresent)
        QLoggingCategory::setFilterRules(QStringLiteral("tandril.present.debug=true"));

    long ticks = 0;
    QElapsedTimer clock;
    clock.start();
    FixedScene fixedScene;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("ticks %ld %lld %.1f\n", ticks, static_cast<long long>(clock.elapsed()),
                    fixedScene.TakeMedianMicroseconds());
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
        Form1->tme->installEventFilter(&fixedScene);
        QObject::connect(Form1->tme, &QTimer::timeout, [&] {
            fixedScene.TickDone();
            if (++ticks == options.stopAfter) {
                Form1->tme->SetEnabled(false);
                if (!options.pictureFile.isEmpty())
                    WritePicture(options.pictureFile);
            }
        });
        report.start(250);
        if (options.start)
            starter.start(StartPollMs);
    });
    return RunTandril(Application);
}
