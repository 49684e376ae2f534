/*
 * Stands in for the browser in the web layer's tests. The Page functions write what they are asked
 * into one shared page object or answer from it, and a test reads the same object back. A
 * requested frame is only a flag until RunFrames reaches the next frame time and calls the frame
 * loop.
 */
#include "fake_page.h"

#include "frame_loop.h"

#include <algorithm>

TFakePage& FakePage()
{
    static TFakePage page;
    return page;
}

void TFakePage::Reset(double at) { *this = TFakePage{.now = at}; }

void TFakePage::RunFrames(double until, double frameInterval)
{
    // With 16 ms frames, work in the frame at 1016 that moves the clock to 1061 makes the next
    // frame 1064.
    for (double frame = now + frameInterval; frame <= until; frame += frameInterval) {
        now = frame;
        if (framePending) {
            // Cleared before the frame runs, so a request made during it stands for the next one.
            framePending = false;
            ++framesRun;
            RunFrame(frame);
        }
        // A frame whose work took longer than the interval delays the next
        // to the first one after that work.
        while (frame + frameInterval < now)
            frame += frameInterval;
    }
    // Work in the last frame may have moved the clock past `until`; it is not turned back.
    now = std::max(now, until);
}

bool TFakePage::ShowsPicture(const std::string& element) const
{
    const auto found = canvases.find(element);
    if (found == canvases.end())
        return false;
    const Canvas& canvas = found->second;
    return std::equal(canvas.screen.begin(), canvas.screen.end(), canvas.pixels);
}

double PageNow() { return FakePage().now; }

double PagePixelRatio() { return FakePage().pixelRatio; }

void PageRequestFrame() { FakePage().framePending = true; }

void PageShowElement(const char* element, bool shown) { FakePage().shown[element] = shown; }

TDeviceSize PageElementSize(const char* element) { return FakePage().elementSizes[element]; }

void PageSizeElement(const char* element, int width, int height) { FakePage().sized[element] = {width, height}; }

void PageShowPicture(const char* element, const std::uint32_t* pixels, int width, int height)
{
    TFakePage::Canvas& canvas = FakePage().canvases[element];
    canvas.pixels = pixels;
    canvas.width = width;
    canvas.height = height;
    // White rather than a copy of the picture, so ShowsPicture fails while something drawn has not
    // been put.
    canvas.screen.assign(std::size_t(width) * std::size_t(height), 0xFFFFFFFFu);
    ++canvas.shown;
}

void PagePutPicture(const char* element, const TPixelRect* rects, int count)
{
    TFakePage::Canvas& canvas = FakePage().canvases[element];
    canvas.lastPut.assign(rects, rects + count);
    ++canvas.puts;
    for (const TPixelRect& r : canvas.lastPut) {
        // As putImageData: what lies outside the canvas is not put.
        const int left = std::max(r.Left, 0), top = std::max(r.Top, 0);
        // A rectangle 100 wide at 600 on a canvas 640 wide is copied up to 640; one wholly outside
        // leaves the loops empty.
        const int right = std::min(r.Left + r.Width, canvas.width), bottom = std::min(r.Top + r.Height, canvas.height);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                canvas.screen[std::size_t(y) * std::size_t(canvas.width) + std::size_t(x)] =
                    canvas.pixels[std::size_t(y) * std::size_t(canvas.width) + std::size_t(x)];
    }
}

void PageShowDialog(const char* element, const char* title, const char* text, bool warning)
{
    FakePage().dialogs.push_back({element, title, text, warning});
}
