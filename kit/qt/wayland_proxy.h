#pragma once

#include <wayland-client.h>

#include <memory>

// One owner for a Wayland object of ours: destroyed with it, never copied.
struct TWaylandDestroy {
    void operator()(wl_surface* proxy) const;
    void operator()(wl_subsurface* proxy) const;
    void operator()(wl_buffer* proxy) const;
    void operator()(wl_callback* proxy) const;
    void operator()(wl_region* proxy) const;
};

using TWlSurface = std::unique_ptr<wl_surface, TWaylandDestroy>;
using TWlSubsurface = std::unique_ptr<wl_subsurface, TWaylandDestroy>;
using TWlBuffer = std::unique_ptr<wl_buffer, TWaylandDestroy>;
using TWlCallback = std::unique_ptr<wl_callback, TWaylandDestroy>;
using TWlRegion = std::unique_ptr<wl_region, TWaylandDestroy>;
