#include "present_wayland_shm.h"

#include "buffer_damage.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// wl_compositor 4 brings damage in buffer coordinates.
constexpr uint32_t CompositorVersion = 4;
// Two buffers take turns; a third only while the compositor holds both.
constexpr int MaxBuffers = 3;
constexpr int BytesPerPixel = 4;

// The globals this path needs, bound on a queue of our own so that Qt's
// handlers see nothing of the round trip; afterwards their events go to the
// display's default queue, which Qt dispatches on this thread.
struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= CompositorVersion)
        globals->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, CompositorVersion));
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
    for (void* proxy : {static_cast<void*>(globals.compositor), static_cast<void*>(globals.shm)})
        if (proxy)
            wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
    wl_event_queue_destroy(queue);
    return globals;
}

// One shared-memory buffer the compositor reads from.
struct TShmBuffer {
    wl_buffer* buffer = nullptr;
    uchar* pixels = nullptr;
    qsizetype bytes = 0;
    int stride = 0;
    bool held = false;  // by the compositor, from its commit to its release
};

class TWaylandShmPresenter : public TPresenter {
public:
    TWaylandShmPresenter(QWindow& window, wl_display* display, wl_surface* surface, Globals globals, QSize pixels)
        : window_(window), display_(display), surface_(surface), globals_(globals),
          picture_(pixels, QImage::Format_RGB32), damage_(picture_.rect())
    {
        picture_.fill(Qt::white);
    }

    ~TWaylandShmPresenter() override
    {
        if (frame_)
            wl_callback_destroy(frame_);
        for (TShmBuffer& b : buffers_)
            Release(b);
        if (globals_.shm)
            wl_shm_destroy(globals_.shm);
        if (globals_.compositor)
            wl_compositor_destroy(globals_.compositor);
        wl_display_flush(display_);
    }

    const char* Name() const override { return "Wayland"; }

    QImage& Open() override { return picture_; }

    void Present(std::span<const QRect> pixels) override
    {
        for (const QRect& r : pixels)
            damage_.Changed(r);
        // Between two frames the changes only gather.
        if (!frame_)
            Commit();
    }

    QImage Picture() override { return ReadOnlyPicture(picture_, window_.devicePixelRatio()); }

private:
    // A buffer the compositor does not hold, made if none is free.
    int FreeBuffer()
    {
        for (std::size_t i = 0; i < buffers_.size(); ++i)
            if (!buffers_[i].held)
                return int(i);
        if (int(buffers_.size()) >= MaxBuffers)
            return -1;
        TShmBuffer b;
        if (!Allocate(b))
            return -1;
        buffers_.push_back(b);
        return damage_.AddBuffer();
    }

    bool Allocate(TShmBuffer& b)
    {
        b.stride = picture_.width() * BytesPerPixel;
        b.bytes = qsizetype(b.stride) * picture_.height();
        const int fd = memfd_create("tandril-picture", MFD_CLOEXEC);
        if (fd < 0)
            return false;
        if (ftruncate(fd, b.bytes) != 0) {
            close(fd);
            return false;
        }
        void* memory = mmap(nullptr, size_t(b.bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            close(fd);
            return false;
        }
        b.pixels = static_cast<uchar*>(memory);
        wl_shm_pool* pool = wl_shm_create_pool(globals_.shm, fd, int32_t(b.bytes));
        b.buffer = wl_shm_pool_create_buffer(pool, 0, picture_.width(), picture_.height(), b.stride,
                                             WL_SHM_FORMAT_XRGB8888);
        // The buffer keeps the memory; the pool and the descriptor can go.
        wl_shm_pool_destroy(pool);
        close(fd);
        wl_buffer_add_listener(b.buffer, &BufferListener, this);
        return true;
    }

    static void Release(TShmBuffer& b)
    {
        if (b.buffer)
            wl_buffer_destroy(b.buffer);
        if (b.pixels)
            munmap(b.pixels, size_t(b.bytes));
        b = {};
    }

    // Sends what changed since the last frame, if a buffer is free.
    void Commit()
    {
        if (!damage_.FrameDue())
            return;
        const int i = FreeBuffer();
        if (i < 0)
            return;  // a release or the next frame brings it back here
        TShmBuffer& b = buffers_[std::size_t(i)];
        const uchar* from = picture_.constBits();
        const qsizetype fromStride = picture_.bytesPerLine();
        for (const QRect& r : damage_.Lacking(i)) {
            const qsizetype offset = qsizetype(r.x()) * BytesPerPixel;
            const size_t rowBytes = size_t(r.width()) * BytesPerPixel;
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(b.pixels + qsizetype(y) * b.stride + offset, from + y * fromStride + offset, rowBytes);
        }
        damage_.Filled(i);

        wl_surface_attach(surface_, b.buffer, 0, 0);
        for (const QRect& r : damage_.FrameDamage()) {
            if (bufferDamage_)
                wl_surface_damage_buffer(surface_, r.x(), r.y(), r.width(), r.height());
            else
                wl_surface_damage(surface_, r.x(), r.y(), r.width(), r.height());
        }
        frame_ = wl_surface_frame(surface_);
        wl_callback_add_listener(frame_, &FrameListener, this);
        wl_surface_commit(surface_);
        b.held = true;
        damage_.Sent();
        wl_display_flush(display_);
    }

    static void OnRelease(void* data, wl_buffer* buffer)
    {
        auto* self = static_cast<TWaylandShmPresenter*>(data);
        for (TShmBuffer& b : self->buffers_)
            if (b.buffer == buffer)
                b.held = false;
        // A frame may have been due with no buffer to take it.
        if (!self->frame_)
            self->Commit();
    }

    static void OnFrame(void* data, wl_callback* callback, uint32_t)
    {
        auto* self = static_cast<TWaylandShmPresenter*>(data);
        wl_callback_destroy(callback);
        self->frame_ = nullptr;
        self->Commit();
    }

    static constexpr wl_buffer_listener BufferListener = {OnRelease};
    static constexpr wl_callback_listener FrameListener = {OnFrame};

    QWindow& window_;
    wl_display* display_;
    wl_surface* surface_;
    // Damage in buffer pixels came with wl_surface 4; before it, surface
    // pixels, the same here, since the buffer is shown one to one.
    bool bufferDamage_ = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= CompositorVersion;
    Globals globals_;
    QImage picture_;
    TBufferDamage damage_;
    std::vector<TShmBuffer> buffers_;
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
    window.create();
    auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window));
    auto* subsurface = static_cast<wl_subsurface*>(native->nativeResourceForWindow("wl_subsurface", &window));
    if (!surface) {
        qCDebug(lcPresent, "no Wayland surface for the picture yet (%p %p)", static_cast<void*>(surface), static_cast<void*>(subsurface));
        return nullptr;
    }
    Globals globals = BindGlobals(display);
    if (!globals.compositor || !globals.shm) {
        qCDebug(lcPresent, "the compositor lacks wl_compositor %u or wl_shm", CompositorVersion);
        if (globals.compositor)
            wl_compositor_destroy(globals.compositor);
        if (globals.shm)
            wl_shm_destroy(globals.shm);
        return nullptr;
    }
    // Frames go to the screen as they are committed, not with the window's.
    if (subsurface)
        wl_subsurface_set_desync(subsurface);
    return std::make_unique<TWaylandShmPresenter>(window, display, surface, globals, pixels);
}
