#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/MakeoverFlow.h"
#include "runtime/PictureSize.h"

// The shipped art played as a player plays it: what the brush painted stays
// on screen, a quick second tap never lands on the next stage's control, and
// every control is large enough for a finger.

namespace makeover_test {
namespace {

constexpr double kScale = 0.5;  // pictures at half size: enough to see paint, quick to render

// Pixels that differ from a reference picture, outside some rectangles.
class PaintMap {
 public:
  explicit PaintMap(rt::Bitmap reference) : ref_(std::move(reference)), painted_(ref_.rgba.size() / 4, false) {}

  // Marks what `now` shows clearly differently from the reference, and
  // counts the pixels painted before that `now` shows as they were before
  // any paint, leaving out `hidden` (where the brush and the bar stand now).
  // Paint that ends close to the face's own colour (lashes redrawn over
  // lashes) is not counted as painted, so it cannot count as lost.
  int update(const rt::Bitmap& now, const std::vector<rt::Rect>& hidden) {
    int lost = 0;
    for (int y = 0; y < ref_.height; ++y) {
      for (int x = 0; x < ref_.width; ++x) {
        const double sx = (x + 0.5) / kScale, sy = (y + 0.5) / kScale;
        const bool covered = std::any_of(hidden.begin(), hidden.end(), [&](const rt::Rect& r) {
          return sx >= r.left - 4 && sx <= r.right + 4 && sy >= r.top - 4 && sy <= r.bottom + 4;
        });
        if (covered) continue;
        const std::uint8_t* a = ref_.pixel(x, y);
        const std::uint8_t* b = now.pixel(x, y);
        int diff = 0;
        for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(int(a[c]) - int(b[c])));
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(ref_.width) + static_cast<std::size_t>(x);
        if (painted_[i] && diff <= 6) ++lost;
        if (diff > 24) painted_[i] = true;
      }
    }
    return lost;
  }
  int count() const { return static_cast<int>(std::count(painted_.begin(), painted_.end(), true)); }

 private:
  rt::Bitmap ref_;
  std::vector<bool> painted_;
};

class ArtPlay : public ::testing::TestWithParam<Model> {
 protected:
  GameDriver d{MAKEOVER_ASSETS};
  Flow f{d};

  rt::Bitmap picture() { return d.runtime().renderToBitmap(*f.clip(), int(800 * kScale), int(600 * kScale), kScale); }
  rt::Rect bounds(const std::string& name) { return d.node(f.at(name))->stageBounds(); }

  void toStage(int stage) {
    f.openModel(GetParam().screen);
    f.playChain(GetParam().chain);
    ASSERT_TRUE(f.untilFrame(2, 3000));
    if (stage == 2) return;
    f.tapEl("Next_btn");
    for (int s = 3; s < std::min(stage, 8); ++s) f.paintBrushStage(s);
    if (stage <= 8) return;
    f.tapEl("Next_btn");
    if (stage == 10) f.tapEl("Next_btn");
  }
};

// On every brush stage the player keeps the brush on the least painted zone
// that is shown; every few ticks the picture is compared with the stage's
// first frame. A pixel once painted stays painted (where neither the brush
// nor the bar stands), through zones wrapping, hiding themselves or
// reaching their markers, up to the stage's very last frame.
TEST_P(ArtPlay, WhatTheBrushPaintedStaysUntilTheNextStage) {
  toStage(3);
  for (int stage = 3; stage <= 7; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    ASSERT_EQ(f.frame(), stage);
    const std::string n = std::to_string(stage - 2);
    const rt::Rect pan = bounds("pan_brust" + n), bar = bounds("bar");
    PaintMap map(picture());
    f.tapEl("pan_brust" + n);
    auto brush = f.el("mcBrush_Move" + n);
    ASSERT_TRUE(brush && brush->visible());

    int ticks = 0, worst = 0;
    while (brush->visible() && ticks < 2000) {
      std::shared_ptr<rt::Clip> target;
      for (const char* z : {"hit1", "hit2", "hit3"}) {
        auto zone = f.el(z);
        if (zone && zone->visible() && (!target || zone->currentFrame() < target->currentFrame())) target = zone;
      }
      ASSERT_TRUE(target);
      const rt::Rect b = target->stageBounds();
      d.move((b.left + b.right) / 2, (b.top + b.bottom) / 2);
      d.ticks(1);
      if (++ticks % 8 == 0) {
        worst = std::max(worst, map.update(picture(), {pan, bar, brush->stageBounds()}));
      }
    }
    ASSERT_LT(ticks, 2000);
    EXPECT_LE(worst, 8) << "painted pixels went back to the unpainted face while painting";
    const int painted = map.count();
    EXPECT_GT(painted, 60) << "the stage painted next to nothing";

    d.wait(990);  // the stage's last moment before the next stage shows
    ASSERT_EQ(f.frame(), stage);
    EXPECT_LE(map.update(picture(), {pan, bar}), 8) << "paint vanished before the stage ended";
    d.wait(20);
    ASSERT_EQ(f.frame(), stage + 1);
  }
}

// A second tap at the same place within half a second, as a quick finger
// gives, answers only the control the player aimed at.
TEST_P(ArtPlay, ADoubleTapNeverReachesTheNextStagesControls) {
  struct Case {
    int stage;
    const char* control;
    int frameAfter;  // 0: the makeover is left for the title screen
  };
  const Case cases[] = {{2, "Next_btn", 3}, {8, "Next_btn", 9}, {9, "Next_btn", 10}, {10, "restartWing", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " on stage " + std::to_string(c.stage));
    GameDriver g(MAKEOVER_ASSETS);
    Flow h(g);
    h.openModel(GetParam().screen);
    h.playChain(GetParam().chain);
    ASSERT_TRUE(h.untilFrame(2, 3000));
    if (c.stage >= 8) {
      h.tapEl("Next_btn");
      for (int s = 3; s <= 7; ++s) h.paintBrushStage(s);
    }
    if (c.stage >= 9) h.tapEl("Next_btn");
    if (c.stage >= 10) h.tapEl("Next_btn");
    ASSERT_EQ(h.frame(), c.stage);
    const rt::Point at = g.centre(h.at(c.control));
    g.clearLines();
    g.click(at.x, at.y);
    g.wait(250);
    g.click(at.x, at.y);
    g.ticks(2);
    if (c.frameAfter == 0) {
      EXPECT_EQ(g.screen(), "SplashScreen");
    } else {
      EXPECT_EQ(g.screen(), "Player_Mask_" + std::to_string(GetParam().screen));
      EXPECT_EQ(h.frame(), c.frameAfter);
    }
    EXPECT_TRUE(g.texts("url").empty()) << "the second tap opened " << g.texts("url").front();
    if (c.frameAfter == 3) {
      EXPECT_TRUE(h.shown("pan_brust1")) << "the second tap picked up the brush";
    }
  }
}

// Wherever on a control the finger lands, none of the controls that the
// next stage or screen brings lies there: their bounds never meet.
TEST_P(ArtPlay, NoControlOfTheNextStageLiesUnderTheOneThatLedThere) {
  struct Hand {
    std::string from;             // a path, measured before the tap
    std::vector<std::string> to;  // paths measured after it
  };
  const std::string clip = kClip + ".";
  std::vector<std::string> sticker, finish = {"restartWing", "Morebtn", "yourLogoSmll", "tulvi_doctor",
                                              "tulvi_dress_btn", "tulvi_dif", "vantrel_btn"};
  for (int k = 0; k < 5; ++k) sticker.push_back("tBtns" + std::to_string(k));
  for (int k = 1; k <= 20; ++k) sticker.push_back("b_mc" + std::to_string(k));
  sticker.push_back("Next_btn");
  for (int k = 1; k <= 8; ++k) finish.push_back("img" + std::to_string(11 * k));
  auto under = [&](const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(clip + n);
    return out;
  };
  auto overlapsNone = [&](const rt::Rect& from, const std::string& what, const std::vector<std::string>& to) {
    for (const auto& p : to) {
      auto n = d.node(p);
      ASSERT_TRUE(n) << p;
      EXPECT_FALSE(from.intersects(n->stageBounds())) << p << " lies under " << what;
    }
  };

  ASSERT_TRUE(d.untilScreen("SplashScreen"));
  d.tap("@screen.playBtn");
  const rt::Rect chosen = d.node("@screen.Panle_mc" + std::to_string(GetParam().screen))->stageBounds();
  d.tap("@screen.Panle_mc" + std::to_string(GetParam().screen));
  overlapsNone(chosen, "the model's panel", under({"Morebtn", "yourLogoSmll"}));

  f.playChain(GetParam().chain);
  ASSERT_TRUE(f.untilFrame(2, 3000));
  const rt::Rect next2 = bounds("Next_btn");
  f.tapEl("Next_btn");
  overlapsNone(next2, "Next on stage 2", under({"pan_brust1"}));
  for (int s = 3; s <= 7; ++s) f.paintBrushStage(s);
  const rt::Rect next8 = bounds("Next_btn");
  f.tapEl("Next_btn");
  overlapsNone(next8, "Next on stage 8", under(sticker));
  const rt::Rect next9 = bounds("Next_btn");
  f.tapEl("Next_btn");
  std::vector<std::string> last = under(finish);
  last.push_back("@screen.save_btnCapcter");
  overlapsNone(next9, "Next on stage 9", last);
  const rt::Rect restart = bounds("restartWing");
  f.tapEl("restartWing");
  ASSERT_EQ(d.screen(), "SplashScreen");
  overlapsNone(restart, "Restart",
               {"@screen.playBtn", "@screen.help_btn", "@screen.Morebtn", "@screen.privacy_policy", "@screen.studioLogo"});
}

// The saved picture is the clip from its origin, as large as its content:
// the finish stage's links stand where that measure ends, and Restart, too
// tall for the strip, on a layer over the picture that it leaves out, so
// the portrait a player keeps carries none of them and is as large as the
// clip.
TEST_P(ArtPlay, TheSavedPictureLeavesTheFinishStagesLinksOut) {
  toStage(10);
  ASSERT_EQ(f.frame(), 10);
  auto clip = f.clip();
  // standing at the stage's origin, the clip's coordinates are the stage's
  ASSERT_EQ(clip->x(), 0);
  ASSERT_EQ(clip->y(), 0);
  const rt::Rect measured = clip->placedPictureBounds();
  const rt::Rect kept = rt::Rect::ltrb(0, 0, rt::pictureSide(measured.width()), rt::pictureSide(measured.height()));
  EXPECT_GE(kept.height(), 540) << "the picture holds the whole portrait";
  EXPECT_EQ(rt::pictureSide(clip->width()), kept.width());
  EXPECT_EQ(rt::pictureSide(clip->height()), kept.height());
  std::vector<std::string> links = {"Morebtn", "yourLogoSmll", "tulvi_doctor", "tulvi_dress_btn", "tulvi_dif",
                                    "vantrel_btn"};
  for (int k = 1; k <= 8; ++k) links.push_back("img" + std::to_string(11 * k));
  for (const auto& name : links) EXPECT_FALSE(kept.intersects(bounds(name))) << name << " is in the saved picture";
  auto restart = d.node(f.at("restartWing"));
  EXPECT_TRUE(clip->overPicture(static_cast<size_t>(clip->childIndex(restart.get()))))
      << "Restart reaches over the picture's foot and must stand on a layer the picture leaves out";
}

// Every control a player taps is at least 48 px each way, except the
// palette's items, at least 44 px, and Restart, at least 56. Nothing
// tapped lies under the music toggle.
TEST_P(ArtPlay, ControlsAreLargeEnoughForAFinger) {
  struct Control {
    int stage;
    std::string path;
    double least;
    double wide = 0;  // at least this wide, when it must be wider than tall
  };
  std::vector<Control> controls = {{1, "bal1", 48}, {1, "aa", 48}, {1, "Morebtn", 48}, {1, "yourLogoSmll", 48},
                                   {2, "Next_btn", 48}, {8, "Next_btn", 48}, {9, "Next_btn", 48},
                                   {10, "restartWing", 56}, {10, "Morebtn", 48}, {10, "yourLogoSmll", 48}};
  for (int k = 1; k <= 5; ++k) controls.push_back({k + 2, "pan_brust" + std::to_string(k), 48});
  for (const char* s : {"tulvi_doctor", "tulvi_dress_btn", "tulvi_dif", "vantrel_btn"}) controls.push_back({10, s, 48});
  for (int k = 1; k <= 8; ++k) controls.push_back({10, "img" + std::to_string(11 * k), 48});
  for (int k = 0; k < 5; ++k) controls.push_back({9, "tBtns" + std::to_string(k), 48});
  for (int k = 1; k <= 20; ++k) controls.push_back({9, "b_mc" + std::to_string(k), 44});

  f.openModel(GetParam().screen);
  auto check = [&](int stage) {
    for (const Control& c : controls) {
      if (c.stage != stage) continue;
      auto n = d.node(f.at(c.path));
      ASSERT_TRUE(n) << c.path << " on stage " << stage;
      const rt::Rect b = n->stageBounds();
      EXPECT_GE(b.width(), std::max(c.least, c.wide)) << c.path << " on stage " << stage;
      EXPECT_GE(b.height(), c.least) << c.path << " on stage " << stage;
    }
  };
  auto toggle = d.node("songs_btn");
  ASSERT_TRUE(toggle);
  EXPECT_GE(toggle->stageBounds().width(), 48);
  EXPECT_GE(toggle->stageBounds().height(), 48);

  check(1);
  f.playChain(GetParam().chain);
  ASSERT_TRUE(f.untilFrame(2, 3000));
  check(2);
  f.tapEl("Next_btn");
  for (int s = 3; s <= 7; ++s) {
    check(s);
    f.paintBrushStage(s);
  }
  check(8);
  f.tapEl("Next_btn");
  check(9);
  for (int a = 1; a <= 20; ++a) {
    for (int b = a + 1; b <= 20; ++b) {
      EXPECT_FALSE(bounds("b_mc" + std::to_string(a)).intersects(bounds("b_mc" + std::to_string(b))))
          << "b_mc" << a << " reaches into the room of b_mc" << b;
    }
  }
  for (int k = 0; k + 1 < 5; ++k)
    EXPECT_LE(bounds("tBtns" + std::to_string(k)).right, bounds("tBtns" + std::to_string(k + 1)).left);
  for (const Control& c : controls) {
    if (c.stage == 9) {
      EXPECT_FALSE(toggle->stageBounds().intersects(bounds(c.path))) << "the music toggle lies over " << c.path;
    }
  }
  f.tapEl("Next_btn");
  check(10);
  // a thumb reaching for Restart lands on no link, however it misses
  const rt::Rect restart = bounds("restartWing");
  for (const Control& c : controls) {
    if (c.stage != 10 || c.path == "restartWing") continue;
    const rt::Rect b = bounds(c.path);
    const double gap = std::max({b.left - restart.right, restart.left - b.right, b.top - restart.bottom,
                                 restart.top - b.bottom});
    EXPECT_GE(gap, 20) << c.path << " stands too near Restart";
  }
  auto save = d.node("@screen.save_btnCapcter");
  EXPECT_GE(save->stageBounds().width(), 48);
  EXPECT_GE(save->stageBounds().height(), 48);
}

INSTANTIATE_TEST_SUITE_P(Models, ArtPlay, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.variant); });

}  // namespace
}  // namespace makeover_test
