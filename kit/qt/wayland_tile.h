#pragma once

#include "buffer_damage.h"
#include "wayland_proxy.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>

#include <array>
#include <cstddef>
#include <vector>

class TShmPool;

// One tile of the picture: a subsurface of the picture window's surface, with
// two buffers that take turns with the compositor. A buffer the compositor
// has given back takes only what it lacks of the picture; each commit names
// what changed since the last. A tile that has not changed for a while gives
// the memory of the buffers the compositor does not hold back to the system
// (most of the picture stands still most of the time; a compositor that
// copies what it is sent holds none), and fills such a buffer whole when it
// is next used. The tile owns its surface, subsurface and
// buffers, which go with it (before the surface it hangs on, and before the
// pool its buffers are slices of); it cannot be copied.
class TWaylandTile {
public:
    static constexpr int Slots = 2;

    // Bytes a tile over `area` of the picture takes of a pool at this scale:
    // whole pages, so that a pool's tiles laid end to end from a page's start
    // can each give theirs back.
    static std::size_t PoolBytes(QRect area, int scale);

    // A tile over `area` (our pixels) of the picture, `scale` of ours to a
    // surface pixel, placed on `parent` at the parent's next commit; its
    // buffers are the PoolBytes(area, scale) bytes of `pool` from `offset`.
    TWaylandTile(wl_compositor* compositor, wl_subcompositor* subcompositor, wl_surface* parent,
                 const TShmPool& pool, std::size_t offset, QRect area, int scale);
    TWaylandTile(const TWaylandTile&) = delete;
    TWaylandTile& operator=(const TWaylandTile&) = delete;
    ~TWaylandTile();

    QRect Area() const { return area_; }
    void Changed(const QRect& pixels) { damage_.Changed(pixels); }
    bool Shown() const { return !shown_.isEmpty(); }
    bool FrameDue() const { return damage_.FrameDue() || shownChanged_; }

    // The part of the picture the window shows now: buffers are cut to it,
    // so that nothing shows beyond the window.
    void Show(const QRect& visible);

    // The area of what changed since the last frame.
    qint64 FrameArea() const;

    // Asks for the compositor's next frame along with this tile's commit.
    wl_callback* AskFrame() { return wl_surface_frame(surface_.get()); }

    // Sends what changed since the last frame, if a buffer is free; false
    // when the tile has to wait for one.
    bool Commit(const QImage& picture);

    // Whether the next commit fills a buffer whose memory holds nothing: it
    // takes all of the tile, and that much more memory.
    bool FillsEmpty() const;
    // Bytes of the pool one buffer of the tile takes.
    std::size_t SlotBytes() const { return slotBytes_; }

    // Where the tile has sent nothing for `idleMs`, the memory of each buffer
    // the compositor does not hold goes back to the system; the tile's first
    // buffer goes as soon as the compositor gives it back, unless the tile
    // changed since (a compositor that copies what it is sent has the tile:
    // a picture sent whole costs its memory only until then).
    void GiveBackIdle(qint64 idleMs);
    // Since the last commit (-1: none yet), and the bytes of its buffers the
    // compositor does not hold that still take memory.
    qint64 IdleMs() const { return sent_.isValid() ? sent_.elapsed() : -1; }
    std::size_t SpareBytes() const;
    // Whether a buffer's memory is given back (or was never written).
    bool Empty(int slot) const { return slots_[std::size_t(slot)].empty; }

    // What the last commit sent: its buffer (-1: none, the tile hidden), and
    // the damage it named, in buffer pixels.
    int LastSlot() const { return lastSlot_; }
    const std::vector<QRect>& LastDamage() const { return lastDamage_; }
    // Whether the compositor holds this buffer, from its commit to its release.
    bool Held(int slot) const { return slots_[std::size_t(slot)].held; }
    // A buffer's pixels: the tile's area from its top-left, Stride() a row.
    const uchar* Pixels(int slot) const { return base_ + std::size_t(slot) * slotBytes_; }
    int Stride() const { return stride_; }

private:
    struct Slot {
        TWlBuffer buffer;
        bool held = false;
        bool empty = true;  // its memory holds nothing, and takes none
    };

    void DropBuffers();
    // The first buffer the compositor does not hold; -1 if it holds both.
    int FreeSlot() const;
    static void OnRelease(void* data, wl_buffer*);
    static constexpr wl_buffer_listener BufferListener = {OnRelease};

    const TShmPool& pool_;
    std::size_t offset_;
    QRect area_;
    int scale_;
    int stride_;
    std::size_t slotBytes_;
    uchar* base_;
    QRect shown_;
    bool shownChanged_ = false;
    TWlSurface surface_;
    TWlSubsurface subsurface_;
    TBufferDamage damage_;
    std::array<Slot, Slots> slots_{};
    int lastSlot_ = -1;
    std::vector<QRect> lastDamage_;
    QElapsedTimer sent_;  // since the last commit
    int firstSlot_ = -1;  // the tile's first buffer, while its last commit was that
};
