#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/Handler.h"

// How stage 1 ends: `aa` as a second way to the last tap (16 taps), or as a
// repeatable tap before a 17th target.
enum class TapForm { Sixteen, Seventeen };

// Stage 1 of a makeover clip: a pointer tool follows the pointer while the
// player taps a chain of targets, each armed 1000 ms after the tap before it.
//
// One instance per run of GameLevel_1. The handlers it attaches own it; it
// holds the clip by plain pointer (the clip owns those handlers) and the
// elements weakly, and every delay keeps the clip alive until it fires.
class TapChain : public std::enable_shared_from_this<TapChain> {
 public:
  // A frame command given to a target.
  struct Cue {
    std::string target;
    int frame = 0;
    enum class Then { Play, Stop } then = Then::Stop;
  };
  enum class Finish {
    None,
    ReleaseToolInAction,  // the step action puts the pointer back and schedules the stage end
    ReleaseToolAtTap,     // the tap puts the pointer back; the step action is the stage end
  };
  // One step: a tap on an armed target, at once `atTap` and `showAtTap`,
  // then 1000 ms later the step action: `inAction` and `armInAction`.
  struct Step {
    int number = 0;                 // onMove<number> / AnimationPic<number>; 17 is onMove171
    std::vector<std::string> taps;  // targets whose tap runs this step
    std::vector<Cue> atTap;
    std::vector<std::string> showAtTap;
    std::vector<Cue> inAction;
    std::vector<std::string> armInAction;  // shown and armed
    Finish finish = Finish::None;
  };

  static std::vector<Step> steps(TapForm form);

  // GameLevel_1: sets the stage up on the clip's frame 1 and returns.
  static void start(rt::Clip& clip, TapForm form);

  TapChain(rt::Clip& clip, std::vector<Step> steps);

 private:
  void setUp();
  void followBall7(rt::Event& e);
  void onMove(const Step& step, rt::Event& e);
  void AnimationPic(const Step& step);
  void AnimationPic1000();
  void releaseTool();
  void apply(const Cue& cue);
  void show(const std::string& name);
  // One-shot 1000 ms delay; it keeps the clip alive until it fires.
  void later(std::function<void()> fn);
  bool onStage1() const { return clip_->currentFrame() == 1; }
  std::shared_ptr<rt::Clip> target(const std::string& name) const;

  rt::Clip* clip_;
  const std::vector<Step> steps_;
  std::map<std::string, std::weak_ptr<rt::Clip>> targets_;
  std::weak_ptr<rt::DisplayObject> ballTool_;
  std::set<std::string> armed_;
  std::weak_ptr<const rt::Handler> follow_;
};
