#include "disc.h"
#include "random.h"
#include "rounding.h"
#include "scene.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Friction = 0.001;                        // pixels per tick
constexpr double Turn = std::numbers::pi / 180;           // one degree per tick
constexpr double ContactBonus = 0.1;                      // pixels per tick

void NewColour(TDisc& d)
{
    d.Red = Random(256);
    d.Green = Random(256);
    d.Blue = Random(256);
}

void Reflect(TDisc& d, double newAngle)
{
    d.Mark = MarkWall;
    d.Angle = newAngle;
    NewColour(d);
}

// Edges, then contacts with every earlier disc. Positions do not change here,
// so all tests see the positions the tick began with.
void EventPhase(std::int32_t AreaWidth, std::int32_t AreaHeight)
{
    for (int i = 0; i < DiscCount; ++i) {
        TDisc& p = Discs[i];
        if (p.X <= p.Radius || p.X >= AreaWidth - RoundEven(p.Radius))
            Reflect(p, std::numbers::pi - p.Angle);
        if (p.Y <= p.Radius || p.Y >= AreaHeight - RoundEven(p.Radius))
            Reflect(p, -p.Angle);
        for (int j = 0; j < i; ++j) {
            TDisc& q = Discs[j];
            const double dx = p.X - q.X;
            const double dy = p.Y - q.Y;
            if (!(p.Radius + q.Radius > std::sqrt(dx * dx + dy * dy)))
                continue;
            p.Mark = MarkCollision;
            q.Mark = MarkCollision;
            // Speeds are shared in inverse proportion to mass; their sum is kept.
            const double s = q.Speed + p.Speed;
            const double massSum = q.Mass + p.Mass;
            p.Speed = s * q.Mass / massSum;
            q.Speed = s * p.Mass / massSum;
            p.Angle = std::numbers::pi - p.Angle;
            q.Angle = std::numbers::pi - q.Angle;
            NewColour(p);
            NewColour(q);
        }
    }
}

void MotionPhase()
{
    for (TDisc& d : Discs) {
        d.X = d.X + std::cos(d.Angle) * d.Speed;
        d.Y = d.Y + std::sin(d.Angle) * d.Speed;
        d.Speed = std::fabs(d.Speed - Friction);
        d.Angle = d.Angle + Turn;
        if (d.Mark == MarkWall)
            d.Speed = d.Speed / 5 * 4;
        if (d.Mark == MarkCollision)
            d.Speed = d.Speed + ContactBonus;
        d.Mark = MarkNone;
    }
}

} // namespace

void StepScene(std::int32_t AreaWidth, std::int32_t AreaHeight)
{
    EventPhase(AreaWidth, AreaHeight);
    MotionPhase();
}
