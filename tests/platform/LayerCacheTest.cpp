/*
 * Checks a picture cache that has a byte budget: what it drops, what it refuses, and when a
 * measured cost may be used. Age is counted in frames, so the tests call endFrame to move time on.
 * Finding or storing a layer counts as drawing it in the current frame, which protects it until
 * that frame ends.
 */
#include <gtest/gtest.h>

#include "render/LayerCache.h"

namespace {

// Everything but the art is fixed, so two keys are equal exactly when their art numbers are.
platform::LayerCache::Key key(std::uint64_t art) { return {art, 1, 0, 0, 1, 0.25, 0.5, 1, false}; }

platform::LayerCache::Layer layer(int w, int h) {
  // ARGB32 takes four bytes a pixel, so the 10 x 10 layers below count 400 bytes each.
  return {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), 0, 0, w, h};
}

// 100 x 100 pictures of 40 000 bytes each, in a budget of five.
TEST(LayerCache, KeepsToItsBudgetDroppingTheLeastRecentlyDrawn) {
  platform::LayerCache cache(5 * 40000);
  for (std::uint64_t art = 1; art <= 5; ++art) {
    ASSERT_TRUE(cache.store(key(art), layer(100, 100)));
    cache.endFrame();
  }
  ASSERT_TRUE(cache.find(key(1))) << "drawn again, so now the most recent";
  cache.endFrame();
  ASSERT_TRUE(cache.store(key(6), layer(100, 100)));
  EXPECT_EQ(cache.bytes(), 5u * 40000);
  EXPECT_FALSE(cache.find(key(2))) << "the least recently drawn went";
  EXPECT_TRUE(cache.find(key(1)));
  // This layer would take 1 000 000 bytes against a budget of 200 000. The refusal must not empty
  // the cache first: the finds that follow still need layers 3, 4 and 5.
  EXPECT_FALSE(cache.store(key(7), layer(500, 500))) << "larger than the whole budget";
  for (std::uint64_t art : {3, 4, 5}) ASSERT_TRUE(cache.find(key(art)));
  // Everything was drawn this frame: nothing may go to make room.
  EXPECT_FALSE(cache.roomFor(40000));
  EXPECT_FALSE(cache.store(key(8), layer(100, 100)));
  cache.endFrame();
  EXPECT_TRUE(cache.roomFor(40000)) << "a new frame has drawn none of them yet";
  // Asking for room drops nothing by itself, so the total is unchanged.
  EXPECT_EQ(cache.bytes(), 5u * 40000);
  cache.setBudget(2 * 40000);
  EXPECT_LE(cache.bytes(), 2u * 40000) << "a smaller budget (a smaller window) takes effect at once";
}

TEST(LayerCache, DropsWhatIsNotDrawnForAWhile) {
  platform::LayerCache cache(1 << 24);
  ASSERT_TRUE(cache.store(key(1), layer(10, 10)));
  ASSERT_TRUE(cache.store(key(2), layer(10, 10)));
  ASSERT_TRUE(cache.storeAhead(key(3), layer(10, 10), 1 << 20));
  // Finding layer 1 in each frame keeps it, while layer 2 goes undrawn for twice the idle limit.
  for (std::uint64_t f = 0; f < 2 * platform::LayerCache::kIdleFrames; ++f) {
    ASSERT_TRUE(cache.find(key(1)));
    cache.endFrame();
  }
  EXPECT_EQ(cache.layers(), 2u);
  EXPECT_TRUE(cache.find(key(1)));
  EXPECT_FALSE(cache.find(key(2)));
  EXPECT_EQ(cache.aheadBytes(), 400u) << "made ahead of a change that is still expected";
  cache.dropAhead();
  EXPECT_EQ(cache.layers(), 1u) << "no longer expected";
  cache.setCanvas({0, 0, 640, 480});
  EXPECT_EQ(cache.layers(), 0u) << "another canvas, another picture";
}

TEST(LayerCache, CostsCountFromAnEarlierFrameOnly) {
  platform::LayerCache cache(1 << 20);
  // A negative cost means that none is known yet.
  EXPECT_LT(cache.costBefore(key(1)), 0);
  cache.sawCost(key(1), 5000);
  EXPECT_LT(cache.costBefore(key(1)), 0) << "a second placement in the same frame";
  cache.endFrame();
  EXPECT_EQ(cache.costBefore(key(1)), 5000);
  EXPECT_LT(cache.costBefore(key(2)), 0);
}

}  // namespace
