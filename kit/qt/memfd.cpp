#include "memfd.h"

#include "presenter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

TMappedMemfd Map(int fd, std::size_t bytes)
{
    void* memory = MAP_FAILED;
    if (ftruncate(fd, off_t(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return {};
    }
    return {fd, memory};
}

} // namespace

TMappedMemfd MapMemfd(const char* name, std::size_t bytes)
{
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        return {};
    return Map(fd, bytes);
}

TMappedMemfd MapSharedMemory(const char* name, std::size_t bytes)
{
    errno = 0;
    if (const TMappedMemfd memfd = MapMemfd(name, bytes); memfd.memory)
        return memfd;
    const int refused = errno;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const char* folder : {runtime && *runtime ? runtime : nullptr, "/dev/shm"}) {
        if (!folder)
            continue;
        const int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        if (const TMappedMemfd file = Map(fd, bytes); file.memory) {
            qCDebug(lcPresent, "no memfd (%s): shared memory from an unnamed file in %s", std::strerror(refused),
                    folder);
            return file;
        }
    }
    return {};
}
