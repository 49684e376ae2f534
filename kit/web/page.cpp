#include "page.h"

// The page's side, in page.js: an Emscripten JavaScript library, whose
// functions the linker binds to these names.
extern "C" {
double tandril_page_now();
double tandril_page_pixel_ratio();
void tandril_page_request_frame();
void tandril_page_show_element(const char* element, int shown);
void tandril_page_element_size(const char* element, int* width, int* height);
void tandril_page_size_element(const char* element, int width, int height);
void tandril_page_show_picture(const char* element, const std::uint32_t* pixels, int width, int height);
void tandril_page_put_picture(const char* element, const TPixelRect* rects, int count);
void tandril_page_show_dialog(const char* element, const char* title, const char* text, int warning);
}

// page.js reads the rectangles as four 32-bit integers each.
static_assert(sizeof(TPixelRect) == 4 * sizeof(std::int32_t) && alignof(TPixelRect) == alignof(std::int32_t));

double PageNow() { return tandril_page_now(); }

double PagePixelRatio() { return tandril_page_pixel_ratio(); }

void PageRequestFrame() { tandril_page_request_frame(); }

void PageShowElement(const char* element, bool shown) { tandril_page_show_element(element, shown ? 1 : 0); }

TDeviceSize PageElementSize(const char* element)
{
    TDeviceSize size;
    tandril_page_element_size(element, &size.Width, &size.Height);
    return size;
}

void PageSizeElement(const char* element, int width, int height)
{
    tandril_page_size_element(element, width, height);
}

void PageShowPicture(const char* element, const std::uint32_t* pixels, int width, int height)
{
    tandril_page_show_picture(element, pixels, width, height);
}

void PagePutPicture(const char* element, const TPixelRect* rects, int count)
{
    tandril_page_put_picture(element, rects, count);
}

void PageShowDialog(const char* element, const char* title, const char* text, bool warning)
{
    tandril_page_show_dialog(element, title, text, warning ? 1 : 0);
}
