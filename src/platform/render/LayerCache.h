#pragma once

#include <cairo.h>

#include "render/LayerBook.h"

namespace platform {

// The window's pictures of art: cairo image surfaces, destroyed when dropped.
using LayerCache = LayerBook<cairo_surface_t*, &cairo_surface_destroy>;

}  // namespace platform
