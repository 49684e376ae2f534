// refuse_memory [--no-unnamed-files] PROGRAM ARGS...: runs PROGRAM where
// memfds (and with the option, unnamed files) cannot be made. Exits 77
// where that cannot be arranged.
#include "refuse_memory.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

int main(int argc, char* argv[])
{
    int first = 1;
    const bool unnamedFiles = argc > 1 && std::strcmp(argv[1], "--no-unnamed-files") == 0;
    if (unnamedFiles)
        ++first;
    if (first >= argc) {
        std::fprintf(stderr, "usage: refuse_memory [--no-unnamed-files] PROGRAM ARGS...\n");
        return 2;
    }
    if (!RefuseSharedMemory(unnamedFiles)) {
        std::fprintf(stderr, "refuse_memory: no seccomp filter here\n");
        return 77;
    }
    execvp(argv[first], argv + first);
    std::perror(argv[first]);
    return 127;
}
