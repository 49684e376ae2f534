#pragma once

#include "kit_contract.h"
#include "pixels.h"

#include <cstdint>

// What the kit and the windows ask of the page they run in: its clock and
// animation frames, the elements that stand for windows and controls, the
// pictures shown on <canvas> elements and the modal dialogs. Elements are
// named by their id in the page. page.cpp hands every call to the page's
// script (page.js); the tests link a fake of their own instead.

// The page's clock, in milliseconds (performance.now()), the time base of
// the animation frames' timestamps.
double PageNow();

// Device pixels to one CSS pixel (devicePixelRatio).
double PagePixelRatio();

// Asks for one animation frame: RunFrame (frame_loop.h) runs in it. Any
// number of requests before it runs bring one frame.
void PageRequestFrame();

void PageShowElement(const char* element, bool shown);

// The size of an element's content box in device pixels.
TDeviceSize PageElementSize(const char* element);

// Gives an element a size in device pixels: its CSS size is that divided by
// the pixel ratio, kept so when the ratio changes.
void PageSizeElement(const char* element, int width, int height);

// Shows a picture of opaque RGBA pixels, rows from the top and Width pixels
// to a row, on a <canvas> inside the element, one picture pixel to one
// device pixel at any pixel ratio; the element's data-label, if it has one,
// is the canvas's accessible name, as an image's. The picture is white throughout when it
// is shown, and so is the canvas then; afterwards the canvas shows what
// PagePutPicture puts. The pixels stay where they are until the element's
// picture is shown again: a grown picture comes on a new canvas, in place of
// the old one.
void PageShowPicture(const char* element, const std::uint32_t* pixels, int width, int height);

// Puts the given rectangles of the element's picture on its canvas.
void PagePutPicture(const char* element, const TPixelRect* rects, int count);

// Opens the <dialog> element as a modal dialog with this title and text
// (UTF-8, lines joined by CR LF), marked as a warning or not. The page goes
// on while it is open; the page's own script says when it is answered.
void PageShowDialog(const char* element, const char* title, const char* text, bool warning);
