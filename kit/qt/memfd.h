#pragma once

#include <cstddef>

// Memory shared with a display server through a file descriptor: a memfd has
// no name and goes with the last process that maps it, so no crash can leave
// it behind.
struct TMappedMemfd {
    int fd = -1;              // ours to pass on and close
    void* memory = nullptr;   // mapped for reading and writing
};

// A memfd of `bytes`, mapped; fd -1 and nothing left open if it cannot be had.
TMappedMemfd MapMemfd(const char* name, std::size_t bytes);
