// Which idle tiles give their spare memory back: the longest idle first,
// until the rest keep no more than the budget; never a tile just drawn on.
#include "tile_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SpareCase {
    const char* name;
    std::vector<TSpareMemory> spare;
    std::size_t keep;
    std::vector<std::size_t> chosen;
};

TEST(TileMemory, TheLongestIdleGiveBackUntilTheRestFitTheBudget)
{
    constexpr std::size_t T = 65536; // a tile's buffer
    const SpareCase cases[] = {
        {"within the budget: none", {{900, T}, {800, T}}, 2 * T, {}},
        {"oldest first", {{300, T}, {900, T}, {600, T}}, T, {1, 2}},
        {"just drawn on: kept though over", {{100, T}, {50, 2 * T}, {400, T}}, T, {2}},
        {"nothing spare: never chosen", {{5000, 0}, {700, T}, {600, T}}, T, {1}},
        {"ties in the tiles' order", {{500, T}, {500, T}, {500, T}}, T, {0, 1}},
        {"no budget: every idle one", {{300, 2 * T}, {260, T}, {10, T}}, 0, {0, 1}},
        {"no tiles", {}, 0, {}},
    };
    for (const SpareCase& c : cases)
        EXPECT_EQ(ChooseSpareToGiveBack(c.spare, c.keep, 250), c.chosen) << c.name;
}

} // namespace
