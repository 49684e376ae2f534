#include "canvas.h"

#include <algorithm>
#include <utility>

TGdiCanvas::TGdiCanvas(HDC dc, ChangeHandler onChange)
    : dc_(dc), onChange_(std::move(onChange))
{
    oldPen_ = SelectObject(dc_, GetStockObject(BLACK_PEN));
    oldBrush_ = SelectObject(dc_, GetStockObject(DC_BRUSH));
}

TGdiCanvas::~TGdiCanvas()
{
    SelectObject(dc_, oldBrush_);
    SelectObject(dc_, oldPen_);
}

void TGdiCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    SetDCBrushColor(dc_, COLORREF(Brush.Color));
    ::Ellipse(dc_, X1, Y1, X2, Y2);
    if (onChange_)
        onChange_(RECT{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)});
}
