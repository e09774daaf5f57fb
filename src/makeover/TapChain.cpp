/*
 * Runs stage 1 from a table of steps: an accepted tap applies its step's first cues at once and
 * the rest 1000 ms later. `start` builds the table and puts the instance in a shared_ptr before
 * `setUp`, since the handlers capture shared ownership of it. `armed_` is the gate between steps:
 * a step action arms the next target, and a tap disarms it again, `aa` excepted. Handlers and
 * delayed actions return early once the clip has left frame 1, so late timers change nothing.
 */
#include "makeover/TapChain.h"

#include <cassert>
#include <string_view>

#include "runtime/Runtime.h"

namespace {

constexpr double kStepDelayMs = 1000;
constexpr const char* kExtraTarget = "aa";
constexpr const char* kTool = "ball_mc7";

std::string bal(int n) { return "bal" + std::to_string(n); }

// Every target the library places on frame 1, chain or not.
std::vector<std::string> allTargets() {
  std::vector<std::string> names;
  for (int n = 1; n <= 20; ++n) names.push_back(bal(n));
  for (int n = 150; n <= 159; ++n) names.push_back(bal(n));
  names.push_back(kExtraTarget);
  return names;
}

}  // namespace

std::vector<TapChain::Step> TapChain::steps(TapForm form) {
  using Then = Cue::Then;
  std::vector<Step> chain;
  // The first tap only shows bal2; it is armed by the step action.
  chain.push_back(Step{1, {bal(1)}, {}, {bal(2)}, {}, {bal(2)}, Finish::None});
  // From step 2 on, a tap sends the target before on (bal1 from its frame 2,
  // the others into their pop from frame 3), and the step action settles the
  // tapped target on frame 2 and brings up the next one.
  for (int n = 2; n <= 15; ++n) {
    chain.push_back(Step{n,
                         {bal(n)},
                         {Cue{bal(n - 1), n == 2 ? 2 : 3, Then::Play}},
                         {},
                         {Cue{bal(n), 2, Then::Stop}},
                         {bal(n + 1)},
                         Finish::None});
  }
  if (form == TapForm::Sixteen) {
    // The last step pushed is 15, so its action now brings up `aa` beside bal16, and a tap on
    // either one runs step 16.
    chain.back().armInAction.push_back(kExtraTarget);
    chain.push_back(
        Step{16, {bal(16), kExtraTarget}, {Cue{bal(15), 3, Then::Play}}, {}, {}, {}, Finish::ReleaseToolInAction});
  } else {
    // `aa` first appears in this step's own action, so bal16 has to start it. Later taps on `aa`
    // run the step again, replaying bal15 from frame 3 and arming bal17 once more.
    chain.push_back(Step{16,
                         {bal(16), kExtraTarget},
                         {Cue{bal(15), 3, Then::Play}},
                         {},
                         {Cue{bal(16), 2, Then::Stop}},
                         {kExtraTarget, bal(17)},
                         Finish::None});
    chain.push_back(Step{17, {bal(17)}, {Cue{bal(16), 3, Then::Play}}, {}, {}, {}, Finish::ReleaseToolAtTap});
  }
  return chain;
}

void TapChain::start(rt::Clip& clip, TapForm form) {
  auto chain = std::make_shared<TapChain>(clip, steps(form));
  chain->setUp();
}

TapChain::TapChain(rt::Clip& clip, std::vector<Step> steps) : clip_(&clip), steps_(std::move(steps)) {}

// Gives null both for an unknown name and for an element that no longer exists.
std::shared_ptr<rt::Clip> TapChain::target(const std::string& name) const {
  auto it = targets_.find(name);
  return it == targets_.end() ? nullptr : it->second.lock();
}

void TapChain::setUp() {
  for (const auto& name : allTargets()) {
    auto t = clip_->element<rt::Clip>(name);
    targets_[name] = t;
    t->setVisible(name == bal(1));
  }
  ballTool_ = clip_->element<rt::DisplayObject>(kTool);

  auto self = shared_from_this();
  auto follow = rt::makeHandler([self](rt::Event& e) { self->followBall7(e); });
  // Held weakly because the handler owns this instance; a strong pointer here would form a cycle
  // that is never freed.
  follow_ = follow;
  clip_->addEventListener(rt::EventType::Move, follow);

  // The handlers keep references into `steps_`. They stay valid because the vector is const and
  // each holder of a reference also holds `self`.
  for (const Step& step : steps_) {
    // One handler per step, shared by the targets that run it (onMove16 by
    // bal16 and aa).
    auto onMoveN = rt::makeHandler([self, &step](rt::Event& e) { self->onMove(step, e); });
    for (const auto& name : step.taps) target(name)->addEventListener(rt::EventType::Click, onMoveN);
  }
  armed_.insert(bal(1));
}

void TapChain::followBall7(rt::Event& e) {
  if (!onStage1()) return;
  if (auto tool = ballTool_.lock()) tool->setPosition(clip_->globalToLocal(e.stagePosition));
  clip_->runtime().hidePointer();
}

void TapChain::onMove(const Step& step, rt::Event& e) {
  if (!onStage1() || !e.currentTarget || !e.currentTarget->visible()) return;
  const std::string& tapped = e.currentTarget->name();
  if (!armed_.contains(tapped)) return;
  // Disarming at the tap keeps a second tap within the 1000 ms from queuing the step twice. A tap
  // on `aa` disarms bal16 too, but `aa` itself stays armed and can queue the step again.
  for (const auto& name : step.taps)
    if (name != kExtraTarget) armed_.erase(name);

  for (const auto& name : step.showAtTap) show(name);
  for (const Cue& cue : step.atTap) apply(cue);
  if (step.finish == Finish::ReleaseToolAtTap) releaseTool();
  auto self = shared_from_this();
  later([self, &step] { self->AnimationPic(step); });
}

void TapChain::AnimationPic(const Step& step) {
  if (!onStage1()) return;
  for (const Cue& cue : step.inAction) apply(cue);
  for (const auto& name : step.armInAction) {
    show(name);
    armed_.insert(name);
  }
  // With ReleaseToolInAction the stage ends 1000 ms after this action, 2000 ms after the tap. With
  // ReleaseToolAtTap it ends right here, 1000 ms after the tap.
  switch (step.finish) {
    case Finish::None:
      break;
    case Finish::ReleaseToolInAction: {
      releaseTool();
      auto self = shared_from_this();
      later([self] { self->AnimationPic1000(); });
      break;
    }
    case Finish::ReleaseToolAtTap:
      AnimationPic1000();
      break;
  }
}

void TapChain::AnimationPic1000() {
  // Only the first of several pending ends still finds the clip on frame 1.
  if (!onStage1()) return;
  clip_->gotoAndStop(2);
}

void TapChain::releaseTool() {
  if (auto tool = ballTool_.lock()) tool->setVisible(false);
  // The follow handler has to go as well: left attached, it would hide the pointer again on the
  // next move while the clip is still on frame 1.
  if (auto follow = follow_.lock()) clip_->removeEventListener(rt::EventType::Move, follow);
  clip_->runtime().showPointer();
}

void TapChain::apply(const Cue& cue) {
  auto t = target(cue.target);
  if (!t) return;
  if (cue.then == Cue::Then::Play)
    t->gotoAndPlay(cue.frame);
  else
    t->gotoAndStop(cue.frame);
}

void TapChain::show(const std::string& name) {
  if (auto t = target(name)) t->setVisible(true);
}

void TapChain::later(std::function<void()> fn) {
  clip_->runtime().setTimeout(kStepDelayMs, clip_->shared_from_this(), std::move(fn));
}
