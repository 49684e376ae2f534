#include "tile_memory.h"

#include <algorithm>
#include <numeric>

std::vector<std::size_t> ChooseSpareToGiveBack(const std::vector<TSpareMemory>& spare, std::size_t keepBytes,
                                               std::int64_t minIdleMs)
{
    std::size_t kept = 0;
    std::vector<std::size_t> idle;
    for (std::size_t i = 0; i < spare.size(); ++i) {
        kept += spare[i].bytes;
        if (spare[i].bytes > 0 && spare[i].idleMs >= minIdleMs)
            idle.push_back(i);
    }
    // Longest idle first; ties in the tiles' order, so the choice is the same
    // on every run.
    std::stable_sort(idle.begin(), idle.end(),
                     [&](std::size_t a, std::size_t b) { return spare[a].idleMs > spare[b].idleMs; });
    std::vector<std::size_t> chosen;
    for (std::size_t i : idle) {
        if (kept <= keepBytes)
            break;
        chosen.push_back(i);
        kept -= spare[i].bytes;
    }
    return chosen;
}
