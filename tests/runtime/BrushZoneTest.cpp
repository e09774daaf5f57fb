#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/RuntimeFixture.h"

namespace {

// A root whose frame 1 holds a 100 px paint zone at (100, 100) and a 10 px
// brush tip, and whose frame 3 puts another instance of the zone there.
// The zone's paint wipes in from the left over frames 1..3 and stands
// finished on frame 3.
std::string library(const std::string& brush = R"({"paint": ["paint"], "finished": 3})") {
  return R"({
    "Root": {"kind": "clip", "frames": 3, "autoplay": false, "layers": [
      {"name": "zones", "keys": [{"frame": 1, "symbol": "Zone", "name": "zone", "x": 100, "y": 100},
                                 {"frame": 3, "symbol": "Zone2", "name": "zone", "x": 100, "y": 100}]},
      {"name": "tips", "keys": [{"frame": 1, "symbol": "Tip", "name": "tip", "x": 0, "y": 0}]}]},
    "Tip": {"kind": "clip", "frames": 1, "tip": true, "layers": [{"name": "t", "keys": [{"frame": 1, "items": [)" +
         rtt::square(10) + R"(]}]}]},
    "Zone": {"kind": "clip", "frames": 5, "autoplay": false, "brush": )" +
         brush + R"(, "layers": [
      {"name": "base", "keys": [{"frame": 1, "items": [)" +
         rtt::square(100, "#00000000") + R"(]}]},
      {"name": "paint", "keys": [{"frame": 1, "items": [)" + rtt::square(100) +
         R"(], "reveal": {"mode": "left", "amount": 0}, "tween": true},
                                 {"frame": 3, "reveal": {"mode": "left", "amount": 1}}]}]},
    "Zone2": {"kind": "clip", "frames": 5, "autoplay": false, "brush": {"paint": ["paint"], "finished": 3},
              "layers": [{"name": "paint", "keys": [{"frame": 1, "items": [)" +
         rtt::square(100) + R"(]}]}]}
  })";
}

struct Brushing : rtt::World {
  Brushing() : rtt::World(library()) {}
  // The tip's centre to (x, y) on the stage, then a pointer move, as a
  // stage's move handler places its brush before the runtime looks.
  void tipTo(double x, double y) {
    get<rt::DisplayObject>("tip")->setPosition({x - 5, y - 5});
    move(x, y);
  }
  std::vector<rt::BrushTrail::Piece> pieces() {
    const rt::BrushTrail* t = get("zone")->trail();
    return t ? t->pieces() : std::vector<rt::BrushTrail::Piece>{};
  }
};

bool at(rt::Point p, double x, double y) { return p.x == x && p.y == y; }

TEST(BrushZone, TheTipsPathOverAZoneBecomesItsTrail) {
  Brushing w;
  ASSERT_TRUE(w.get("zone"));
  w.tipTo(50, 50);
  EXPECT_TRUE(w.pieces().empty()) << "off the zone";
  w.tipTo(120, 130);
  w.tipTo(140, 130);
  w.tipTo(140.2, 130);  // too short a move to show
  auto p = w.pieces();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_TRUE(at(p[0].from, 20, 30) && at(p[0].to, 20, 30)) << "a dot where the tip lands, in the zone's coordinates";
  EXPECT_TRUE(at(p[1].from, 20, 30) && at(p[1].to, 40, 30)) << "then a piece joined to it";
  EXPECT_EQ(p[1].radius, rt::BrushTips::kFingerRadius) << "a fine tip paints as wide as a fingertip";

  // Leaving the zone, lifting the finger and a hidden zone each break the
  // stroke; nothing is added while the zone is hidden.
  w.tipTo(20, 20);
  w.tipTo(150, 150);
  w.release();
  w.tipTo(160, 150);
  w.get("zone")->setVisible(false);
  w.tipTo(170, 150);
  w.get("zone")->setVisible(true);
  w.tipTo(180, 150);
  p = w.pieces();
  ASSERT_EQ(p.size(), 5u);
  for (size_t i = 2; i < 5; ++i) EXPECT_TRUE(p[i].from.x == p[i].to.x) << "piece " << i << " starts a new stroke";
  EXPECT_EQ(p[4].from.x, 80);

  // A hidden tip paints nothing.
  w.get<rt::DisplayObject>("tip")->setVisible(false);
  w.tipTo(190, 150);
  EXPECT_EQ(w.pieces().size(), 5u);
}

// The paint reaches as far from the path as a fingertip covers, in the
// zone's own units, or as the tip's art where that is wider.
TEST(BrushZone, TheTrailIsAsWideAsTheTipOrAFingertip) {
  struct Case {
    double tipScale, zoneScale, radius;
  };
  const double finger = rt::BrushTips::kFingerRadius;
  for (const Case c : {Case{1, 1, finger}, Case{1, 2, finger / 2}, Case{6, 1, 30}, Case{6, 2, 15}}) {
    Brushing w;
    w.get("zone")->setScaleX(c.zoneScale);
    w.get("zone")->setScaleY(c.zoneScale);
    auto tip = w.get<rt::DisplayObject>("tip");
    tip->setScaleX(c.tipScale);
    tip->setScaleY(c.tipScale);
    tip->setPosition({150, 150});
    w.move(150, 150);
    const auto p = w.pieces();
    ASSERT_EQ(p.size(), 1u) << "tip x" << c.tipScale << ", zone x" << c.zoneScale;
    EXPECT_DOUBLE_EQ(p[0].radius, c.radius) << "tip x" << c.tipScale << ", zone x" << c.zoneScale;
  }
}

TEST(BrushZone, TheTrailLastsUntilTheZonePassesItsFinishedFrameAndGoesWithTheInstance) {
  Brushing w;
  w.tipTo(120, 130);
  auto zone = w.get("zone");
  zone->gotoAndStop(3);
  EXPECT_TRUE(zone->trail()) << "on the finished frame the trail still shows";
  zone->gotoAndStop(4);
  EXPECT_FALSE(zone->trail()) << "past it the zone's own art carries the paint";
  zone->gotoAndStop(2);
  w.tipTo(130, 130);
  EXPECT_FALSE(zone->trail()) << "a zone once past its finished frame takes no trail";

  Brushing v;
  v.tipTo(120, 130);
  v.root()->gotoAndStop(3);
  ASSERT_NE(v.get("zone"), zone);
  EXPECT_FALSE(v.get("zone")->trail()) << "a new instance starts clean";
}

TEST(BrushZone, TheLoaderRefusesABrushThatNamesNoPaint) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("paint")", "brush: \"brush\" must be an object"},
      {R"({"paint": [], "finished": 3})", "\"paint\" must list the paint layers by name"},
      {R"({"paint": ["paint", "base"]})", "brush: \"finished\""},
      {R"({"paint": ["lid"], "finished": 3})", "\"paint\" names no layer of the clip: \"lid\""},
      {R"({"paint": ["paint", "paint"], "finished": 3})", "\"paint\" names layer \"paint\" twice"},
      {R"({"paint": ["paint"], "finished": 6})", "brush: \"finished\""},
  };
  for (const auto& [brush, message] : cases) {
    rt::ClassRegistry none;
    auto lib = rt::Library::load(rtt::writeLibrary(library(brush)).string(), none);
    ASSERT_FALSE(lib) << brush;
    EXPECT_NE(lib.error().find("symbol Zone: " ), std::string::npos) << lib.error();
    EXPECT_NE(lib.error().find(message), std::string::npos) << brush << "\n  got: " << lib.error();
  }
}

}  // namespace
