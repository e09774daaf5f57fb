#include <gtest/gtest.h>

#include "support/FontFolders.h"
#include "support/GameDriver.h"

namespace {

// The saved picture is as large as the makeover clip: art that strays past
// the stage edge on any frame would grow it. The finish stage leaves the
// top strip to the model screen, so the picture ends above its dock.
TEST(Art, EveryMakeoverFrameCoversExactlyTheStage) {
  const rt::ClassRegistry classes = testing_support::allGameClasses();
  auto lib = rt::Library::load(MAKEOVER_ASSETS, classes, testing_support::withSystemFonts());
  ASSERT_TRUE(lib) << lib.error();
  const rt::ClassRegistry plain;  // art only: no stage code runs
  rt::Runtime runtime(lib.value(), plain, {});
  for (int v = 1; v <= 4; ++v) {
    auto clip = runtime.createAs<rt::Clip>("Makeover" + std::to_string(v));
    ASSERT_TRUE(clip);
    for (int f = 1; f <= clip->totalFrames(); ++f) {
      clip->gotoAndStop(f);
      const rt::Rect stage = f < 10 ? rt::Rect::ltrb(0, 0, 800, 600) : rt::Rect::ltrb(0, 50, 800, 600);
      EXPECT_EQ(clip->contentBounds(), stage) << "Makeover" << v << " frame " << f;
    }
  }
}

}  // namespace
