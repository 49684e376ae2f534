#pragma once

#include "disc.h"

#include <gtest/gtest.h>

// Every disc parked still in a small grid (x 600..950, y 100..250, radius 10,
// 50 apart) that touches no edge of a 1000 x 800 or larger area and no other
// disc, so a test moves only the discs it sets up.
class DiscFixture : public ::testing::Test {
protected:
    static constexpr int Area = 10000;

    void SetUp() override
    {
        for (int i = 0; i < DiscCount; ++i)
            Discs[i] = Disc(600 + (i % 8) * 50, 100 + (i / 8) * 50, 0, 0, 10);
    }

    static TDisc Disc(double x, double y, double speed, double angle, double radius)
    {
        TDisc d;
        d.X = x;
        d.Y = y;
        d.Speed = speed;
        d.Angle = angle;
        d.Radius = radius;
        d.Mass = radius;
        return d;
    }
};
