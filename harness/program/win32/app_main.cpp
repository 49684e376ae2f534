// Tandril as shipped, plus what the benchmarks and the real-window tests
// need to measure it. A console program, so that its output reaches the
// terminal or pipe it was started from:
//  - a tick counter: every 250 ms "ticks <count> <milliseconds since start>
//    <median microseconds of a tick's own work in those 250 ms>" goes to
//    stdout (the work is stepping and drawing);
//  - a fixed scene: every Start that takes effect is followed, before its
//    first tick, by the scene one fixed seed gives on the same area, so the
//    drawing work is the same from run to run (tick_watch.h), and
//    "area <width> <height>" goes to stdout, so that the same frame can be
//    drawn elsewhere;
//  - --ticks N: the animation stops after N ticks, and "stopped <N>" goes to
//    stdout;
//  - --picture FILE: when the animation stops, the picture goes to FILE as a
//    binary PPM (P6, 8 bits a channel) before "stopped" is printed.
#include "Tandril2.h"
#include "image.h"
#include "startup.h"
#include "tick_watch.h"
#include "timer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr unsigned ReportInterval = 250; // ms
constexpr unsigned HookInterval = 1;     // ms: once the loop runs and the windows exist

using Clock = std::chrono::steady_clock;

struct BenchOptions {
    long stopAfter = 0; // ticks; 0 runs on
    std::wstring picture;
};

BenchOptions TakeOptions(int argc, wchar_t* argv[])
{
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--ticks") == 0 && i + 1 < argc)
            options.stopAfter = std::wcstol(argv[++i], nullptr, 10);
        else if (std::wcscmp(argv[i], L"--picture") == 0 && i + 1 < argc)
            options.picture = argv[++i];
        else
            std::fprintf(stderr, "unknown argument: %ls\n", argv[i]);
    }
    return options;
}

bool WritePpm(const std::wstring& path, const TPictureView& picture)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.Width, picture.Height);
    std::vector<unsigned char> row(std::size_t(picture.Width) * 3);
    bool written = true;
    for (int y = 0; y < picture.Height && written; ++y) {
        const std::uint32_t* pixel = picture.Pixels + std::size_t(y) * std::size_t(picture.Width);
        for (int x = 0; x < picture.Width; ++x) {
            row[3 * x] = (pixel[x] >> 16) & 255;
            row[3 * x + 1] = (pixel[x] >> 8) & 255;
            row[3 * x + 2] = pixel[x] & 255;
        }
        written = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    return std::fclose(file) == 0 && written;
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    const BenchOptions options = TakeOptions(argc, argv);
    TTickWatch::THooks hooks;
    hooks.Started = [](TDeviceSize area) {
        std::printf("area %d %d\n", area.Width, area.Height);
        std::fflush(stdout);
    };
    hooks.Stopped = [&] {
        if (!options.picture.empty() && !WritePpm(options.picture, Form1->img->Picture()))
            std::fprintf(stderr, "cannot write the picture to %ls\n", options.picture.c_str());
        std::printf("stopped %ld\n", options.stopAfter);
        std::fflush(stdout);
    };
    hooks.Failed = [] { PostQuitMessage(EXIT_FAILURE); };
    TTickWatch tickWatch(options.stopAfter, hooks);
    const auto started = std::chrono::steady_clock::now();
    TTimer report(ReportInterval, false, [&] {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::printf("ticks %ld %lld %.1f\n", tickWatch.Ticks(), static_cast<long long>(elapsed.count()),
                    tickWatch.TakeMedianMicroseconds());
        std::fflush(stdout);
    });
    // Runs once the loop has started, when the windows exist and before any
    // Start can come.
    TTimer hook(HookInterval, true);
    hook.OnTimer = [&] {
        hook.SetEnabled(false);
        tickWatch.Attach(*Form1);
        report.SetEnabled(true);
    };
    return RunTandril();
}
