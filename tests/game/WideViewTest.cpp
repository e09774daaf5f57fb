#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/Main.h"
#include "main/Game.h"
#include "render/StageSurface.h"
#include "runtime/Runtime.h"

namespace {

std::uint32_t pixel(const platform::StageSurface& s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(s.pixels() + y * s.stride())[x] & 0xffffff;
}

// A window wider than the stage shows every screen's backdrop in place of
// side bars, as far as a 21:9 phone reaches; wider still, bars beyond that;
// a taller one keeps its bars above and below.
TEST(WideView, TheMarginsShowTheBackdropUpTo21By9) {
  const rt::ClassRegistry classes = gameClasses();
  auto lib = loadGame(MAKEOVER_ASSETS, classes);
  ASSERT_TRUE(lib) << lib.error();
  rt::Runtime runtime(lib.value(), classes, rt::Services{});
  runtime.start();
  while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
  constexpr std::uint32_t kBar = 0;
  for (const char* screen : {"SplashScreen", "GamePlay", "Player_Mask_2"}) {
    SCOPED_TRACE(screen);
    Main::of(runtime).loadScreen(screen);
    runtime.advance(runtime.nextTickTime());
    {
      platform::StageSurface wide;  // 21:9, the stage at its own scale with 300 px each side
      ASSERT_TRUE(wide.paint(runtime, 1400, 600));
      for (const int x : {2, 150, 298, 1101, 1250, 1397}) EXPECT_NE(pixel(wide, x, 300), kBar) << "margin at " << x;
    }
    {
      platform::StageSurface wider;  // past 21:9: bars beyond the margins
      ASSERT_TRUE(wider.paint(runtime, 1600, 600));
      EXPECT_EQ(pixel(wider, 50, 300), kBar);
      EXPECT_NE(pixel(wider, 150, 300), kBar);
      EXPECT_EQ(pixel(wider, 1550, 300), kBar);
    }
    {
      platform::StageSurface tall;
      ASSERT_TRUE(tall.paint(runtime, 800, 800));
      EXPECT_EQ(pixel(tall, 400, 50), kBar) << "taller screens keep their bars";
      EXPECT_NE(pixel(tall, 400, 400), kBar);
    }
  }
}

}  // namespace
