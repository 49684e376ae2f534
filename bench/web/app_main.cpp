// Tandril's page as shipped, plus what the benchmarks and the browser tests
// need to measure it, read by the page's script through the functions
// below (bench.js shows them as window.tandrilBench):
//  - a tick counter, and the median time of a tick's own work (stepping and
//    drawing; putting the frame comes after it);
//  - a fixed scene: every Start that takes effect is replaced, before its
//    first tick, by the scene one fixed seed gives on the same area, so the
//    drawing work is the same from run to run and the same frame can be
//    drawn elsewhere;
//  - a stop after N ticks (bench_stop_after), and the picture's pixels.
#include "CORVANE.h"
#include "Tandril2.h"
#include "fixed_scene.h"
#include "image.h"
#include "page.h"
#include "startup.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <functional>

namespace {

// The program's tick, wrapped: the fixed scene before it, its timing and
// the count after it.
class Bench {
public:
    void Attach()
    {
        programTick_ = Form1->tme.OnTimer;
        Form1->tme.OnTimer = [this] { Tick(); };
    }

    long stopAfter = 0; // ticks; 0 runs on
    long ticks = 0;
    long scenes = 0;     // scenes started
    long sceneTicks = 0; // ticks of the present scene
    bool stopped = false;
    int areaWidth = 0;
    int areaHeight = 0;
    TFixedScene scene;

private:
    void Tick()
    {
        const double begun = PageNow();
        if (scene.Started() && !PlaceFixedScene())
            return;
        programTick_();
        scene.AfterTick((PageNow() - begun) * 1000);
        ++ticks;
        ++sceneTicks;
        if (ticks == stopAfter) {
            Form1->tme.SetEnabled(false);
            stopped = true;
        }
    }

    bool PlaceFixedScene()
    {
        // The area the Start sized, which the ticks step the scene in.
        const int width = Form1->img.Width();
        const int height = Form1->img.Height();
        if (!TFixedScene::Place(width, height)) {
            Form1->tme.SetEnabled(false);
            return false;
        }
        areaWidth = width;
        areaHeight = height;
        ++scenes;
        sceneTicks = 0;
        return true;
    }

    std::function<void()> programTick_;
};

Bench bench;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void bench_stop_after(int ticks) { bench.stopAfter = ticks; }
EMSCRIPTEN_KEEPALIVE double bench_ticks() { return double(bench.ticks); }
EMSCRIPTEN_KEEPALIVE double bench_scenes() { return double(bench.scenes); }
EMSCRIPTEN_KEEPALIVE double bench_scene_ticks() { return double(bench.sceneTicks); }
EMSCRIPTEN_KEEPALIVE int bench_stopped() { return bench.stopped ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int bench_area_width() { return bench.areaWidth; }
EMSCRIPTEN_KEEPALIVE int bench_area_height() { return bench.areaHeight; }
EMSCRIPTEN_KEEPALIVE double bench_take_median_us() { return bench.scene.TakeMedianMicroseconds(); }
EMSCRIPTEN_KEEPALIVE int bench_main_window_shown() { return Form1 && Form1->Visible() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int bench_splash_shown() { return Form3 && Form3->Visible() ? 1 : 0; }

// The picture as it stands: RGBA, rows from the top; null before the first tick.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* bench_picture() { return Form1 ? Form1->img.Picture().Bits : nullptr; }
EMSCRIPTEN_KEEPALIVE int bench_picture_width() { return Form1 ? Form1->img.Picture().Width : 0; }
EMSCRIPTEN_KEEPALIVE int bench_picture_height() { return Form1 ? Form1->img.Picture().Height : 0; }

} // extern "C"

int main()
{
    RunTandril();
    bench.Attach();
    return 0;
}
