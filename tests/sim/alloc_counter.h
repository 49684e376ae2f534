#pragma once

#include <cstddef>

// Number of global operator new calls made by this process so far.
std::size_t AllocationCount();
