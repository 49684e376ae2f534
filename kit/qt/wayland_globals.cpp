/*
 * Collects three Wayland globals in one blocking round trip. Bind listens to a registry on a
 * private queue, and Binder's handler stores the first suitable announcement of each straight into
 * the new object. The destructor releases whatever was bound, also when Bind gives up because one
 * is lacking.
 */
#include "wayland_globals.h"

#include <wayland-client.h>

#include <cstring>

struct TWaylandGlobals::Binder {
    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
    {
        auto* globals = static_cast<TWaylandGlobals*>(data);
        // A wl_compositor below version 4 is passed over, so Bind then returns null. The null
        // checks here and below keep a repeated announcement from overwriting, and so leaking, the
        // first proxy.
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= CompositorVersion &&
            !globals->compositor_)
            globals->compositor_ = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, CompositorVersion));
        else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && !globals->subcompositor_)
            globals->subcompositor_ =
                static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
        else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !globals->shm_)
            globals->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }

    static void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

    static constexpr wl_registry_listener Listener = {OnGlobal, OnGlobalRemoved};
};

std::unique_ptr<TWaylandGlobals> TWaylandGlobals::Bind(wl_display* display)
{
    std::unique_ptr<TWaylandGlobals> globals(new TWaylandGlobals);
    wl_event_queue* queue = wl_display_create_queue(display);
    // The registry takes its queue from the wrapper at creation; set afterwards, another thread
    // could already have dispatched its first events from the default queue.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(registry, &Binder::Listener, globals.get());
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    // The bound proxies inherited the registry's queue and must leave it before it is destroyed;
    // null stands for the default queue.
    for (void* proxy : {static_cast<void*>(globals->compositor_), static_cast<void*>(globals->subcompositor_),
                        static_cast<void*>(globals->shm_)})
        if (proxy)
            wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
    wl_event_queue_destroy(queue);
    if (!globals->compositor_ || !globals->subcompositor_ || !globals->shm_)
        return nullptr;
    return globals;
}

TWaylandGlobals::~TWaylandGlobals()
{
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (subcompositor_)
        wl_subcompositor_destroy(subcompositor_);
    if (shm_)
        wl_shm_destroy(shm_);
}
