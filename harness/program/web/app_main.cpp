// Tandril's page as shipped, plus what the benchmarks and the browser tests
// need to measure it, read by the page's script through the functions
// below (bench.js shows them as window.tandrilBench):
//  - a tick counter, and the median time of a tick's own work (stepping and
//    drawing; putting the frame comes after it);
//  - a fixed scene: every Start that takes effect is followed, before its
//    first tick, by the scene one fixed seed gives on the same area, so the
//    drawing work is the same from run to run and the same frame can be
//    drawn elsewhere (tick_watch.h);
//  - a stop after N ticks (bench_stop_after), and the picture's pixels.
#include "CORVANE.h"
#include "Tandril2.h"
#include "image.h"
#include "startup.h"
#include "tick_watch.h"

#include <emscripten/emscripten.h>

#include <cstdint>

namespace {

TTickWatch bench(0, {});

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void bench_stop_after(int ticks) { bench.StopAfter(ticks); }
EMSCRIPTEN_KEEPALIVE double bench_ticks() { return double(bench.Ticks()); }
EMSCRIPTEN_KEEPALIVE double bench_scenes() { return double(bench.Scenes()); }
EMSCRIPTEN_KEEPALIVE double bench_scene_ticks() { return double(bench.SceneTicks()); }
EMSCRIPTEN_KEEPALIVE int bench_stopped() { return bench.Stopped() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int bench_area_width() { return bench.Area().Width; }
EMSCRIPTEN_KEEPALIVE int bench_area_height() { return bench.Area().Height; }
EMSCRIPTEN_KEEPALIVE double bench_take_median_us() { return bench.TakeMedianMicroseconds(); }
EMSCRIPTEN_KEEPALIVE int bench_main_window_shown() { return Form1 && Form1->Visible() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int bench_splash_shown() { return Form3 && Form3->Visible() ? 1 : 0; }

// The picture as it stands: RGBA, rows from the top; null before the first tick.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* bench_picture() { return Form1 ? Form1->img->Picture().Bits : nullptr; }
EMSCRIPTEN_KEEPALIVE int bench_picture_width() { return Form1 ? Form1->img->Picture().Width : 0; }
EMSCRIPTEN_KEEPALIVE int bench_picture_height() { return Form1 ? Form1->img->Picture().Height : 0; }

} // extern "C"

int main()
{
    RunTandril();
    bench.Attach(*Form1);
    return 0;
}
