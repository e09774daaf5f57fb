#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "render/StageSurface.h"
#include "runtime/Symbol.h"
#include "support/GameDriver.h"

namespace {

using testing_support::GameDriver;

constexpr int kTitleTick = 341;
const std::string kAt = "@screen.mcCheese.";

// The stage's pixels as the window shows them, without the brush: what
// lies under the tip is what the player sees once it moves on.
struct Picture {
  std::vector<unsigned char> px;
  int stride = 0;
  int at(int x, int y, int c) const { return px[static_cast<size_t>(y) * stride + x * 4 + c]; }
};

Picture picture(GameDriver& d, rt::DisplayObject& brush) {
  const bool was = brush.visible();
  brush.setVisible(false);
  platform::StageSurface s;
  EXPECT_TRUE(s.paint(d.runtime(), 800, 600));
  brush.setVisible(was);
  Picture p;
  p.stride = s.stride();
  p.px.assign(s.pixels(), s.pixels() + static_cast<size_t>(s.stride()) * 600);
  return p;
}

// The window's way: one surface kept from frame to frame that repaints
// only what changed. Counts the bytes where it differs from a whole
// repaint of the same moment with the same pictures of art.
long trackedAgainstWhole(GameDriver& d, platform::StageSurface& tracked) {
  tracked.paint(d.runtime(), 800, 600);
  cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
  EXPECT_TRUE(tracked.paintWhole(d.runtime(), whole));
  long differ = 0;
  for (int y = 0; y < 600; ++y) {
    const unsigned char* a = tracked.pixels() + static_cast<size_t>(y) * tracked.stride();
    const unsigned char* b =
        cairo_image_surface_get_data(whole) + static_cast<size_t>(y) * cairo_image_surface_get_stride(whole);
    for (int x = 0; x < 800 * 4; ++x) differ += a[x] != b[x];
  }
  cairo_surface_destroy(whole);
  return differ;
}

int worst(const Picture& a, const Picture& b, int x, int y) {
  int w = 0;
  for (int c = 0; c < 4; ++c) w = std::max(w, std::abs(a.at(x, y, c) - b.at(x, y, c)));
  return w;
}

// Distance from p to the segment ab.
double toSegment(rt::Point p, rt::Point a, rt::Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  const double t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The trail in stage pixels: for each pixel centre, how far inside the
// path it lies, as a share of the tip's radius (below 1: under the tip).
struct StageTrail {
  std::vector<rt::Point> from, to;
  double radius = 0;
  double share(int x, int y) const {
    double best = 1e9;
    for (size_t i = 0; i < from.size(); ++i) best = std::min(best, toSegment({x + 0.5, y + 0.5}, from[i], to[i]));
    return best / radius;
  }
};

StageTrail stageTrail(const rt::Clip& zone) {
  StageTrail t;
  const rt::BrushTrail* trail = zone.trail();
  if (!trail) return t;
  const rt::Matrix m = zone.globalMatrix();
  for (const auto& p : trail->pieces()) {
    t.from.push_back(m.apply(p.from));
    t.to.push_back(m.apply(p.to));
    t.radius = p.radius * std::hypot(m.a, m.b);
  }
  return t;
}

// Moves the pointer so that the brush's tip stands centred on `tip`.
void tipTo(GameDriver& d, rt::DisplayObject& tipArt, rt::Point tip) {
  const rt::Point pointer = d.runtime().pointer();
  const rt::Rect b = tipArt.stageBounds();
  d.move(tip.x - ((b.left + b.right) / 2 - pointer.x), tip.y - ((b.top + b.bottom) / 2 - pointer.y));
}

// Plays a brush stage on to its end, as BrushFullRun's player does.
void finishStage(GameDriver& d, rt::DisplayObject& brush) {
  for (int n = 0; brush.visible() && n < 2000; ++n) {
    std::shared_ptr<rt::Clip> target;
    for (const char* z : {"hit1", "hit2", "hit3"}) {
      auto zone = d.as<rt::Clip>(kAt + z);
      if (zone && zone->visible() && (!target || zone->currentFrame() < target->currentFrame())) target = zone;
    }
    ASSERT_TRUE(target);
    const rt::Rect b = target->stageBounds();
    d.move((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    d.ticks(1);
  }
  d.wait(1000);
}

// On every brush stage of every model, a stroke across the first zone shows
// that zone's finished paint under the tip's path at once, before the zone
// has moved on a single frame, and nothing anywhere else; the paint stays
// while the zone's own frames fill in around it; and what a stage painted
// is still there on the stage after it, where the art carries it on.
TEST(BrushReveal, AStrokeShowsTheFinishedPaintUnderItsPathAtOnce) {
  for (int model = 1; model <= 4; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    GameDriver d(MAKEOVER_ASSETS);
    ASSERT_TRUE(d.ok());
    d.ticks(kTitleTick);
    d.tap("@screen.playBtn");
    d.tap("@screen.Panle_mc" + std::to_string(model));
    auto clip = d.as<rt::Clip>("@screen.mcCheese");
    ASSERT_TRUE(clip);
    clip->gotoAndStop(3);
    // What the last stage painted under its stroke, as it looked finished.
    struct Carried {
      Picture whole;
      std::vector<std::pair<int, int>> core;
    } carried;
    for (int stage = 3; stage <= 7; ++stage) {
      SCOPED_TRACE("stage " + std::to_string(stage));
      ASSERT_EQ(clip->currentFrame(), stage);
      const std::string n = std::to_string(stage - 2);
      auto brush = d.as<rt::Clip>(kAt + "mcBrush_Move" + n);
      auto tipArt = d.node(kAt + "mcBrush_Move" + n + ".brsh_un" + n);
      ASSERT_TRUE(brush && tipArt);
      d.tap(kAt + "pan_brust" + n);
      auto zone = d.as<rt::Clip>(kAt + "hit1");
      ASSERT_TRUE(zone && zone->visible());
      const int startFrame = zone->currentFrame();

      if (!carried.core.empty()) {
        // The last stage's paint, which this stage's art carries on.
        const Picture now = picture(d, *brush);
        long kept = 0;
        for (const auto& [x, y] : carried.core) kept += worst(now, carried.whole, x, y) <= 3;
        EXPECT_GE(kept, static_cast<long>(carried.core.size()) * 19 / 20)
            << "what the brush painted is gone on the next stage";
      }

      // The zone as it stands, and standing on its finished frame: what the
      // trail is to uncover.
      const Picture before = picture(d, *brush);
      const int finished = zone->symbol()->paintFinished;
      ASSERT_GT(finished, startFrame);
      zone->gotoAndStop(finished);
      const Picture whole = picture(d, *brush);
      zone->gotoAndStop(startFrame);

      // Along the zone's row with the most paint, as a player strokes it.
      const rt::Rect b = zone->stageBounds();
      int row = 0, from = 0, to = -1, most = 0;
      for (int py = static_cast<int>(b.top); py < static_cast<int>(b.bottom); ++py) {
        int first = -1, last = -1, count = 0;
        for (int px = static_cast<int>(b.left); px < static_cast<int>(b.right); ++px)
          if (worst(whole, before, px, py) > 8) {
            if (first < 0) first = px;
            last = px;
            ++count;
          }
        if (count > most) row = py, from = first, to = last, most = count;
      }
      ASSERT_GT(to - from, 30) << "the zone has too little paint to stroke";
      d.move(5, 5);  // the brush takes the pointer's place, away from every zone
      for (int x = from + 8; x <= to - 8; x += 3) tipTo(d, *tipArt, {static_cast<double>(x), row + 0.5});
      EXPECT_EQ(zone->currentFrame(), startFrame) << "the zone's frames keep their own clock";
      const StageTrail trail = stageTrail(*zone);
      ASSERT_FALSE(trail.from.empty()) << "the tip touched the zone and left no trail";
      const Picture stroked = picture(d, *brush);

      // Pixels well inside the path show the finished paint, to a level or
      // so of rounding; nothing changes outside the trail's reach.
      long outsideChanged = 0, near = 0, far = 0;
      std::vector<std::pair<int, int>> core, painted;
      for (int py = 0; py < 600; ++py)
        for (int px = 0; px < 800; ++px) {
          const double s = trail.share(px, py);
          if (s > 1.3) {
            outsideChanged += worst(stroked, before, px, py) != 0;
          } else if (s < 0.7) {
            core.emplace_back(px, py);
            near += worst(stroked, whole, px, py) <= 3;
            far += worst(stroked, whole, px, py) > 24;
            if (worst(whole, before, px, py) > 8) painted.emplace_back(px, py);
          }
        }
      const long all = static_cast<long>(core.size());
      EXPECT_EQ(outsideChanged, 0) << "the trail changed pixels away from the tip's path";
      EXPECT_GT(painted.size(), 50u) << "the stroke crossed too little paint to show anything";
      EXPECT_GE(near, all * 199 / 200) << "under the tip's path the zone shows its finished paint";
      EXPECT_EQ(far, 0);

      // A few ticks of the zone's own frames take nothing away.
      d.ticks(3);
      const Picture later = picture(d, *brush);
      long kept = 0, lost = 0;
      for (const auto& [px, py] : core) {
        kept += worst(later, whole, px, py) <= 3;
        lost += worst(later, whole, px, py) > 24;
      }
      EXPECT_GE(kept, all * 199 / 200) << "the paint under the path shrank as the zone moved on";
      EXPECT_EQ(lost, 0);

      // Stroking on while the zone's frames move, a frame that repaints only
      // what changed equals a whole repaint.
      platform::StageSurface tracked;
      tracked.paint(d.runtime(), 800, 600);
      long trackedOff = 0;
      for (int x = to - 8, k = 0; x >= from + 8; x -= 3, ++k) {
        tipTo(d, *tipArt, {static_cast<double>(x), row + 6.5 + 4 * std::sin(k * 0.7)});
        if (k % 2 == 0) d.ticks(1);
        if (k % 4 == 0) trackedOff += trackedAgainstWhole(d, tracked);
      }
      EXPECT_EQ(trackedOff, 0) << "a frame that repainted only what changed differs from a whole repaint";

      finishStage(d, *brush);
      ASSERT_EQ(clip->currentFrame(), stage + 1);
      // The mask's cream goes with its stage; the make-up stays on.
      carried = stage == 3 ? Carried{} : Carried{whole, painted};
    }
  }
}

}  // namespace
