#include "wayland_tile.h"

#include "pixel_rects.h"
#include "wayland_shm_pool.h"

#include <cstring>

namespace {

constexpr int BytesPerPixel = 4;

// A length in our pixels, up to whole surface pixels.
int Whole(int length, int scale) { return (length + scale - 1) / scale * scale; }

// A buffer's bytes take whole pages of the pool.
std::size_t PageBytesOf(int stride, int rows)
{
    const std::size_t page = TShmPool::PageBytes();
    return (std::size_t(stride) * std::size_t(rows) + page - 1) / page * page;
}

} // namespace

std::size_t TWaylandTile::PoolBytes(QRect area, int scale)
{
    return std::size_t(Slots) * PageBytesOf(Whole(area.width(), scale) * BytesPerPixel, Whole(area.height(), scale));
}

TWaylandTile::TWaylandTile(wl_compositor* compositor, wl_subcompositor* subcompositor, wl_surface* parent,
                           const TShmPool& pool, std::size_t offset, QRect area, int scale)
    : pool_(pool), offset_(offset), area_(area), scale_(scale), stride_(Whole(area.width(), scale) * BytesPerPixel),
      slotBytes_(PageBytesOf(stride_, Whole(area.height(), scale))), base_(pool.Pixels() + offset),
      surface_(wl_compositor_create_surface(compositor)),
      subsurface_(wl_subcompositor_get_subsurface(subcompositor, surface_.get(), parent)), damage_(area)
{
    wl_subsurface_set_position(subsurface_.get(), area.x() / scale, area.y() / scale);
    wl_surface_set_buffer_scale(surface_.get(), scale);
    // Each tile's frames go to the screen as they are committed.
    wl_subsurface_set_desync(subsurface_.get());
    // Input belongs to the window beneath.
    const TWlRegion none(wl_compositor_create_region(compositor));
    wl_surface_set_input_region(surface_.get(), none.get());
}

// The buffers first, then the subsurface, then its surface.
TWaylandTile::~TWaylandTile()
{
    DropBuffers();
    subsurface_.reset();
    surface_.reset();
}

// What the memory holds stays (and stays ours to give back).
void TWaylandTile::DropBuffers()
{
    for (Slot& s : slots_) {
        s.buffer.reset();
        s.held = false;
    }
}

int TWaylandTile::FreeSlot() const
{
    for (int i = 0; i < Slots; ++i)
        if (!slots_[std::size_t(i)].held)
            return i;
    return -1;
}

bool TWaylandTile::FillsEmpty() const
{
    const int slot = FreeSlot();
    return !shown_.isEmpty() && slot >= 0 && slots_[std::size_t(slot)].empty;
}

std::size_t TWaylandTile::SpareBytes() const
{
    std::size_t bytes = 0;
    for (const Slot& s : slots_)
        if (!s.empty && !s.held)
            bytes += slotBytes_;
    return bytes;
}

void TWaylandTile::GiveBackIdle(qint64 idleMs)
{
    if (!sent_.isValid())
        return;
    const bool idle = sent_.elapsed() >= idleMs;
    for (int i = 0; i < Slots; ++i) {
        Slot& s = slots_[std::size_t(i)];
        if (!idle && !(i == firstSlot_ && !damage_.FrameDue()))
            continue;
        if (s.empty || s.held || !pool_.GiveBack(offset_ + std::size_t(i) * slotBytes_, slotBytes_))
            continue;
        s.empty = true;
        if (i < damage_.Buffers())
            damage_.Emptied(i);
    }
}

void TWaylandTile::Show(const QRect& visible)
{
    QRect shown = area_ & visible;
    // A buffer is whole surface pixels: scale x scale of ours each. A picture
    // that ends within one (one made on an output of another scale) goes on
    // to its end, transparent there, so that its last row and column still
    // show; the window's surface is that large.
    shown.setSize(QSize(Whole(shown.width(), scale_), Whole(shown.height(), scale_)));
    if (shown.isEmpty())
        shown = QRect();
    if (shown == shown_)
        return;
    shown_ = shown;
    shownChanged_ = true;
    // Buffers of another size, over the same memory: a pixel of the picture
    // keeps its place in it (the rows keep their stride), so what the
    // compositor may still read of the old ones stays the picture.
    DropBuffers();
    damage_ = TBufferDamage(area_);
    damage_.Changed(area_);
}

qint64 TWaylandTile::FrameArea() const
{
    qint64 area = 0;
    for (const TPixelRect& r : damage_.FrameDamage())
        area += ::Area(r);
    return area;
}

bool TWaylandTile::Commit(const QImage& picture)
{
    lastDamage_.clear();
    if (shown_.isEmpty()) {
        if (shownChanged_) {
            wl_surface_attach(surface_.get(), nullptr, 0, 0);
            wl_surface_commit(surface_.get());
        }
        shownChanged_ = false;
        lastSlot_ = -1;
        damage_.Sent();
        return true;
    }
    const int slot = FreeSlot();
    if (slot < 0)
        return false;
    Slot& s = slots_[std::size_t(slot)];
    // The tile's first buffer: all of it, in memory no buffer used before.
    firstSlot_ = !sent_.isValid() && s.empty ? slot : -1;
    if (!s.buffer) {
        // New memory is zeros: where the buffer goes beyond the picture, it
        // is transparent with alpha. The picture's own pixels are opaque
        // either way: Qt's RGB32 and the rasteriser put 0xFF where alpha is.
        const uint32_t format = area_.contains(shown_) ? WL_SHM_FORMAT_XRGB8888 : WL_SHM_FORMAT_ARGB8888;
        s.buffer = pool_.CreateBuffer(offset_ + std::size_t(slot) * slotBytes_, shown_.width(), shown_.height(),
                                      stride_, format);
        wl_buffer_add_listener(s.buffer.get(), &BufferListener, this);
        while (damage_.Buffers() <= slot)
            damage_.AddBuffer();
    }

    // Only what this buffer lacks, cut to the part shown.
    uchar* base = base_ + std::size_t(slot) * slotBytes_;
    const uchar* from = picture.constBits();
    const qsizetype fromStride = picture.bytesPerLine();
    for (const TPixelRect& lacking : damage_.Lacking(slot)) {
        const QRect r = ToQRect(lacking) & shown_;
        if (r.isEmpty())
            continue;
        const size_t rowBytes = size_t(r.width()) * BytesPerPixel;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(base + qsizetype(y - area_.y()) * stride_ + (r.x() - area_.x()) * BytesPerPixel,
                        from + y * fromStride + r.x() * BytesPerPixel, rowBytes);
    }
    damage_.Filled(slot);
    s.empty = false;

    wl_surface_attach(surface_.get(), s.buffer.get(), 0, 0);
    if (shownChanged_) {
        lastDamage_.push_back(QRect(QPoint(0, 0), shown_.size()));
    } else {
        for (const TPixelRect& changed : damage_.FrameDamage())
            if (const QRect r = (ToQRect(changed) & shown_).translated(-shown_.topLeft()); !r.isEmpty())
                lastDamage_.push_back(r);
    }
    for (const QRect& r : lastDamage_)
        wl_surface_damage_buffer(surface_.get(), r.x(), r.y(), r.width(), r.height());
    wl_surface_commit(surface_.get());
    s.held = true;
    sent_.start();
    shownChanged_ = false;
    lastSlot_ = slot;
    damage_.Sent();
    return true;
}

void TWaylandTile::OnRelease(void* data, wl_buffer* buffer)
{
    auto* tile = static_cast<TWaylandTile*>(data);
    for (std::size_t i = 0; i < tile->slots_.size(); ++i) {
        Slot& s = tile->slots_[i];
        if (s.buffer.get() != buffer)
            continue;
        s.held = false;
        // A compositor that copies what it is sent gives the first buffer of
        // a tile back at once: its memory goes now, before the next part of
        // the picture takes more.
        if (int(i) == tile->firstSlot_ && !tile->damage_.FrameDue())
            tile->GiveBackIdle(0);
    }
}
