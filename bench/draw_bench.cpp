#include "image_pixels.h"
#include "raster_canvas.h"
#include "disc.h"
#include "draw_scene.h"
#include "present_backing_store.h"
#include "random.h"
#include "scene.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int W = 1920, H = 1080;

// A scene some ticks into its run, on a white full-HD surface whose owner
// only collects the changed rectangles, as the drawing area does.
struct Frame {
    Frame()
    {
        surface.fill(Qt::white);
        RandSeed(1);
        PlaceScene(W, H);
        for (int i = 0; i < 100; ++i)
            StepScene(W, H);
    }

    QImage surface{W, H, QImage::Format_RGB32};
    QRect changed;
    TRasterCanvas canvas{PixelsOf(surface),
                         [this](const TPixelRect& r) { changed |= QRect(r.Left, r.Top, r.Width, r.Height); }};
};

void BM_DrawScene(benchmark::State& state)
{
    Frame frame;
    for (auto _ : state) {
        DrawScene(frame.canvas);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawScene)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StepAndDrawScene(benchmark::State& state)
{
    Frame frame;
    for (auto _ : state) {
        StepScene(W, H);
        DrawScene(frame.canvas);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StepAndDrawScene)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

namespace {

// The changed rectangles of a tick converted into a 16-bit back buffer: what
// a frame costs on a 16-bit display beyond the drawing.
void BM_ConvertFrameToRGB16(benchmark::State& state)
{
    Frame frame;
    QRegion changed;
    TRasterCanvas canvas{PixelsOf(frame.surface),
                         [&](const TPixelRect& r) { changed += QRect(r.Left, r.Top, r.Width, r.Height); }};
    DrawScene(canvas);
    QImage target(W, H, QImage::Format_RGB16);
    target.fill(Qt::white);
    for (auto _ : state) {
        TBackingStorePresenter::CopyPicture(target, frame.surface, changed);
        benchmark::ClobberMemory();
    }
    qint64 pixels = 0;
    for (const QRect& r : changed)
        pixels += qint64(r.width()) * r.height();
    state.counters["pixels"] = double(pixels);
}
BENCHMARK(BM_ConvertFrameToRGB16)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
