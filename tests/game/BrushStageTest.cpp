/*
 * Runs the brush stages inside a runtime on a fixture library and checks them move by move and
 * tick by tick. A test opens a host clip on a stage's frame, clicks the pan to pick up the brush,
 * then sends pointer moves and ticks. A move that touches a zone logs "sssss" and can start the
 * bar, while ticks advance the bar and the zones. A Tick listener on the bar ends the stage at its
 * threshold, and the host changes frame 1000 ms later. Results are read from frames, visibility,
 * listeners and the trace lines in a shared log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "makeover/BrushStage.h"
#include "makeover/MakeoverClasses.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"

namespace {

class RecordingLog : public rt::DebugLog {
 public:
  // The view is copied into a string of its own, so a stored line does not depend on the caller's
  // buffer.
  void write(std::string_view line) override { lines.emplace_back(line); }
  // Matches whole lines exactly, so counting "enter 4" takes in no other trace.
  long count(std::string_view line) const { return std::count(lines.begin(), lines.end(), line); }
  std::vector<std::string> lines;
};

// Stands in the makeover clip's place for stages 3..7: its frame actions
// run the brush stages and note each frame entered, so a stage end that ran
// twice shows in the log.
template <BrushForm Form>
class BrushHost : public rt::Clip {
 public:
  explicit BrushHost(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { stop(); });
    for (int f = 2; f <= totalFrames(); ++f) {
      // The frame number doubles as the stage number. Stopping on entry keeps the host there until
      // something moves it, and f is captured by value because the script runs long after the loop
      // has ended.
      addFrameScript(f, [this, f] {
        stop();
        runtime().trace("enter " + std::to_string(f));
        if (f >= 3 && f <= 7) startBrushStage(*this, f, Form);
      });
    }
  }
};

// One frame more than the last brush stage, so that stage 7 has a frame 8 to hand over to.
constexpr int kHostFrames = 8;

// Tip positions (the brush origin) in stage pixels: the 12 px tip lies up
// and right of the origin, so each of these touches one zone and no other.
struct Spot {
  double x, y;
};
constexpr Spot kOnHit1{150, 150}, kOnHit2{300, 150}, kOnHit3{450, 150}, kOffZones{150, 450};
constexpr Spot kPan{690, 300};

class BrushStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The zone and host classes are registered before the load, which is handed this registry.
    registerZoneClasses(registry_);
    registry_.add<BrushHost<BrushForm::Original>>("BrushHostOriginal", kHostFrames, kHostFrames,
                                                  brushStageElements(BrushForm::Original));
    registry_.add<BrushHost<BrushForm::Copy>>("BrushHostCopy", kHostFrames, kHostFrames,
                                              brushStageElements(BrushForm::Copy));
    auto lib = rt::Library::load(MAKEOVER_FIXTURES "/brush", registry_);
    ASSERT_TRUE(lib.ok()) << lib.error();
    rt::Services services;
    // The runtime writes to the same log object that the tests read, so traces can be counted as
    // soon as a move or tick returns.
    services.log = log_;
    runtime_ = std::make_unique<rt::Runtime>(lib.value(), registry_, services);
    runtime_->start();
  }

  // Shows brush stage `stage` as the stage before would leave it: the bar
  // stopped on frame 1.
  void open(BrushForm form, int stage) {
    host_ = runtime_->createAs<rt::Clip>(form == BrushForm::Original ? "HostOriginal" : "HostCopy");
    ASSERT_TRUE(host_);
    runtime_->root()->addChild(host_);
    host_->gotoAndStop(stage);
    // Stages 6 and 7 are left alone here because their own set-up has to put the bar on frame 1,
    // which the first test checks.
    if (stage <= 5) bar().gotoAndStop(1);
    stage_ = stage;
  }

  // Looks the element up on each call, so after the host has changed frame the next call finds
  // what that frame holds.
  rt::Clip& el(const std::string& name) {
    auto e = host_->findElement<rt::Clip>(name);
    EXPECT_TRUE(e) << name;
    return *e;
  }
  rt::Clip& bar() { return el("bar"); }
  rt::Clip& brush() { return el("mcBrush_Move" + std::to_string(stage_ - 2)); }
  rt::Clip& pan() { return el("pan_brust" + std::to_string(stage_ - 2)); }
  // The watcher is the bar's Tick listener. Without it the bar can still play, but reaching the
  // threshold ends nothing.
  bool watcherOn() { return bar().hasEventListener(rt::EventType::Tick); }
  // The host listens for moves only while the brush is held: not before the pan is clicked, and no
  // longer once the stage has ended.
  bool followOn() { return host_->hasEventListener(rt::EventType::Move); }

  void moveTo(Spot s) { runtime_->handle({rt::PointerInput::Kind::Move, {s.x, s.y}}); }
  void pickUp() {
    moveTo(kPan);
    runtime_->handle({rt::PointerInput::Kind::Press, {kPan.x, kPan.y}});
    runtime_->handle({rt::PointerInput::Kind::Release, {kPan.x, kPan.y}});
  }
  // Advances exactly to the next tick, so frame counts in the tests do not depend on the frame
  // rate.
  void tick() { runtime_->advance(runtime_->nextTickTime()); }
  void wait(double ms) { runtime_->advance(runtime_->now() + ms); }

  rt::ClassRegistry registry_;
  std::shared_ptr<RecordingLog> log_ = std::make_shared<RecordingLog>();
  std::unique_ptr<rt::Runtime> runtime_;
  // Keeps the host alive after a case removes it from the root, until the next open() replaces it.
  std::shared_ptr<rt::Clip> host_;
  // Picks the numbered brush and pan: stage 3 uses mcBrush_Move1 and pan_brust1, stage 7 the ones
  // ending in 5.
  int stage_ = 0;
};

const char* formName(BrushForm f) { return f == BrushForm::Original ? "original" : "copy"; }

TEST_F(BrushStageTest, SetUpArmsThePanAndPickUpShowsTheStagesZones) {
  struct Case {
    BrushForm form;
    int stage;
    bool markersHidden;  // stages 3..5 hide them; 6 and 7 leave them
    std::vector<std::string> shownOnPickUp;
  };
  const Case cases[] = {
      {BrushForm::Original, 3, true, {"hit1"}},
      {BrushForm::Copy, 3, true, {"hit1"}},
      {BrushForm::Original, 4, true, {"hit1", "hit2", "hit3"}},
      {BrushForm::Copy, 4, true, {"hit1"}},
      {BrushForm::Original, 5, true, {"hit1", "hit2", "hit3"}},
      {BrushForm::Copy, 5, true, {"hit1"}},
      {BrushForm::Original, 6, false, {"hit1"}},
      {BrushForm::Copy, 7, false, {"hit1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(formName(c.form)) + " stage " + std::to_string(c.stage));
    open(c.form, c.stage);
    EXPECT_TRUE(pan().visible());
    EXPECT_FALSE(brush().visible());
    // Some stages lack some of the three zones, so a missing one is passed over rather than
    // reported.
    for (const char* z : {"hit1", "hit2", "hit3"})
      if (auto zone = host_->findElement<rt::Clip>(z)) {
        EXPECT_FALSE(zone->visible()) << z;
      }
    for (const char* m : {"mcsp1", "mcsp2", "mcsp3"}) EXPECT_EQ(el(m).visible(), !c.markersHidden) << m;
    if (c.stage >= 6) {
      EXPECT_EQ(bar().currentFrame(), 1);
      EXPECT_FALSE(bar().isPlaying());
    }
    EXPECT_FALSE(followOn());

    pickUp();
    EXPECT_FALSE(pan().visible());
    EXPECT_TRUE(brush().visible());
    for (const char* z : {"hit1", "hit2", "hit3"}) {
      auto zone = host_->findElement<rt::Clip>(z);
      if (!zone) continue;
      const bool listed = std::find(c.shownOnPickUp.begin(), c.shownOnPickUp.end(), z) != c.shownOnPickUp.end();
      EXPECT_EQ(zone->visible(), listed) << z;
    }
    EXPECT_TRUE(followOn());
    // A half pixel shows that the brush takes the pointer's position unrounded.
    moveTo({321.5, 87});
    EXPECT_EQ(brush().x(), 321.5);
    EXPECT_EQ(brush().y(), 87);

    // Held but never touching a zone, the stage waits for ever.
    for (int i = 0; i < 400; ++i) {
      // 400 ticks are more than the longest stage needs (249), so a bar running without a contact
      // would be noticed.
      moveTo(kOffZones);
      tick();
    }
    EXPECT_EQ(host_->currentFrame(), c.stage);
    EXPECT_FALSE(watcherOn());
    EXPECT_FALSE(bar().isPlaying());
    EXPECT_EQ(log_->count("sssss"), 0);
    runtime_->root()->removeChild(host_.get());
  }
}

// Painting hit1 before every tick from the first contact, each stage ends on
// the tick on which the bar reaches its threshold, and moves on 1000 ms later.
TEST_F(BrushStageTest, ContinuousPaintingEndsTheStageOnTheThresholdTick) {
  struct Case {
    BrushForm form;
    int stage;
    // The bar starts on frame 1 and gains one frame per tick, so a threshold of 150 is reached
    // after 149 ticks.
    int ticks;  // threshold - 1
    // Stages 3 and 5 send the bar on to frame 300 when they end; the others leave it on the
    // threshold frame, such as 145 after 144 ticks.
    int barAtEnd;
    int barOnNextStage;
  };
  const Case cases[] = {
      {BrushForm::Original, 3, 149, 300, 1},   {BrushForm::Copy, 3, 149, 300, 1},     {BrushForm::Copy, 4, 144, 145, 1},
      {BrushForm::Copy, 5, 149, 300, 1},       {BrushForm::Original, 6, 249, 250, 1},  // stage 7's set-up puts it back
      {BrushForm::Original, 7, 249, 250, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(formName(c.form)) + " stage " + std::to_string(c.stage));
    // The counts below are per case, so lines from the case before must go first.
    log_->lines.clear();
    open(c.form, c.stage);
    pickUp();
    for (int t = 1; t <= c.ticks; ++t) {
      moveTo(kOnHit1);
      tick();
      if (t < c.ticks) {
        ASSERT_TRUE(brush().visible()) << "ended early, on tick " << t;
        ASSERT_EQ(bar().currentFrame(), t + 1);
      }
    }
    EXPECT_FALSE(brush().visible());
    EXPECT_EQ(bar().currentFrame(), c.barAtEnd);
    EXPECT_FALSE(bar().isPlaying());
    EXPECT_FALSE(watcherOn());
    EXPECT_FALSE(followOn());
    EXPECT_EQ(log_->count("sssss"), c.ticks);
    if (c.stage == 3) {
      // 149 contacts, each followed by a tick, take the zone from frame 1 to 150.
      EXPECT_EQ(el("hit1").currentFrame(), 150);
      EXPECT_TRUE(el("mcsp1").visible());
    }

    moveTo(kOnHit1);
    EXPECT_EQ(log_->count("sssss"), c.ticks) << "the move handler is gone";
    // The delay runs from the threshold tick, where the clock still stands: 999 ms is too early
    // and one more completes it.
    wait(999);
    EXPECT_EQ(host_->currentFrame(), c.stage);
    wait(1);
    EXPECT_EQ(host_->currentFrame(), c.stage + 1);
    EXPECT_EQ(log_->count("enter " + std::to_string(c.stage + 1)), 1);
    EXPECT_EQ(bar().currentFrame(), c.barOnNextStage);
    EXPECT_FALSE(bar().isPlaying());
    runtime_->root()->removeChild(host_.get());
  }
}

TEST_F(BrushStageTest, LiftingTheBrushDoesNotPauseTheBar) {
  open(BrushForm::Original, 3);
  pickUp();
  moveTo(kOnHit1);
  for (int t = 1; t < 149; ++t) {
    // Ticks 2 to 19 follow a miss, and from tick 20 the pointer rests off the zones, yet the bar
    // gains a frame on every tick.
    if (t > 1 && t < 20) moveTo(kOffZones);
    tick();
    ASSERT_EQ(bar().currentFrame(), t + 1);
  }
  tick();
  EXPECT_EQ(bar().currentFrame(), 300);
  EXPECT_FALSE(brush().visible());
  EXPECT_EQ(el("hit1").currentFrame(), 2) << "one contact, one frame of paint";
  EXPECT_FALSE(el("mcsp1").visible());
  wait(1000);
  EXPECT_EQ(host_->currentFrame(), 4);
}

TEST_F(BrushStageTest, AContactOnACheckFrameStopsTheBarUntilAnotherZoneIsTouched) {
  open(BrushForm::Original, 4);
  pickUp();
  // Zone and bar advance together from frame 1, so both stand on 100 after 99 ticks, and it is the
  // next contact that finds the zone on its check frame.
  for (int t = 1; t <= 99; ++t) {
    moveTo(kOnHit1);
    tick();
  }
  ASSERT_EQ(el("hit1").currentFrame(), 100);
  ASSERT_EQ(bar().currentFrame(), 100);
  ASSERT_TRUE(bar().isPlaying());

  for (int t = 0; t < 5; ++t) {
    moveTo(kOnHit1);
    // Checked before the tick: the contact itself stops the bar and removes the watcher.
    EXPECT_FALSE(bar().isPlaying());
    EXPECT_FALSE(watcherOn());
    tick();
  }
  EXPECT_EQ(el("hit1").currentFrame(), 100) << "a finished zone stays on its check frame";
  EXPECT_EQ(bar().currentFrame(), 100);

  moveTo(kOnHit2);
  EXPECT_TRUE(bar().isPlaying());
  EXPECT_TRUE(watcherOn());
  tick();
  EXPECT_EQ(bar().currentFrame(), 101);
  EXPECT_EQ(el("hit2").currentFrame(), 2);
}

// Visibility does not decide what can be painted here: hit2 and hit3 stay hidden, yet contacts
// log, advance their frames and run the bar. Unlike a contact on a check frame, a zone stopping on
// its last frame leaves the watcher attached, so touching hit3 carries the bar on from 100 to 101.
TEST_F(BrushStageTest, CopyFormPaintsTheHiddenZonesOfStage4) {
  open(BrushForm::Copy, 4);
  pickUp();
  ASSERT_FALSE(el("hit2").visible());
  for (int t = 1; t <= 99; ++t) {
    moveTo(kOnHit2);
    tick();
  }
  EXPECT_EQ(log_->count("sssss"), 99);
  EXPECT_EQ(el("hit2").currentFrame(), 100);
  EXPECT_TRUE(el("mcsp2").visible());
  EXPECT_FALSE(bar().isPlaying()) << "the zone's last frame stops the bar";
  EXPECT_EQ(bar().currentFrame(), 100);
  EXPECT_TRUE(watcherOn()) << "a zone's own stop leaves the watcher";

  moveTo(kOnHit3);
  tick();
  EXPECT_EQ(el("hit3").currentFrame(), 2);
  EXPECT_EQ(bar().currentFrame(), 101);
  EXPECT_FALSE(el("hit3").visible());
}

TEST_F(BrushStageTest, ZonesOfStages6And7HaveNoCheckFrameAndWrap) {
  for (int stage : {6, 7}) {
    SCOPED_TRACE(stage);
    open(BrushForm::Original, stage);
    pickUp();
    auto& zone = el("hit1");
    // From the last frame, two contacts leave the bar running and the tick wraps the zone to frame
    // 1, where a stage 4 zone on its check frame would stay put.
    zone.gotoAndStop(zone.totalFrames());
    moveTo(kOnHit1);
    moveTo(kOnHit1);
    EXPECT_TRUE(bar().isPlaying());
    tick();
    EXPECT_EQ(zone.currentFrame(), 1);
    runtime_->root()->removeChild(host_.get());
  }
}

TEST_F(BrushStageTest, ATouchThenAMissBeforeOneTickStopsTheZoneOnlyInStages3To5) {
  struct Case {
    BrushForm form;
    int stage;
    // 1 means the miss stopped the zone before the tick could move it; 2 means it was still
    // playing and gained a frame.
    int hit1AfterTick;
  };
  const Case cases[] = {
      {BrushForm::Original, 3, 1}, {BrushForm::Original, 4, 1}, {BrushForm::Copy, 4, 1}, {BrushForm::Original, 5, 1},
      {BrushForm::Copy, 5, 1},     {BrushForm::Original, 6, 2}, {BrushForm::Copy, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(formName(c.form)) + " stage " + std::to_string(c.stage));
    open(c.form, c.stage);
    pickUp();
    moveTo(kOnHit1);
    moveTo(kOffZones);
    tick();
    EXPECT_EQ(el("hit1").currentFrame(), c.hit1AfterTick);
    EXPECT_EQ(bar().currentFrame(), 2) << "the miss leaves the bar running";
    runtime_->root()->removeChild(host_.get());
  }
}

TEST_F(BrushStageTest, TwoContactsBeforeOneTickAttachOneWatcherAndEndTheStageOnce) {
  open(BrushForm::Original, 3);
  pickUp();
  // Two ticks short of the threshold: the first takes the bar to 149, the second to 150, where the
  // stage ends and sends it to 300.
  bar().gotoAndStop(148);
  moveTo(kOnHit1);
  moveTo(kOnHit1);
  EXPECT_EQ(bar().listeners(rt::EventType::Tick).size(), 1u);
  tick();
  moveTo(kOnHit1);
  moveTo(kOnHit1);
  tick();
  ASSERT_EQ(bar().currentFrame(), 300);
  EXPECT_FALSE(brush().visible());
  // Three times the hand-over delay, so a second hand-over would have time to log another "enter
  // 4".
  wait(3000);
  EXPECT_EQ(host_->currentFrame(), 4);
  EXPECT_EQ(log_->count("enter 4"), 1);
}

// Zones of the real art lie apart; here hit3 is moved under hit1's edge so
// that one move touches both, and the zone examined last decides the bar.
TEST_F(BrushStageTest, WhenOneMoveTouchesTwoZonesTheLaterOneDecidesTheBar) {
  struct Case {
    const char* finished;  // the zone standing on its check frame
    bool barRuns;
  };
  const Case cases[] = {{"hit3", false}, {"hit1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finished);
    open(BrushForm::Original, 4);
    pickUp();
    el("hit3").setPosition({160, 100});
    el(c.finished).gotoAndStop(100);
    // No tick follows, so the checks see what this single move did. With hit1 finished, hit1 stops
    // the bar and hit3 then starts it again; with hit3 finished, the stop comes last and stands.
    moveTo({170, 150});
    EXPECT_EQ(log_->count("sssss"), 2);
    EXPECT_EQ(bar().isPlaying(), c.barRuns);
    EXPECT_EQ(watcherOn(), c.barRuns);
    log_->lines.clear();
    runtime_->root()->removeChild(host_.get());
  }
}

TEST_F(BrushStageTest, ABarPassingTheThresholdWithoutItsWatcherEndsNothing) {
  open(BrushForm::Original, 4);
  pickUp();
  for (int t = 1; t <= 99; ++t) {
    moveTo(kOnHit1);
    tick();
  }
  moveTo(kOnHit1);  // on its check frame: the bar stops and loses its watcher
  ASSERT_FALSE(watcherOn());
  bar().play();
  // No move is sent during these ticks, so no contact can attach the watcher again while the bar
  // runs on from frame 100.
  for (int t = 0; t < 100; ++t) tick();
  EXPECT_GT(bar().currentFrame(), 145);
  EXPECT_TRUE(brush().visible());
  wait(2000);
  EXPECT_EQ(host_->currentFrame(), 4);
}

}  // namespace
