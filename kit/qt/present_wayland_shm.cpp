#include "present_wayland_shm.h"

#include "buffer_damage.h"
#include "pixel_rects.h"
#include "memfd.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// wl_compositor 4 brings damage in buffer pixels.
constexpr uint32_t CompositorVersion = 4;
constexpr int BytesPerPixel = 4;
// How long a frame callback is waited for before frames go on without it.
constexpr qint64 FrameWaitMs = 100;

// The picture goes to the compositor in square tiles, each a surface of its
// own. A compositor may treat a subsurface as transformed and repaint the
// bounding box of all its damage (weston 10 does, with a bilinear filter): a
// tick's few discs then cost it most of the picture. Per tile that box stays
// near the discs themselves.
constexpr int TileSize = 128;

// The picture, in memory the kernel may back with huge pages. The copies
// into the tiles and the drawing run down the picture's columns, a page per
// row with small pages; with huge ones the picture needs a few TLB entries
// instead of thousands (about a tenth of the program's time here).
QImage MakePicture(QSize pixels)
{
    constexpr size_t HugePage = size_t(2) << 20;
    const qsizetype stride = qsizetype(pixels.width()) * BytesPerPixel;
    const size_t bytes = (size_t(stride) * size_t(pixels.height()) + HugePage - 1) / HugePage * HugePage;
    void* memory = bytes > 0 ? std::aligned_alloc(HugePage, bytes) : nullptr;
    if (!memory)
        return QImage(pixels, QImage::Format_RGB32);
    // Only a hint: without huge pages the picture works the same.
    madvise(memory, bytes, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(memory), pixels.width(), pixels.height(), stride, QImage::Format_RGB32,
                  [](void* block) { std::free(block); }, memory);
}

// A window's own Wayland surface, or null while it has none.
wl_surface* SurfaceOf(QWindow& window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window)) : nullptr;
}

// The window system's own scale of a window's surface, whole surface pixels
// to ours; any scale Qt adds on top of it is in the picture already.
int SurfaceScale(const QWindow& window)
{
    return window.handle() ? qMax(1, qRound(window.handle()->devicePixelRatio())) : 1;
}

// The globals this path needs, bound on a queue of our own so that Qt's
// handlers see nothing of the round trip; afterwards their objects' events go
// to the display's default queue, which Qt dispatches on this thread.
struct Globals {
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;

    void Destroy()
    {
        if (compositor)
            wl_compositor_destroy(compositor);
        if (subcompositor)
            wl_subcompositor_destroy(subcompositor);
        if (shm)
            wl_shm_destroy(shm);
        *this = {};
    }
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= CompositorVersion)
        globals->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, CompositorVersion));
    else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0)
        globals->subcompositor =
            static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

Globals BindGlobals(wl_display* display)
{
    Globals globals;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    for (void* proxy : {static_cast<void*>(globals.compositor), static_cast<void*>(globals.subcompositor),
                        static_cast<void*>(globals.shm)})
        if (proxy)
            wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
    wl_event_queue_destroy(queue);
    return globals;
}

// Shared memory for some buffers, given to the compositor as a pool.
struct TShmMemory {
    uchar* pixels = nullptr;
    qsizetype bytes = 0;
    wl_shm_pool* pool = nullptr;

    bool Make(wl_shm* shm, qsizetype size)
    {
        const TMappedMemfd memfd = MapSharedMemory("tandril-picture", size_t(size));
        if (!memfd.memory)
            return false;
        pixels = static_cast<uchar*>(memfd.memory);
        bytes = size;
        pool = wl_shm_create_pool(shm, memfd.fd, int32_t(size));
        close(memfd.fd);
        return true;
    }

    void Free()
    {
        if (pool)
            wl_shm_pool_destroy(pool);
        if (pixels)
            munmap(pixels, size_t(bytes));
        *this = {};
    }
};

// One tile of the picture: a subsurface with two buffers that take turns.
class TTile {
public:
    TTile(QRect area, int scale, wl_surface* surface, wl_subsurface* subsurface)
        : area_(area), scale_(scale), surface_(surface), subsurface_(subsurface), damage_(area)
    {
    }
    TTile(const TTile&) = delete;
    TTile& operator=(const TTile&) = delete;

    ~TTile()
    {
        FreeBuffers();
        wl_subsurface_destroy(subsurface_);
        wl_surface_destroy(surface_);
    }

    void Changed(const QRect& pixels) { damage_.Changed(pixels); }
    bool Shown() const { return !shown_.isEmpty(); }
    bool FrameDue() const { return damage_.FrameDue() || shownChanged_; }

    // The part of the picture the window shows now: buffers are cut to it,
    // so that nothing shows beyond the window.
    void Show(const QRect& visible)
    {
        QRect shown = area_ & visible;
        // A buffer is whole surface pixels: scale x scale of ours each. A
        // picture that ends within one (one made on an output of another
        // scale) goes on to its end, transparent there, so that its last
        // row and column still show; the window's surface is that large.
        const auto whole = [this](int length) { return (length + scale_ - 1) / scale_ * scale_; };
        shown.setSize(QSize(whole(shown.width()), whole(shown.height())));
        if (shown.isEmpty())
            shown = QRect();
        if (shown == shown_)
            return;
        shown_ = shown;
        shownChanged_ = true;
        FreeBuffers();
        damage_ = TBufferDamage(area_);
        damage_.Changed(area_);
    }

    // The area of what changed since the last frame.
    qint64 FrameArea() const
    {
        qint64 area = 0;
        for (const TPixelRect& r : damage_.FrameDamage())
            area += Area(r);
        return area;
    }

    // Asks for the compositor's next frame along with this tile's commit.
    wl_callback* AskFrame() { return wl_surface_frame(surface_); }

    enum class Sent { Done, Waiting, NoMemory };

    // Sends what changed since the last frame, if a buffer is free; Waiting
    // when the tile has to wait for one, NoMemory when its buffers cannot be
    // made.
    Sent Commit(wl_shm* shm, const QImage& picture)
    {
        if (shown_.isEmpty()) {
            if (shownChanged_) {
                wl_surface_attach(surface_, nullptr, 0, 0);
                wl_surface_commit(surface_);
            }
            shownChanged_ = false;
            damage_.Sent();
            return Sent::Done;
        }
        if (!memory_.pixels && !MakeBuffers(shm))
            return Sent::NoMemory;
        int slot = -1;
        for (int i = 0; i < Slots; ++i)
            if (!slots_[std::size_t(i)].held) {
                slot = i;
                break;
            }
        if (slot < 0)
            return Sent::Waiting;
        Slot& s = slots_[std::size_t(slot)];

        // Only what this buffer lacks, cut to the part shown.
        const int stride = shown_.width() * BytesPerPixel;
        uchar* base = memory_.pixels + qsizetype(slot) * stride * shown_.height();
        const uchar* from = picture.constBits();
        const qsizetype fromStride = picture.bytesPerLine();
        for (const TPixelRect& lacking : damage_.Lacking(slot)) {
            const QRect r = ToQRect(lacking) & shown_;
            if (r.isEmpty())
                continue;
            const size_t rowBytes = size_t(r.width()) * BytesPerPixel;
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(base + qsizetype(y - shown_.y()) * stride + (r.x() - shown_.x()) * BytesPerPixel,
                            from + y * fromStride + r.x() * BytesPerPixel, rowBytes);
        }
        damage_.Filled(slot);

        wl_surface_attach(surface_, s.buffer, 0, 0);
        if (shownChanged_) {
            wl_surface_damage_buffer(surface_, 0, 0, shown_.width(), shown_.height());
        } else {
            for (const TPixelRect& changed : damage_.FrameDamage()) {
                const QRect r = (ToQRect(changed) & shown_).translated(-shown_.topLeft());
                if (!r.isEmpty())
                    wl_surface_damage_buffer(surface_, r.x(), r.y(), r.width(), r.height());
            }
        }
        wl_surface_commit(surface_);
        s.held = true;
        shownChanged_ = false;
        damage_.Sent();
        return Sent::Done;
    }

private:
    static constexpr int Slots = 2;
    struct Slot {
        wl_buffer* buffer = nullptr;
        bool held = false;  // by the compositor, from the commit to the release
    };

    bool MakeBuffers(wl_shm* shm)
    {
        const int stride = shown_.width() * BytesPerPixel;
        const qsizetype bytes = qsizetype(stride) * shown_.height();
        if (!memory_.Make(shm, bytes * Slots))
            return false;
        // New memory is zeros: where the buffer goes beyond the picture, it
        // is transparent with alpha. The picture's own pixels are opaque
        // either way: Qt's RGB32 and the rasteriser put 0xFF where alpha is.
        const uint32_t format = area_.contains(shown_) ? WL_SHM_FORMAT_XRGB8888 : WL_SHM_FORMAT_ARGB8888;
        for (int i = 0; i < Slots; ++i) {
            Slot& s = slots_[std::size_t(i)];
            s.buffer = wl_shm_pool_create_buffer(memory_.pool, int32_t(bytes * i), shown_.width(), shown_.height(),
                                                 stride, format);
            wl_buffer_add_listener(s.buffer, &BufferListener, &s);
            damage_.AddBuffer();
        }
        return true;
    }

    void FreeBuffers()
    {
        for (Slot& s : slots_) {
            if (s.buffer)
                wl_buffer_destroy(s.buffer);
            s = {};
        }
        memory_.Free();
    }

    static void OnRelease(void* data, wl_buffer*) { static_cast<Slot*>(data)->held = false; }
    static constexpr wl_buffer_listener BufferListener = {OnRelease};

    QRect area_;
    int scale_;
    QRect shown_;
    bool shownChanged_ = false;
    wl_surface* surface_;
    wl_subsurface* subsurface_;
    TBufferDamage damage_;
    TShmMemory memory_;
    std::array<Slot, Slots> slots_{};
};

class TWaylandShmPresenter : public TPresenter {
public:
    TWaylandShmPresenter(QWindow& window, wl_display* display, wl_surface* parent, Globals globals, QSize pixels,
                         int scale)
        : window_(window), display_(display), parent_(parent), globals_(globals), scale_(scale),
          picture_(MakePicture(pixels))
    {
        picture_.fill(Qt::white);
        MakeTiles();
        MakeAnchor();
    }

    ~TWaylandShmPresenter() override
    {
        DropFrame();
        tiles_.clear();
        FreeAnchor();
        globals_.Destroy();
        wl_display_flush(display_);
    }

    const char* Name() const override { return "Wayland"; }

    QImage& Open() override { return picture_; }

    void Present(std::span<const QRect> pixels) override
    {
        for (const QRect& r : pixels)
            Changed(r);
        due_ = true;
        // A compositor may never answer for a surface it no longer shows
        // (covered by another window): the frame is not waited for beyond
        // a few refreshes.
        if (frame_ && frameAsked_.hasExpired(FrameWaitMs)) {
            wl_callback_destroy(frame_);
            frame_ = nullptr;
        }
        // Between two frames the changes only gather.
        if (!frame_ && !failed_)
            Commit();
    }

    QImage Picture() override { return ReadOnlyPicture(picture_, window_.devicePixelRatio()); }

    bool Failed() const override { return failed_; }

    // Whether the window's own surface has its buffer: without one there is
    // no shared memory for any.
    bool Anchored() const { return anchor_ != nullptr; }

private:
    void Changed(const QRect& pixels)
    {
        const QRect part = pixels & picture_.rect();
        if (part.isEmpty())
            return;
        const int size = tileSize_;
        const int left = part.left() / size, right = part.right() / size;
        const int top = part.top() / size, bottom = part.bottom() / size;
        for (int ty = top; ty <= bottom; ++ty)
            for (int tx = left; tx <= right; ++tx)
                tiles_[std::size_t(ty * tilesAcross_ + tx)]->Changed(part);
    }

    // The picture in tiles of whole surface pixels, each a subsurface of the
    // window's own, placed at the window surface's next commit.
    void MakeTiles()
    {
        tiles_.clear();
        const int size = (TileSize + scale_ - 1) / scale_ * scale_;
        tileSize_ = size;
        tilesAcross_ = (picture_.width() + size - 1) / size;
        for (int y = 0; y < picture_.height(); y += size)
            for (int x = 0; x < picture_.width(); x += size) {
                const QRect area = QRect(x, y, size, size) & picture_.rect();
                wl_surface* surface = wl_compositor_create_surface(globals_.compositor);
                wl_subsurface* sub = wl_subcompositor_get_subsurface(globals_.subcompositor, surface, parent_);
                wl_subsurface_set_position(sub, x / scale_, y / scale_);
                wl_surface_set_buffer_scale(surface, scale_);
                // Each tile's frames go to the screen as they are committed.
                wl_subsurface_set_desync(sub);
                // Input belongs to the window beneath.
                wl_region* none = wl_compositor_create_region(globals_.compositor);
                wl_surface_set_input_region(surface, none);
                wl_region_destroy(none);
                tiles_.push_back(std::make_unique<TTile>(area, scale_, surface, sub));
            }
    }

    // The window's own surface holds the tiles; it is mapped only with a
    // buffer, so it gets one transparent surface pixel, under the tiles.
    void MakeAnchor()
    {
        const int stride = scale_ * BytesPerPixel;
        if (!anchorMemory_.Make(globals_.shm, stride * scale_))
            return;
        std::memset(anchorMemory_.pixels, 0, size_t(stride * scale_));
        anchor_ = wl_shm_pool_create_buffer(anchorMemory_.pool, 0, scale_, scale_, stride, WL_SHM_FORMAT_ARGB8888);
    }

    void FreeAnchor()
    {
        if (anchor_)
            wl_buffer_destroy(anchor_);
        anchor_ = nullptr;
        anchorMemory_.Free();
    }

    void DropFrame()
    {
        if (frame_)
            wl_callback_destroy(frame_);
        frame_ = nullptr;
    }

    // On an output of another scale the picture keeps its pixels, one to a
    // device pixel: its tiles and the window's pixel are made anew at that
    // scale (Qt gives the window's surface the output's buffer scale, which
    // its next commit applies), and all of it is sent again. False when no
    // shared memory is left for the window's pixel.
    bool FollowScale()
    {
        const int scale = SurfaceScale(window_);
        if (scale == scale_)
            return true;
        qCDebug(lcPresent, "Wayland: the window's scale is now %d", scale);
        DropFrame();
        FreeAnchor();
        scale_ = scale;
        MakeTiles();
        MakeAnchor();
        anchored_ = false;
        return anchor_ != nullptr;
    }

    // Qt places a child window's surface in its parent's with requests that
    // the parent's next commit applies, and asks the parent to repaint for
    // that; Qt 6.4 then finds its buffer committed already and commits
    // nothing, and the picture's window stays unseen until something else
    // in the parent repaints (weston shows nothing until then). So the
    // surfaces around the picture's, out to the top-level, commit here,
    // inner first, as Qt meant them to: what they hold does not change.
    void CommitAncestors()
    {
        for (QWindow* outer = window_.parent(); outer; outer = outer->parent())
            if (wl_surface* surface = SurfaceOf(*outer))
                wl_surface_commit(surface);
    }

    void Commit()
    {
        // A window that is not shown may have lost its surface (Qt lets it go
        // when the window is hidden): nothing is sent until it is shown again.
        if (!due_ || !window_.isExposed())
            return;
        if (!FollowScale()) {
            // The picture goes on another way (presenter.h).
            qCDebug(lcPresent, "Wayland failed: no shared memory for the window's pixel");
            failed_ = true;
            return;
        }
        // The part of the picture the window shows now: its surface, in
        // whole surface pixels.
        const QSize surface = window_.handle() ? window_.handle()->geometry().size() : window_.size();
        const QRect visible(QPoint(0, 0), surface * scale_);
        // The next frame is asked for with the tile that changed most: a
        // compositor answers for surfaces it shows (mutter only for those),
        // and that one is likeliest to be in sight.
        TTile* asking = nullptr;
        qint64 most = -1;
        for (auto& tile : tiles_) {
            tile->Show(visible);
            if (!tile->FrameDue() || !tile->Shown())
                continue;
            if (const qint64 area = tile->FrameArea(); area > most) {
                most = area;
                asking = tile.get();
            }
        }
        bool waiting = false;
        for (auto& tile : tiles_) {
            if (!tile->FrameDue())
                continue;
            wl_callback* frame = tile.get() == asking ? tile->AskFrame() : nullptr;
            const TTile::Sent sent = tile->Commit(globals_.shm, picture_);
            if (sent == TTile::Sent::Done) {
                if (frame)
                    AwaitFrame(frame);
                continue;
            }
            if (frame)
                wl_callback_destroy(frame);
            if (sent == TTile::Sent::NoMemory) {
                // The picture goes on another way (presenter.h).
                qCDebug(lcPresent, "Wayland failed: no shared memory for a tile's buffers");
                failed_ = true;
                return;
            }
            waiting = true;
        }
        due_ = waiting;
        // The window's own surface: its pixel and the tiles' places, once
        // for each set of tiles, and the frame, should no tile have asked
        // for it. The first time, the window's own place in its parent too.
        if (!anchored_ || !frame_) {
            if (!anchored_)
                wl_surface_attach(parent_, anchor_, 0, 0);
            anchored_ = true;
            if (!frame_)
                AwaitFrame(wl_surface_frame(parent_));
            wl_surface_commit(parent_);
            if (!placed_)
                CommitAncestors();
            placed_ = true;
        }
        wl_display_flush(display_);
    }

    void AwaitFrame(wl_callback* frame)
    {
        frame_ = frame;
        wl_callback_add_listener(frame_, &FrameListener, this);
        frameAsked_.start();
    }

    static void OnFrame(void* data, wl_callback* callback, uint32_t)
    {
        auto* self = static_cast<TWaylandShmPresenter*>(data);
        wl_callback_destroy(callback);
        self->frame_ = nullptr;
        if (!self->failed_)
            self->Commit();
    }
    static constexpr wl_callback_listener FrameListener = {OnFrame};

    QWindow& window_;
    wl_display* display_;
    wl_surface* parent_;
    Globals globals_;
    int scale_;  // our pixels per surface pixel
    QImage picture_;
    int tileSize_ = TileSize;
    int tilesAcross_ = 0;
    std::vector<std::unique_ptr<TTile>> tiles_;
    TShmMemory anchorMemory_;
    wl_buffer* anchor_ = nullptr;
    bool anchored_ = false;         // the window's surface holds the pixel and these tiles
    bool placed_ = false;           // the window's surface has its place in its parent's
    bool due_ = false;              // changes wait to be sent
    bool failed_ = false;
    QElapsedTimer frameAsked_;
    wl_callback* frame_ = nullptr;  // the compositor has yet to ask for the next frame
};

} // namespace

std::unique_ptr<TPresenter> MakeWaylandShmPresenter(QWindow& window, QSize pixels)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display) {
        qCDebug(lcPresent, "not on Wayland");
        return nullptr;
    }
    wl_surface* surface = SurfaceOf(window);
    if (!surface) {
        qCDebug(lcPresent, "the picture's window has no Wayland surface yet");
        return nullptr;
    }
    Globals globals = BindGlobals(display);
    if (!globals.compositor || !globals.subcompositor || !globals.shm) {
        qCDebug(lcPresent, "the compositor lacks wl_compositor %u, wl_subcompositor or wl_shm", CompositorVersion);
        globals.Destroy();
        return nullptr;
    }
    auto presenter = std::make_unique<TWaylandShmPresenter>(window, display, surface, globals, pixels,
                                                           SurfaceScale(window));
    if (!presenter->Anchored()) {
        qCDebug(lcPresent, "no shared memory for Wayland buffers");
        return nullptr;
    }
    return presenter;
}
