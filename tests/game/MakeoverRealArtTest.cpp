#include <gtest/gtest.h>

#include <string>

#include "game/MakeoverFlow.h"

namespace makeover_test {
namespace {

class RealArt : public ::testing::TestWithParam<Model> {};

// The shipped library, played through by every model: the art must let a
// player reach each stage with the same moves as the fixture, and the
// picture is as large as the clip measures.
TEST_P(RealArt, AModelGoesFromTheFirstTapToTheSavedPictureAndBack) {
  const Model m = GetParam();
  GameDriver d(MAKEOVER_ASSETS);
  ASSERT_TRUE(d.ok());
  Flow f(d);
  f.openModel(m.screen);
  ASSERT_EQ(f.clip()->className(), m.variant);
  EXPECT_FALSE(d.node("@screen.save_btnCapcter")->visible());

  f.reachFinish(m.chain);
  ASSERT_EQ(f.frame(), 10);
  auto save = d.node("@screen.save_btnCapcter");
  EXPECT_TRUE(save->visible());

  const int w = static_cast<int>(f.clip()->width());
  const int h = static_cast<int>(f.clip()->height());
  EXPECT_GE(w, 800);
  EXPECT_GE(h, 540);
  d.tap("@screen.save_btnCapcter");
  ASSERT_EQ(d.saved().size(), 1u);
  EXPECT_EQ(d.texts("save").back(), "New_MakeUp_DressUp.png " + std::to_string(d.saved()[0].size()));

  auto screen = d.as<rt::Clip>("@screen");
  auto dialog = std::dynamic_pointer_cast<rt::Clip>(screen->childAt(screen->numChildren() - 1));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->symbolName(), "SaveDialog");
  d.tap("@screen.[" + std::to_string(screen->numChildren() - 1) + "].closeBtn");
  EXPECT_EQ(d.screen(), "SplashScreen");
}

INSTANTIATE_TEST_SUITE_P(Models, RealArt, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.variant); });

}  // namespace
}  // namespace makeover_test
