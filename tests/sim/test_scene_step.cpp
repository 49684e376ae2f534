#include "alloc_counter.h"
#include "disc.h"
#include "disc_fixture.h"
#include "random.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Turn = Pi / 180;

struct Colour {
    double r, g, b;
};

Colour NextColour(Pcg32& rng)
{
    const double r = rng.Below(256);
    const double g = rng.Below(256);
    return {r, g, double(rng.Below(256))};
}

void ExpectColour(const TDisc& d, Colour c)
{
    EXPECT_EQ(d.Red, c.r);
    EXPECT_EQ(d.Green, c.g);
    EXPECT_EQ(d.Blue, c.b);
}

} // namespace

using SceneStep = DiscFixture;

// A disc moving alone: along its heading, then friction and the one-degree turn.
TEST_F(SceneStep, FreeDiscMovesTurnsAndSlows)
{
    Discs[0] = Disc(500, 400, 5, Pi / 6, 30);
    StepScene(Area, Area);
    EXPECT_DOUBLE_EQ(Discs[0].X, 500 + std::cos(Pi / 6) * 5);
    EXPECT_DOUBLE_EQ(Discs[0].Y, 400 + std::sin(Pi / 6) * 5);
    EXPECT_DOUBLE_EQ(Discs[0].Speed, 4.999);
    EXPECT_DOUBLE_EQ(Discs[0].Angle, Pi / 6 + Turn);
    EXPECT_EQ(Discs[0].Mark, MarkNone);
}

TEST_F(SceneStep, SpeedBelowFrictionTurnsIntoTheRemainder)
{
    Discs[0] = Disc(500, 400, 0.0004, 0, 30);
    StepScene(Area, Area);
    EXPECT_DOUBLE_EQ(Discs[0].Speed, 0.0006);
    for (int i = 0; i < 1000; ++i)
        StepScene(Area, Area);
    EXPECT_GE(Discs[0].Speed, 0);
    EXPECT_LE(Discs[0].Speed, 0.001);
}

TEST_F(SceneStep, HeadingGrowsWithoutReduction)
{
    Discs[0] = Disc(5000, 5000, 0, 0, 30);
    for (int i = 0; i < 360; ++i)
        StepScene(Area, Area);
    EXPECT_NEAR(Discs[0].Angle, 2 * Pi, 1e-9);
}

struct EdgeCase {
    const char* name;
    double x, y;     // centre, on a 1000 x 800 area, radius 20
    bool sides;      // reflects off left or right
    bool topBottom;  // reflects off top or bottom
};

class EdgeReflection : public DiscFixture, public testing::WithParamInterface<EdgeCase> {};

// Edge tests are "less or equal" on the near side and "greater or equal" on the
// far side. A side reflection maps a -> pi - a, a top/bottom one a -> -a; each
// costs a fifth of the speed (after friction) and three colour draws.
TEST_P(EdgeReflection, FlipsHeadingSlowsAndRecolours)
{
    const EdgeCase c = GetParam();
    constexpr double a = 0.3, speed = 10;
    Discs[0] = Disc(c.x, c.y, speed, a, 20);
    Discs[0].Red = 7;
    RandSeed(11);
    Pcg32 rng(11);
    StepScene(1000, 800);

    double heading = a;
    Colour colour{7, 0, 0};
    if (c.sides) {
        heading = Pi - heading;
        colour = NextColour(rng);
    }
    if (c.topBottom) {
        heading = -heading;
        colour = NextColour(rng);
    }
    const TDisc& d = Discs[0];
    EXPECT_DOUBLE_EQ(d.X, c.x + std::cos(heading) * speed);
    EXPECT_DOUBLE_EQ(d.Y, c.y + std::sin(heading) * speed);
    EXPECT_DOUBLE_EQ(d.Angle, heading + Turn);
    const bool reflected = c.sides || c.topBottom;
    EXPECT_DOUBLE_EQ(d.Speed, reflected ? (speed - 0.001) / 5 * 4 : speed - 0.001);
    ExpectColour(d, colour);
    EXPECT_EQ(d.Mark, MarkNone);
    // Nothing else drew from the source.
    EXPECT_EQ(Random(1 << 30), rng.Below(1 << 30));
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeReflection, testing::Values(
    EdgeCase{"LeftAtRadius", 20, 400, true, false},
    EdgeCase{"LeftJustInside", 20.0001, 400, false, false},
    EdgeCase{"LeftBeyond", -3, 400, true, false},
    EdgeCase{"RightAtWidthMinusRadius", 980, 400, true, false},
    EdgeCase{"RightJustInside", 979.9999, 400, false, false},
    EdgeCase{"TopAtRadius", 500, 20, false, true},
    EdgeCase{"BottomAtHeightMinusRadius", 500, 780, false, true},
    EdgeCase{"BottomJustInside", 500, 779.5, false, false},
    EdgeCase{"Corner", 20, 780, true, true},
    EdgeCase{"FarCorner", 985, 10, true, true}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(SceneStep, CornerHeadingBecomesMinusPiMinusA)
{
    constexpr double a = 1.1;
    Discs[0] = Disc(20, 20, 0, a, 20);
    StepScene(1000, 800);
    EXPECT_DOUBLE_EQ(Discs[0].Angle, -(Pi - a) + Turn);
}

// The far edges use round(Radius), halves to even; the near edges the radius
// itself. Each position here falls on the other side of the unrounded rule.
TEST_F(SceneStep, FarEdgesRoundTheRadiusHalfToEven)
{
    Discs[0] = Disc(979.7, 400, 1, 0.5, 20.5); // round(20.5) = 20: edge at 980, no reflection
    Discs[1] = Disc(20.3, 600, 1, 0.5, 20.5);  // 20.3 <= 20.5: reflects
    Discs[2] = Disc(978.2, 600, 1, 0.5, 21.5); // round(21.5) = 22: edge at 978, reflects
    Discs[3] = Disc(500, 778.2, 1, 0.5, 21.5); // bottom edge at 778, reflects
    StepScene(1000, 800);
    EXPECT_DOUBLE_EQ(Discs[0].Angle, 0.5 + Turn);
    EXPECT_DOUBLE_EQ(Discs[1].Angle, Pi - 0.5 + Turn);
    EXPECT_DOUBLE_EQ(Discs[2].Angle, Pi - 0.5 + Turn);
    EXPECT_DOUBLE_EQ(Discs[3].Angle, -0.5 + Turn);
}

struct ExchangeCase {
    double massP, speedP, massQ, speedQ; // P is the later disc in the table
    double expectP, expectQ;             // speeds after the exchange, before friction and bonus
};

class SpeedExchange : public DiscFixture, public testing::WithParamInterface<ExchangeCase> {};

TEST_P(SpeedExchange, SharesTheSumInverselyToMass)
{
    const ExchangeCase c = GetParam();
    // Overlapping pair, well inside the area.
    Discs[3] = Disc(500, 500, c.speedQ, 0.2, c.massQ);
    Discs[8] = Disc(500 + c.massQ, 500, c.speedP, 1.4, c.massP);
    StepScene(Area, Area);
    EXPECT_DOUBLE_EQ(Discs[8].Speed, c.expectP - 0.001 + 0.1);
    EXPECT_DOUBLE_EQ(Discs[3].Speed, c.expectQ - 0.001 + 0.1);
    EXPECT_DOUBLE_EQ(Discs[8].Angle, Pi - 1.4 + Turn);
    EXPECT_DOUBLE_EQ(Discs[3].Angle, Pi - 0.2 + Turn);
}

INSTANTIATE_TEST_SUITE_P(Worked, SpeedExchange, testing::Values(
    ExchangeCase{20, 3, 20, 5, 4, 4},
    ExchangeCase{10, 2, 30, 6, 6, 2},
    ExchangeCase{30, 6, 10, 2, 2, 6},
    ExchangeCase{25, 0, 50, 9, 6, 3}));

TEST_F(SceneStep, TouchingDiscsDoNotInteractButOverlappingOnesDo)
{
    Discs[0] = Disc(500, 500, 1, 0, 20);
    Discs[1] = Disc(540, 500, 1, 0, 20);    // distance 40 = 20 + 20: touching
    Discs[2] = Disc(2000, 500, 1, 0, 20);
    Discs[3] = Disc(2024, 532, 1, 0, 20);   // 3-4-5: distance exactly 40 from disc 2
    Discs[4] = Disc(2000, 2000, 1, 0, 20);
    Discs[5] = Disc(2024, 2031.99, 1, 0, 20); // distance just under 40 from disc 4
    StepScene(Area, Area);
    EXPECT_DOUBLE_EQ(Discs[0].Angle, Turn);
    EXPECT_DOUBLE_EQ(Discs[1].Angle, Turn);
    EXPECT_DOUBLE_EQ(Discs[2].Angle, Turn);
    EXPECT_DOUBLE_EQ(Discs[3].Angle, Turn);
    EXPECT_DOUBLE_EQ(Discs[5].Angle, Pi + Turn);
    EXPECT_DOUBLE_EQ(Discs[4].Angle, Pi + Turn);
}

// An edge and a contact in one tick: the contact mark wins, so the disc gains
// the bonus and does not lose a fifth.
TEST_F(SceneStep, WallThenContactEndsAsContact)
{
    Discs[0] = Disc(45, 400, 4, 0, 30);
    Discs[1] = Disc(20, 400, 6, 0.5, 20); // at the left edge and overlapping disc 0
    StepScene(1000, 800);
    EXPECT_DOUBLE_EQ(Discs[1].Speed, 10.0 * 30 / 50 - 0.001 + 0.1);
    EXPECT_DOUBLE_EQ(Discs[0].Speed, 10.0 * 20 / 50 - 0.001 + 0.1);
    // Side reflection, then the contact flip: pi - (pi - a) is a, up to rounding.
    EXPECT_NEAR(Discs[1].Angle, 0.5 + Turn, 1e-12);
}

// Two contacts in one tick: two exchanges, and the heading flipped twice.
TEST_F(SceneStep, DoubleContactFlipsTwiceAndExchangesTwice)
{
    Discs[0] = Disc(465, 500, 2, 0.1, 20);
    Discs[1] = Disc(535, 500, 4, 0.2, 20);
    Discs[2] = Disc(500, 500, 6, 0.7, 20); // overlaps both, which are apart
    StepScene(Area, Area);
    // First with disc 0: S = 8 -> 4 and 4. Then with disc 1: S = 4 + 4 -> 4 and 4.
    EXPECT_DOUBLE_EQ(Discs[2].Speed, 4 - 0.001 + 0.1);
    EXPECT_DOUBLE_EQ(Discs[0].Speed, 4 - 0.001 + 0.1);
    EXPECT_DOUBLE_EQ(Discs[1].Speed, 4 - 0.001 + 0.1);
    EXPECT_NEAR(Discs[2].Angle, 0.7 + Turn, 1e-12);
    EXPECT_DOUBLE_EQ(Discs[0].Angle, Pi - 0.1 + Turn);
}

// The order of draws in one tick: per disc in table order, its side colour,
// its top/bottom colour, then for each contact its own colour and the earlier
// disc's.
TEST_F(SceneStep, ColourDrawsFollowTableOrder)
{
    Discs[2] = Disc(500, 500, 1, 0, 20);
    Discs[4] = Disc(20, 780, 1, 0, 20);  // corner: two colours
    Discs[6] = Disc(530, 500, 1, 0, 20); // contact with disc 2
    Discs[7] = Disc(20, 300, 1, 0, 20);  // left edge only
    RandSeed(3);
    Pcg32 rng(3);
    StepScene(1000, 800);
    NextColour(rng); // disc 4's side colour, overwritten by its next one
    ExpectColour(Discs[4], NextColour(rng));
    ExpectColour(Discs[6], NextColour(rng));
    ExpectColour(Discs[2], NextColour(rng));
    ExpectColour(Discs[7], NextColour(rng));
    EXPECT_EQ(Random(1 << 30), rng.Below(1 << 30));
}

// A reflection does not move the disc back: one still beyond the edge
// reflects again next tick and loses another fifth.
TEST_F(SceneStep, DiscBeyondEdgeReflectsAgain)
{
    Discs[0] = Disc(5, 400, 10, 0.0, 20);
    StepScene(1000, 800);
    StepScene(1000, 800);
    const double once = (10 - 0.001) / 5 * 4;
    EXPECT_DOUBLE_EQ(Discs[0].Speed, (once - 0.001) / 5 * 4);
}

TEST_F(SceneStep, AllocatesNothing)
{
    RandSeed(1);
    ASSERT_TRUE(PlaceScene(1920, 1017));
    const std::size_t before = AllocationCount();
    for (int i = 0; i < 10000; ++i)
        StepScene(1920, 1017);
    EXPECT_EQ(AllocationCount(), before);
}
