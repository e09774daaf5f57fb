/*
 * Checks path parsing by the bounding box of the result, then the placement, size and overlap of
 * display objects built from a small library. Root holds the same Group twice, "g" at (100, 100)
 * and "far" at (600, 400), and the geometry tests move or transform these in their own World, so
 * no test sees another's changes.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "runtime/Path.h"

namespace {

using rtt::World;

TEST(Path, ParsesSvgPathData) {
  struct Case {
    const char* d;
    rt::Rect bounds;
  };
  // Worked bounds: the cubic peaks halfway at 0.75 * 10 = 7.5. T mirrors the control point (5, 10)
  // to (15, -10), so the curve swings from 5 to -5. In "1010 0" the arc flags are single digits
  // and need no separator: large 1, sweep 0, then the end point 10 0.
  const std::vector<Case> cases = {
      {"M0 0 L10 0 L10 5 Z", {0, 0, 10, 5}},     {"m1 1 l10 0 v5 h-10 z", {1, 1, 11, 6}},
      {"M0,0 H20 V-4", {0, -4, 20, 0}},          {"M0 0 C0 10 10 10 10 0", {0, 0, 10, 7.5}},
      {"M0 0 Q5 10 10 0 T20 0", {0, -5, 20, 5}}, {"M-5 0 A5 5 0 1 0 5 0 A5 5 0 1 0 -5 0", {-5, -5, 5, 5}},
      {"M0 0 a5 5 0 1010 0", {0, 0, 10, 5}},
  };
  for (const auto& c : cases) {
    auto p = rt::Path::parseSvg(c.d);
    ASSERT_TRUE(p) << c.d << ": " << p.error();
    const rt::Rect b = p->bounds();
    EXPECT_NEAR(b.left, c.bounds.left, 0.2) << c.d;
    EXPECT_NEAR(b.top, c.bounds.top, 0.2) << c.d;
    EXPECT_NEAR(b.right, c.bounds.right, 0.2) << c.d;
    EXPECT_NEAR(b.bottom, c.bounds.bottom, 0.2) << c.d;
  }
}

TEST(Path, RejectsMalformedPathData) {
  // One fault apiece: no opening command, a missing coordinate, an unknown letter, a number after
  // Z, and an arc flag that is neither 0 nor 1.
  for (const char* d : {"10 10", "M0", "M0 0 L1", "M0 0 X4 4", "M0 0 Z 4", "M0 0 A1 1 0 2 0 4 4"}) {
    auto p = rt::Path::parseSvg(d);
    EXPECT_FALSE(p) << d;
  }
}

// Bar covers y 0 to 20 and the hidden bar2 covers y 80 to 100, so Group measures 100 by 100 just
// when bar2 is counted.
const char* kLib = R"({
  "Bar": {"kind": "shape", "items": [{"rect": [0, 0, 100, 20], "fill": "#FF5C8A"}]},
  "Group": {"kind": "clip", "frames": 1, "layers": [
    {"name": "a", "keys": [{"frame": 1, "symbol": "Bar", "name": "bar"}]},
    {"name": "b", "keys": [{"frame": 1, "symbol": "Bar", "name": "bar2", "x": 0, "y": 80, "visible": false}]}]},
  "Root": {"kind": "clip", "frames": 1, "layers": [
    {"name": "a", "keys": [{"frame": 1, "symbol": "Group", "name": "g", "x": 100, "y": 100}]},
    {"name": "b", "keys": [{"frame": 1, "symbol": "Group", "name": "far", "x": 600, "y": 400}]}]}
})";

TEST(Geometry, WidthAndHeightAreTheParentsMeasureAfterScaleAndRotation) {
  World w(kLib);
  auto g = w.get("g");
  struct Case {
    double sx, sy, rot, width, height;
  };
  const std::vector<Case> cases = {
      {1, 1, 0, 100, 100},  // hidden children count: a measurement ignores visibility
      {2, 0.5, 0, 200, 50},
      {1, 1, 90, 100, 100},
      {-1, 1, 0, 100, 100},
  };
  for (const auto& c : cases) {
    g->setScaleX(c.sx);
    g->setScaleY(c.sy);
    g->setRotation(c.rot);
    EXPECT_NEAR(g->width(), c.width, 1e-9) << c.sx << " " << c.sy << " " << c.rot;
    EXPECT_NEAR(g->height(), c.height, 1e-9);
  }
}

TEST(Geometry, RotationTurnsClockwiseOnScreen) {
  World w(kLib);
  auto g = w.get("g");
  g->setRotation(90);
  // With y pointing down, a clockwise quarter turn takes (100, 0) to (0, 100); adding g's position
  // (100, 100) gives (100, 200).
  const rt::Point p = g->localToGlobal({100, 0});
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 200, 1e-9);
  const rt::Point back = g->globalToLocal(p);
  EXPECT_NEAR(back.x, 100, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(Geometry, OverlapComparesStageBoundingBoxesIgnoringVisibility) {
  World w(kLib);
  auto g = w.get("g");
  auto far = w.get("far");
  EXPECT_FALSE(g->overlaps(*far));
  far->setVisible(false);
  // far now spans 150 to 250 on both axes and g spans 100 to 200, so they share a corner. The
  // hidden bar2 lies at x 100 to 200, y 180 to 200 on the stage, and meets far as well.
  far->setPosition({150, 150});
  EXPECT_TRUE(g->overlaps(*far));
  auto hiddenBar = g->findElement<rt::DisplayObject>("bar2");
  EXPECT_TRUE(hiddenBar->overlaps(*far));
}

}  // namespace
