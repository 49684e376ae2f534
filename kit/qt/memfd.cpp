#include "memfd.h"

#include <sys/mman.h>
#include <unistd.h>

TMappedMemfd MapMemfd(const char* name, std::size_t bytes)
{
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        return {};
    void* memory = MAP_FAILED;
    if (ftruncate(fd, off_t(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return {};
    }
    return {fd, memory};
}
