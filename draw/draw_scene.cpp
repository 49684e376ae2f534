#include "draw_scene.h"

#include "disc.h"
#include "kit_contract.h"
#include "rounding.h"
#include "tcolor.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Rounds halves to even and saturates: NaN gives 0 and values beyond the
// type's range its nearest end, where a plain cast would be undefined.
std::int64_t RoundToInt64(double v)
{
    const double r = RoundEven(v);
    if (std::isnan(r))
        return 0;
    if (r >= 0x1p63)
        return INT64_MAX;
    if (r < -0x1p63)
        return INT64_MIN;
    return std::int64_t(r);
}

int RoundToInt(double v)
{
    const std::int64_t r = RoundToInt64(v);
    return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : int(r);
}

int Channel(double v) { return int(RoundToInt64(v) & 255); }

} // namespace

void DrawScene(TCanvas& Canvas)
{
    for (const TDisc& d : Discs) {
        Canvas.Brush.Color = RGBColor(Channel(d.Red), Channel(d.Green), Channel(d.Blue));
        Canvas.Ellipse(RoundToInt(d.X - d.Radius), RoundToInt(d.Y - d.Radius),
                       RoundToInt(d.X + d.Radius), RoundToInt(d.Y + d.Radius));
    }
}
