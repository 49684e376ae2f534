#pragma once

#include <memory>

struct wl_compositor;
struct wl_display;
struct wl_shm;
struct wl_subcompositor;

// The compositor's globals the shared-memory path needs, each bound once and
// destroyed with this object, which cannot be copied.
class TWaylandGlobals {
public:
    // wl_compositor 4 brings damage in buffer pixels.
    static constexpr unsigned CompositorVersion = 4;

    // Binds what the compositor offers of them on a queue of our own, so that
    // Qt's handlers see nothing of the round trip; afterwards the objects'
    // events go to the display's default queue, which Qt dispatches. Null
    // where the compositor lacks one of them.
    static std::unique_ptr<TWaylandGlobals> Bind(wl_display* display);

    TWaylandGlobals(const TWaylandGlobals&) = delete;
    TWaylandGlobals& operator=(const TWaylandGlobals&) = delete;
    ~TWaylandGlobals();

    wl_compositor* Compositor() const { return compositor_; }
    wl_subcompositor* Subcompositor() const { return subcompositor_; }
    wl_shm* Shm() const { return shm_; }

private:
    TWaylandGlobals() = default;
    struct Binder;

    wl_compositor* compositor_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_shm* shm_ = nullptr;
};
