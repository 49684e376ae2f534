#pragma once

#include "wayland_proxy.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Shared memory given to the compositor as one pool, with one file descriptor
// sent once: the buffers of many surfaces are slices of it. Sending a file
// per buffer could overflow the connection, which takes only so many at a
// time. The memory is unmapped and the pool destroyed with this object,
// which cannot be copied; the compositor keeps its own mapping for as long
// as it holds buffers of it.
class TShmPool {
public:
    // Null where no shared memory can be had (memfd.h).
    static std::unique_ptr<TShmPool> Make(wl_shm* shm, std::size_t bytes);

    TShmPool(const TShmPool&) = delete;
    TShmPool& operator=(const TShmPool&) = delete;
    ~TShmPool();

    unsigned char* Pixels() const { return pixels_; }
    std::size_t Bytes() const { return bytes_; }

    // A buffer of these bytes, to be destroyed before the pool.
    TWlBuffer CreateBuffer(std::size_t offset, int width, int height, int stride, uint32_t format) const;

    // The pool's memory comes in pages of this many bytes.
    static std::size_t PageBytes();
    // Gives these whole pages back to the system (`offset` and `bytes`
    // multiples of PageBytes()): they read as zeros afterwards and take no
    // memory until written again. Only for bytes no buffer the compositor
    // holds lies on. False, with the bytes as they were, where the memory's
    // file system cannot.
    bool GiveBack(std::size_t offset, std::size_t bytes) const;

private:
    TShmPool(unsigned char* pixels, std::size_t bytes, wl_shm_pool* pool)
        : pixels_(pixels), bytes_(bytes), pool_(pool)
    {
    }

    unsigned char* pixels_;
    std::size_t bytes_;
    wl_shm_pool* pool_;
};
