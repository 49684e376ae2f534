/*
 * Each overload passes its proxy to the matching libwayland destroy call; unique_ptr calls its
 * deleter only for a non-null pointer.
 */
#include "wayland_proxy.h"

void TWaylandDestroy::operator()(wl_surface* proxy) const { wl_surface_destroy(proxy); }
void TWaylandDestroy::operator()(wl_subsurface* proxy) const { wl_subsurface_destroy(proxy); }
void TWaylandDestroy::operator()(wl_buffer* proxy) const { wl_buffer_destroy(proxy); }
void TWaylandDestroy::operator()(wl_callback* proxy) const { wl_callback_destroy(proxy); }
void TWaylandDestroy::operator()(wl_region* proxy) const { wl_region_destroy(proxy); }
