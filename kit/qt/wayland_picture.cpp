/*
 * Allocates the pixels on a huge-page boundary and wraps them in a QImage that frees them through
 * its cleanup function, or lets QImage allocate its own when that yields nothing.
 */
#include "wayland_picture.h"

#include <sys/mman.h>

#include <cstdlib>

QImage MakeWaylandPicture(QSize pixels)
{
    constexpr size_t HugePage = size_t(2) << 20;
    constexpr int BytesPerPixel = 4;
    const qsizetype stride = qsizetype(pixels.width()) * BytesPerPixel;
    // aligned_alloc wants a multiple of the alignment: 1920 x 1080 needs 8294400 bytes, rounded up
    // to four pages, 8388608.
    const size_t bytes = (size_t(stride) * size_t(pixels.height()) + HugePage - 1) / HugePage * HugePage;
    void* memory = bytes > 0 ? std::aligned_alloc(HugePage, bytes) : nullptr;
    QImage picture;
    if (memory) {
        // Only a hint: without huge pages the picture works the same.
        madvise(memory, bytes, MADV_HUGEPAGE);
        picture = QImage(static_cast<uchar*>(memory), pixels.width(), pixels.height(), stride, QImage::Format_RGB32,
                         [](void* block) { std::free(block); }, memory);
    } else {
        picture = QImage(pixels, QImage::Format_RGB32);
    }
    picture.fill(Qt::white);
    return picture;
}
