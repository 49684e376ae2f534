// Tandril exactly as shipped, plus a tick counter for the app-level benchmark:
// every 250 ms it writes "ticks <count> <milliseconds since start>" to stdout.
#include "Tandril2.h"
#include "display_check.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (!CheckDisplay(argc, argv))
        return 1;
    QApplication Application(argc, argv);

    long ticks = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        std::printf("ticks %ld %lld\n", ticks, static_cast<long long>(clock.elapsed()));
        std::fflush(stdout);
    });
    // Runs once the loop has started, when the windows exist.
    QTimer::singleShot(0, [&] {
        QObject::connect(Form1->tme, &QTimer::timeout, [&] { ++ticks; });
        report.start(250);
    });
    return RunTandril(Application);
}
