#pragma once

#include "page.h"
#include "pixels.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The page as the web layer's tests see it, in place of the browser's
// (page.h): it records what the kit and the windows ask of the page, answers
// with what a test sets, and runs animation frames when asked for, as the
// browser would, on a clock the test moves. Its canvases take what is put on
// them, so a test can hold what the page shows against the picture.
struct TFakePage {
    struct Canvas {
        const std::uint32_t* pixels = nullptr; // the picture in wasm memory
        int width = 0;
        int height = 0;
        int shown = 0;                     // times a picture was shown here
        std::vector<std::uint32_t> screen; // what the canvas shows; starts white
        std::vector<TPixelRect> lastPut;   // the rectangles of the last put
        int puts = 0;                      // calls that put something
    };
    struct Dialog {
        std::string element, title, text;
        bool warning = false;
    };

    // Answers.
    double now = 0; // ms
    double pixelRatio = 1;
    std::map<std::string, TDeviceSize> elementSizes;

    // Records.
    bool framePending = false;
    int framesRun = 0;
    std::map<std::string, bool> shown;
    std::map<std::string, TDeviceSize> sized;
    std::map<std::string, Canvas> canvases;
    std::vector<Dialog> dialogs;

    // Back to a page that was just loaded, at this time.
    void Reset(double at = 0);

    // Moves the clock to `until`, running an animation frame at every
    // `frameInterval` on the way while one is asked for. Work in a frame may
    // move the clock on: the next frame comes at the first interval after it.
    void RunFrames(double until, double frameInterval = 1000.0 / 60);

    // Whether the canvas shows exactly its picture.
    bool ShowsPicture(const std::string& element) const;
};

TFakePage& FakePage();
