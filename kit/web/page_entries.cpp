// The page's calls into the kit, by page.js: each animation frame that
// PageRequestFrame asked for, with its timestamp.
#include "frame_loop.h"

#include <emscripten/emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE void tandril_frame(double now) { RunFrame(now); }
