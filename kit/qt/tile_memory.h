#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Which idle tiles give the memory of their spare buffers back. Refilling a
// buffer given back costs a copy of the whole tile and a fault a page, so
// the tiles keep up to a budget of spare memory, and the ones that have been
// idle longest (least likely to be drawn on again soon) give theirs back
// first; none that sent something within the last moments.
struct TSpareMemory {
    std::int64_t idleMs;      // since the tile last sent something
    std::size_t bytes;        // of its buffers the compositor does not hold
};

// The indexes of `spare` that give theirs back, so that the rest keep at
// most `keepBytes`; only tiles idle for `minIdleMs` or more are chosen, so
// the rest may keep more.
std::vector<std::size_t> ChooseSpareToGiveBack(const std::vector<TSpareMemory>& spare, std::size_t keepBytes,
                                               std::int64_t minIdleMs);
