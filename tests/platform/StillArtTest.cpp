#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/StageDamage.h"
#include "render/StillArt.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "support/FixtureRuntime.h"

namespace {

// Six shapes in paint order; one of them is moved every frame, as a dragged
// sticker is, and the pictures at both ends must hold what did not move.
class StillArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = testsupport::fixtureRuntime(classes_);
    ASSERT_TRUE(runtime_);
    rt::GraphicItem it;
    it.path.addEllipse({20, 20}, 20, 20);
    it.fill = rt::Color{1, 0.4, 0.5, 1};
    auto art = std::make_shared<const rt::Graphic>(std::vector<rt::GraphicItem>{it});
    for (int i = 0; i < 6; ++i) {
      auto s = std::make_shared<rt::Shape>(runtime_.get(), art);
      s->setPosition({60.0 * i, 100});
      runtime_->root()->addChild(s);
      shapes_.push_back(s);
    }
  }
  // One painted frame: the damage, then what each end asks to hold, made at once.
  std::pair<size_t, size_t> frame() {
    damage_.update(*runtime_->root(), rt::Rect::ltrb(0, 0, 800, 600));
    const size_t b = below_.due(damage_, false), a = above_.due(damage_, false);
    if (b) below_.hold(damage_, b);
    if (a) above_.hold(damage_, a);
    return {b, a};
  }
  bool holds(const platform::StillArt& art, int shape) const { return art.leaves().count(shapes_[shape].get()) > 0; }

  rt::ClassRegistry classes_;
  std::unique_ptr<rt::Runtime> runtime_;
  std::vector<std::shared_ptr<rt::Shape>> shapes_;
  platform::StageDamage damage_;
  platform::StillArt below_{platform::StillArt::End::Bottom};
  platform::StillArt above_{platform::StillArt::End::Top};
};

TEST_F(StillArtTest, BothEndsHoldWhatStaysStillAroundTheMovingLeafAndDropItWhenItChanges) {
  frame();  // the first paint is a full one: nothing held
  EXPECT_EQ(below_.count(), 0u);
  EXPECT_EQ(above_.count(), 0u);
  for (int f = 0; f < 12; ++f) {
    shapes_[2]->setX(shapes_[2]->x() + 1);
    frame();
  }
  ASSERT_EQ(below_.count(), 2u);
  ASSERT_EQ(above_.count(), 3u);
  EXPECT_TRUE(holds(below_, 0) && holds(below_, 1) && !holds(below_, 2));
  EXPECT_TRUE(holds(above_, 3) && holds(above_, 5) && !holds(above_, 2));
  // What a picture of one end leaves out is everything else.
  EXPECT_EQ(below_.others(damage_, 2).size(), 4u);
  EXPECT_EQ(above_.others(damage_, 3).size(), 3u);

  // A held leaf that changes drops its end's picture, not the other one.
  shapes_[4]->setAlpha(0.5);
  shapes_[2]->setX(shapes_[2]->x() + 1);
  frame();
  EXPECT_EQ(above_.count(), 0u);
  EXPECT_EQ(below_.count(), 2u);
  // The top leaf going away is a change at the top, though no leaf is left
  // to show it.
  for (int f = 0; f < 12; ++f) {
    shapes_[2]->setX(shapes_[2]->x() + 1);
    frame();
  }
  ASSERT_GT(above_.count(), 0u);
  runtime_->root()->removeChild(shapes_[5].get());
  frame();
  EXPECT_EQ(above_.count(), 0u);
  // A full repaint drops both.
  damage_.invalidate();
  frame();
  EXPECT_EQ(below_.count(), 0u);
  EXPECT_EQ(above_.count(), 0u);
}

TEST_F(StillArtTest, APictureMadeWhileMoreMovedGrowsOnceTheRestHasLongKeptStill) {
  frame();
  // Two leaves move at first: the picture below holds only what is under both.
  for (int f = 0; f < 12; ++f) {
    shapes_[1]->setX(shapes_[1]->x() + 1);
    shapes_[3]->setX(shapes_[3]->x() + 1);
    frame();
  }
  ASSERT_EQ(below_.count(), 1u);
  // Then only the upper one: the picture stands a while, and a move of the
  // lower one in that while starts the wait again.
  auto moveUpper = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      shapes_[3]->setX(shapes_[3]->x() + 1);
      frame();
    }
  };
  moveUpper(10);
  shapes_[1]->setX(shapes_[1]->x() + 1);
  frame();
  moveUpper(10);
  EXPECT_EQ(below_.count(), 1u);
  moveUpper(10);
  ASSERT_EQ(below_.count(), 3u);
  EXPECT_TRUE(holds(below_, 2) && !holds(below_, 3));
  EXPECT_EQ(above_.count(), 2u);

  // A one-off change lower down (a sticker picked up) drops the picture;
  // the next frame makes the next one, of what keeps still after the change,
  // not just what lay under it.
  moveUpper(12);
  shapes_[1]->setAlpha(0.5);
  moveUpper(1);
  EXPECT_EQ(below_.count(), 0u);
  moveUpper(1);
  EXPECT_EQ(below_.count(), 3u);
}

}  // namespace
