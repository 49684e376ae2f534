#include "disc.h"
#include "random.h"
#include "rounding.h"
#include "scene.h"

#include <cmath>
#include <numbers>

namespace {

bool OverlapsEarlier(const DiscTable& table, int count, const TDisc& d)
{
    for (int j = 0; j < count; ++j) {
        const TDisc& q = table[j];
        const double dx = d.X - q.X;
        const double dy = d.Y - q.Y;
        if (d.Radius + q.Radius > std::sqrt(dx * dx + dy * dy))
            return true;
    }
    return false;
}

} // namespace

bool PlaceScene(std::int32_t AreaWidth, std::int32_t AreaHeight)
{
    if (AreaWidth <= 2 * MaxRadius || AreaHeight <= 2 * MaxRadius)
        return false;

    // Built aside and committed whole, so a refused Start changes nothing.
    DiscTable scene{};
    int tries = 0;
    for (int i = 0; i < DiscCount; ++i) {
        TDisc& d = scene[i];
        d.Radius = Random(RadiusRange) + MinRadius;
        const auto spanX = static_cast<std::int32_t>(AreaWidth - RoundEven(2 * d.Radius));
        const auto spanY = static_cast<std::int32_t>(AreaHeight - RoundEven(2 * d.Radius));
        do {
            if (++tries > MaxPlacementTries)
                return false;
            d.X = Random(spanX) + d.Radius + 1;
            d.Y = Random(spanY) + d.Radius + 1;
        } while (OverlapsEarlier(scene, i, d));
        d.Speed = Random(MaxSpeed) + 1;
        d.Angle = Random(Degrees) * std::numbers::pi / 180;
        d.Mass = d.Radius;
        d.Red = Random(256);
        d.Green = Random(256);
        d.Blue = Random(256);
        d.Mark = MarkNone;
    }
    Discs = scene;
    return true;
}

bool StartScene(std::int32_t AreaWidth, std::int32_t AreaHeight)
{
    Randomize();
    return PlaceScene(AreaWidth, AreaHeight);
}
