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

// As MapMemfd, or where memfds are refused (a seccomp filter, a kernel before
// 3.17) an unnamed file of the same kind, in the memory file system of
// XDG_RUNTIME_DIR or else /dev/shm: it too has no name to leave behind.
TMappedMemfd MapSharedMemory(const char* name, std::size_t bytes);
