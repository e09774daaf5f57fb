#include <gtest/gtest.h>

#include <cstring>

#include "render/PixelPool.h"

namespace {

bool allClear(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const unsigned char* p = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s), h = cairo_image_surface_get_height(s);
  for (int i = 0; i < stride * h; ++i)
    if (p[i]) return false;
  return true;
}

// Memory a picture gave back goes to the next one of about its size, and
// comes cleared however the last picture left it; past what the pool may
// keep, memory goes back to the system.
TEST(PixelPool, HandsBackMemoryClearedAndKeepsNoMoreThanAllowed) {
  platform::PixelPool pool(1 << 20);
  cairo_surface_t* a = pool.surface(200, 100);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(allClear(a));
  std::memset(cairo_image_surface_get_data(a), 0xAB, 200 * 4 * 100);
  cairo_surface_mark_dirty(a);
  const unsigned char* memory = cairo_image_surface_get_data(a);
  cairo_surface_destroy(a);
  EXPECT_GT(pool.kept(), 0u);

  cairo_surface_t* b = pool.surface(190, 100);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(cairo_image_surface_get_data(b), memory) << "a picture of about the same size reuses the memory";
  EXPECT_TRUE(allClear(b));
  EXPECT_EQ(pool.kept(), 0u);
  cairo_surface_destroy(b);

  // Far larger than anything kept: new memory, and too large to keep.
  cairo_surface_t* big = pool.surface(1000, 1000);
  ASSERT_NE(big, nullptr);
  EXPECT_NE(cairo_image_surface_get_data(big), memory);
  cairo_surface_destroy(big);
  EXPECT_LE(pool.kept(), size_t{1} << 20);

  pool.setKeep(0);
  EXPECT_EQ(pool.kept(), 0u);
  EXPECT_EQ(pool.surface(0, 10), nullptr);
}

}  // namespace
