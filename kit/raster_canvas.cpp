#include "raster_canvas.h"

#include "ellipse_raster.h"

#include <utility>

TRasterCanvas::TRasterCanvas(const TPixelView& picture, ChangeHandler onChange)
    : picture_(picture), onChange_(std::move(onChange))
{
}

void TRasterCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    if (!picture_.Bits)
        return;
    const TPixelRect changed = RasterEllipse(picture_, X1, Y1, X2, Y2, Brush.Color);
    if (!changed.Empty() && onChange_)
        onChange_(changed);
}
