#include "fixed_scene.h"

#include "random.h"
#include "scene.h"

#include <cstdio>

bool PlaceFixedScene(int width, int height)
{
    RandSeed(FixedSceneSeed);
    if (PlaceScene(width, height))
        return true;
    std::fprintf(stderr, "the fixed scene does not fit a %d x %d area\n", width, height);
    return false;
}
