#include "wayland_shm_pool.h"

#include "memfd.h"

#include <climits>

#include <sys/mman.h>
#include <unistd.h>

std::unique_ptr<TShmPool> TShmPool::Make(wl_shm* shm, std::size_t bytes)
{
    // The protocol sizes a pool in a signed 32-bit number.
    if (bytes == 0 || bytes > std::size_t(INT32_MAX))
        return nullptr;
    const TMappedMemfd memfd = MapSharedMemory("tandril-picture", bytes);
    if (!memfd.memory)
        return nullptr;
    wl_shm_pool* pool = wl_shm_create_pool(shm, memfd.fd, int32_t(bytes));
    // The request holds the descriptor until it is sent; ours goes now.
    close(memfd.fd);
    return std::unique_ptr<TShmPool>(new TShmPool(static_cast<unsigned char*>(memfd.memory), bytes, pool));
}

TShmPool::~TShmPool()
{
    wl_shm_pool_destroy(pool_);
    munmap(pixels_, bytes_);
}

TWlBuffer TShmPool::CreateBuffer(std::size_t offset, int width, int height, int stride, uint32_t format) const
{
    return TWlBuffer(wl_shm_pool_create_buffer(pool_, int32_t(offset), width, height, stride, format));
}

std::size_t TShmPool::PageBytes()
{
    static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    return page;
}

bool TShmPool::GiveBack(std::size_t offset, std::size_t bytes) const
{
    if (bytes == 0 || offset % PageBytes() != 0 || bytes % PageBytes() != 0 || offset + bytes > bytes_)
        return false;
    // Punches a hole in the shared file itself, not only in our mapping: the
    // compositor's mapping reads zeros there too, which is why no buffer it
    // holds may lie on these bytes.
    return madvise(pixels_ + offset, bytes, MADV_REMOVE) == 0;
}
