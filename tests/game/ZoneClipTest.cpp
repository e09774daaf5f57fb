/*
 * Checks the zone classes against a table of what each frame of each class should do to three
 * markers, a bar and the zone itself. The fixture loads a small library, starts a runtime and puts
 * a bench on its root; a test then adds a zone to that bench, requests movement and advances the
 * runtime one tick at a time. The two table-driven tests run every class through the same checks,
 * and the others look at stopped bars, wrapping and a zone with no parent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "makeover/MakeoverClasses.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"

namespace {

// Zones stand on a bench that offers what a makeover clip offers them: the
// bar and the three markers.
class ZoneClipTest : public ::testing::Test {
 protected:
  // The registry is filled first because both the library load and the runtime are handed it. A
  // fatal assertion here makes gtest skip the test body, so tests can use bench_ without checking
  // it.
  void SetUp() override {
    registerZoneClasses(registry_);
    auto lib = rt::Library::load(MAKEOVER_FIXTURES "/brush/zones", registry_);
    ASSERT_TRUE(lib.ok()) << lib.error();
    runtime_ = std::make_unique<rt::Runtime>(lib.value(), registry_, rt::Services{});
    runtime_->start();
    bench_ = runtime_->createAs<rt::Clip>("ZoneBench");
    ASSERT_TRUE(bench_);
    runtime_->root()->addChild(bench_);
  }

  // Takes the class name without its prefix: "Symbol7" creates "Zone_Symbol7". A failure is
  // recorded and null returned, since gtest's fatal assertions work only in functions returning
  // void.
  std::shared_ptr<rt::Clip> zone(const std::string& cls) {
    auto z = runtime_->createAs<rt::Clip>("Zone_" + cls);
    EXPECT_TRUE(z) << cls;
    if (z) bench_->addChild(z);
    return z;
  }
  rt::Clip& bar() { return *bench_->element<rt::Clip>("bar"); }
  bool markerShown(int n) { return bench_->element<rt::Clip>("mcsp" + std::to_string(n))->visible(); }
  void hideMarkers() {
    for (int n = 1; n <= 3; ++n) bench_->element<rt::Clip>("mcsp" + std::to_string(n))->setVisible(false);
  }
  // Jumps straight to the next tick's time, so one call runs one tick with no real waiting.
  void tick() { runtime_->advance(runtime_->nextTickTime()); }

  rt::ClassRegistry registry_;
  std::unique_ptr<rt::Runtime> runtime_;
  std::shared_ptr<rt::Clip> bench_;
};

// Stopped means halted on whatever frame the bar had reached; At300 means sent to frame 300 and
// halted there.
enum class Bar { Untouched, Stopped, At300 };

// What a class does on its acting frames. Each listed frame has the whole effect, and on the
// frames not listed nothing may change.
struct ActingFrames {
  int marker;  // 1..3
  bool hidesItself;
  Bar bar;
  std::vector<int> frames;
};

struct ZoneClass {
  const char* name;
  int frames;
  ActingFrames acts;
};

const ZoneClass kClasses[] = {
    {"Symbol2", 101, {2, false, Bar::Untouched, {84, 99, 100, 101}}},
    {"Symbol3", 101, {1, false, Bar::Untouched, {84, 100, 101}}},
    {"Symbol7", 100, {3, true, Bar::Stopped, {100}}},
    {"Symbol8", 100, {2, true, Bar::Stopped, {100}}},
    {"Symbol18", 101, {3, false, Bar::Untouched, {100, 101}}},
    {"Symbol23", 164, {1, false, Bar::At300, {150}}},
    {"Symbol24", 150, {1, false, Bar::Untouched, {84, 104, 124, 133, 149, 150}}},
    {"Symbol25", 150, {1, true, Bar::Stopped, {150}}},
    {"Symbol28", 150, {1, true, Bar::Stopped, {150}}},
    {"sprite309", 282, {2, false, Bar::Stopped, {100}}},
    {"sprite311", 282, {3, false, Bar::Stopped, {100}}},
};

TEST_F(ZoneClipTest, AdvancesOneFramePerTickThatFollowsAPlayRequest) {
  struct Case {
    const char* what;
    int startFrame;              // 0: the last frame
    std::vector<char> requests;  // 'p' play, 's' stop, before one tick
    int frameAfterTick;          // 0: the last frame
  };
  const Case cases[] = {
      {"no request", 5, {}, 5},
      {"one play", 5, {'p'}, 6},
      {"two plays make one step", 5, {'p', 'p'}, 6},
      {"a stop cancels the play before it", 5, {'p', 's'}, 5},
      {"a play after a stop counts", 5, {'s', 'p'}, 6},
      {"the last frame wraps to 1", 0, {'p'}, 1},
  };
  for (const ZoneClass& zc : kClasses) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(zc.name) + ": " + c.what);
      auto z = zone(zc.name);
      ASSERT_EQ(z->totalFrames(), zc.frames);
      EXPECT_EQ(z->currentFrame(), 1);
      EXPECT_FALSE(z->isPlaying()) << "frame 1 stops a new zone";
      const int start = c.startFrame ? c.startFrame : zc.frames;
      z->gotoAndStop(start);
      for (char r : c.requests) r == 'p' ? z->play() : z->stop();
      EXPECT_EQ(z->currentFrame(), start) << "a request shows nothing before the tick";
      // Only the last request before the tick counts: play then stop stays on 5, stop then play
      // moves to 6.
      tick();
      EXPECT_EQ(z->currentFrame(), c.frameAfterTick ? c.frameAfterTick : zc.frames);
      EXPECT_FALSE(z->isPlaying());
      // A second tick without a new request shows that the first one used the play up.
      tick();
      EXPECT_EQ(z->currentFrame(), c.frameAfterTick ? c.frameAfterTick : zc.frames) << "and it stays there";
      bench_->removeChild(z.get());
    }
  }
}

// Paints every zone class through all its frames one tick at a time and
// checks, on each frame, exactly what that frame does to the markers, the
// zone and a running bar.
TEST_F(ZoneClipTest, EachFrameActsOnMarkersBarAndItselfAsItsClassSays) {
  for (const ZoneClass& zc : kClasses) {
    auto z = zone(zc.name);
    // A new zone stands on frame 1, so the walk begins at 2 and ends with the wrap. For 101
    // frames, f = 102 stands for frame 1.
    for (int f = 2; f <= zc.frames + 1; ++f) {
      const int frame = f > zc.frames ? 1 : f;
      SCOPED_TRACE(std::string(zc.name) + " frame " + std::to_string(frame));
      // Effects outlast their frame, so markers, zone and bar are all reset before each step;
      // otherwise an earlier frame's effect would be taken for this one's.
      hideMarkers();
      z->setVisible(true);
      bar().gotoAndPlay(7);
      z->play();
      tick();
      ASSERT_EQ(z->currentFrame(), frame);
      const bool acts = std::find(zc.acts.frames.begin(), zc.acts.frames.end(), frame) != zc.acts.frames.end();
      for (int m = 1; m <= 3; ++m) EXPECT_EQ(markerShown(m), acts && m == zc.acts.marker) << "mcsp" << m;
      EXPECT_EQ(z->visible(), !(acts && zc.acts.hidesItself));
      const Bar expected = acts ? zc.acts.bar : Bar::Untouched;
      EXPECT_EQ(bar().isPlaying(), expected == Bar::Untouched);
      // The bar starts at 7 and moves in the same tick, so it reads 8 even when the zone stops it;
      // only At300 overrides that position.
      EXPECT_EQ(bar().currentFrame(), expected == Bar::At300 ? 300 : 8);
    }
    bench_->removeChild(z.get());
  }
}

// The other tests give this class a running bar; here it is already stopped at 5 and must still
// jump. The remaining 14 frames then show that the zone itself can go on after acting.
TEST_F(ZoneClipTest, FaceMaskSendsAStoppedBarTo300) {
  auto z = zone("Symbol23");
  z->gotoAndStop(149);
  bar().gotoAndStop(5);
  z->play();
  tick();
  EXPECT_EQ(z->currentFrame(), 150);
  EXPECT_EQ(bar().currentFrame(), 300);
  EXPECT_FALSE(bar().isPlaying());
  for (int f = 151; f <= 164; ++f) {
    z->play();
    tick();
    EXPECT_EQ(z->currentFrame(), f);
  }
}

TEST_F(ZoneClipTest, AZoneThatHidItselfStaysHiddenAfterWrappingAndItsMarkerStaysShown) {
  const std::pair<const char*, int> cases[] = {{"Symbol7", 3}, {"Symbol8", 2}, {"Symbol25", 1}, {"Symbol28", 1}};
  for (const auto& [cls, marker] : cases) {
    SCOPED_TRACE(cls);
    hideMarkers();
    auto z = zone(cls);
    // For these four classes the last frame is the acting one. Going to it directly acts at once,
    // with no tick needed, unlike a play request.
    z->gotoAndStop(z->totalFrames());
    ASSERT_FALSE(z->visible());
    z->play();
    tick();
    EXPECT_EQ(z->currentFrame(), 1);
    EXPECT_FALSE(z->isPlaying());
    EXPECT_FALSE(z->visible());
    EXPECT_TRUE(markerShown(marker));
    bench_->removeChild(z.get());
  }
}

TEST_F(ZoneClipTest, AZoneWithoutAMakeoverClipActsOnNothing) {
  auto z = runtime_->createAs<rt::Clip>("Zone_Symbol7");
  ASSERT_TRUE(z);
  // The zone was never added to the bench, so it has no parent in which to find markers or a bar.
  // Reaching its acting frame must still hide the zone and must not fail.
  z->gotoAndStop(100);
  EXPECT_FALSE(z->visible());
}

}  // namespace
