#include "makeover/BrushStage.h"

#include <cassert>
#include <memory>
#include <span>
#include <string>

#include "runtime/Runtime.h"

namespace {

// What a stage does to the bar when it stops it.
enum class BarEnd { Stop, SendTo300 };
// What a move that misses an examined zone does to it.
enum class OffZone { StopZone, Nothing };
// Stages 3..5 start by hiding the markers and all three zones; 6 and 7 put
// the bar back to its start and hide the one zone they paint.
enum class SetUp { HideMarkersAndZones, ResetBarHideHit1 };
// Whether the stage end puts the bar back to frame 1 before moving on.
enum class EndBar { ToFrame1, Leave };

struct ZoneCheck {
  const char* zone;
  int checkFrame;  // 0: the zone has no check frame in this stage
  BarEnd bar;      // what a contact on the check frame does to the bar
};

struct StageRow {
  SetUp setUp;
  int threshold;
  BarEnd atThreshold;
  EndBar end;
  std::span<const char* const> shown;
  std::span<const ZoneCheck> examined;
  OffZone offZone;
};

constexpr const char* kHit1[] = {"hit1"};
constexpr const char* kAllZones[] = {"hit1", "hit2", "hit3"};

constexpr ZoneCheck kFaceMask[] = {{"hit1", 150, BarEnd::Stop}};
constexpr ZoneCheck kThreeAt100[] = {
    {"hit1", 100, BarEnd::Stop}, {"hit2", 100, BarEnd::Stop}, {"hit3", 100, BarEnd::Stop}};
constexpr ZoneCheck kCopyStage4[] = {
    {"hit1", 150, BarEnd::SendTo300}, {"hit2", 100, BarEnd::Stop}, {"hit3", 100, BarEnd::Stop}};
constexpr ZoneCheck kHit1At150[] = {{"hit1", 150, BarEnd::Stop}};
constexpr ZoneCheck kHit1Free[] = {{"hit1", 0, BarEnd::Stop}};

// Index: stage - 3. Stages 3, 6 and 7 are the same in both forms.
constexpr StageRow kOriginal[] = {
    {SetUp::HideMarkersAndZones, 150, BarEnd::SendTo300, EndBar::ToFrame1, kHit1, kFaceMask, OffZone::StopZone},
    {SetUp::HideMarkersAndZones, 145, BarEnd::Stop, EndBar::ToFrame1, kAllZones, kThreeAt100, OffZone::StopZone},
    {SetUp::HideMarkersAndZones, 250, BarEnd::Stop, EndBar::ToFrame1, kAllZones, kThreeAt100, OffZone::StopZone},
    {SetUp::ResetBarHideHit1, 250, BarEnd::Stop, EndBar::Leave, kHit1, kHit1Free, OffZone::Nothing},
    {SetUp::ResetBarHideHit1, 250, BarEnd::Stop, EndBar::Leave, kHit1, kHit1Free, OffZone::Nothing},
};
constexpr StageRow kCopy[] = {
    kOriginal[0],
    {SetUp::HideMarkersAndZones, 145, BarEnd::Stop, EndBar::ToFrame1, kHit1, kCopyStage4, OffZone::StopZone},
    {SetUp::HideMarkersAndZones, 150, BarEnd::SendTo300, EndBar::ToFrame1, kHit1, kHit1At150, OffZone::StopZone},
    kOriginal[3],
    kOriginal[4],
};

const StageRow& rowFor(int stage, BrushForm form) {
  assert(stage >= 3 && stage <= 7);
  const auto& rows = form == BrushForm::Original ? kOriginal : kCopy;
  return rows[static_cast<size_t>(stage - 3)];
}

void stopBar(rt::Clip& bar, BarEnd how) {
  if (how == BarEnd::SendTo300)
    bar.gotoAndStop(300);
  else
    bar.stop();
}

// One run of one brush stage: the elements it resolved when its frame was
// entered and its four routines. The pan's pick-up handler owns it; the
// routines attached elsewhere reach it weakly, so nothing on the clip keeps
// an old stage alive, and the clip is never held by its own children.
class BrushStage : public std::enable_shared_from_this<BrushStage> {
 public:
  BrushStage(rt::Clip& clip, int stage, const StageRow& row);
  void setUp();

 private:
  struct Zone {
    std::weak_ptr<rt::Clip> clip;
    ZoneCheck check;
  };

  void onPanBrush();
  void followBall111(const rt::Event& e);
  void BAREnter1();
  void PopFuntionnewNewStart();

  std::weak_ptr<rt::Clip> clip_;
  int stage_;
  const StageRow& row_;
  std::weak_ptr<rt::Clip> bar_;
  std::weak_ptr<rt::DisplayObject> pan_, brush_, tip_;
  std::vector<Zone> examined_;
  rt::HandlerPtr followBall111_, BAREnter1_;
};

BrushStage::BrushStage(rt::Clip& clip, int stage, const StageRow& row)
    : clip_(std::static_pointer_cast<rt::Clip>(clip.shared_from_this())), stage_(stage), row_(row) {
  const int n = stage - 2;
  bar_ = clip.findElement<rt::Clip>("bar");
  pan_ = clip.findElement<rt::DisplayObject>("pan_brust" + std::to_string(n));
  auto brush = clip.findElement<rt::Clip>("mcBrush_Move" + std::to_string(n));
  assert(brush && "the library check guarantees the stage's brush");
  brush_ = brush;
  if (brush) tip_ = brush->findElement<rt::DisplayObject>("brsh_un" + std::to_string(n));
  for (const ZoneCheck& check : row.examined) examined_.push_back({clip.findElement<rt::Clip>(check.zone), check});
}

void BrushStage::setUp() {
  auto clip = clip_.lock();
  auto hide = [&clip](const char* name) {
    if (auto e = clip->findElement<rt::DisplayObject>(name)) e->setVisible(false);
  };
  if (row_.setUp == SetUp::HideMarkersAndZones) {
    for (const char* m : {"mcsp1", "mcsp2", "mcsp3"}) hide(m);
    for (const char* z : kAllZones) hide(z);
  } else {
    if (auto bar = bar_.lock()) bar->gotoAndStop(1);
    hide("hit1");
  }
  auto pan = pan_.lock();
  assert(pan && "the library check guarantees the stage's pan");
  if (!pan) return;
  pan->setVisible(true);
  if (auto brush = brush_.lock()) brush->setVisible(false);

  std::weak_ptr<BrushStage> weak = weak_from_this();
  followBall111_ = rt::makeHandler([weak](rt::Event& e) {
    if (auto self = weak.lock()) self->followBall111(e);
  });
  BAREnter1_ = rt::makeHandler([weak](rt::Event&) {
    if (auto self = weak.lock()) self->BAREnter1();
  });
  pan->addEventListener(rt::EventType::Click,
                        rt::makeHandler([self = shared_from_this()](rt::Event&) { self->onPanBrush(); }));
}

void BrushStage::onPanBrush() {
  auto clip = clip_.lock();
  if (!clip) return;
  for (const char* z : row_.shown)
    if (auto zone = clip->findElement<rt::DisplayObject>(z)) zone->setVisible(true);
  if (auto pan = pan_.lock()) pan->setVisible(false);
  if (auto brush = brush_.lock()) brush->setVisible(true);
  clip->addEventListener(rt::EventType::Move, followBall111_);
}

void BrushStage::followBall111(const rt::Event& e) {
  auto clip = clip_.lock();
  auto brush = brush_.lock();
  if (!clip || !brush) return;
  brush->setPosition(clip->globalToLocal(e.stagePosition));
  auto tip = tip_.lock();
  auto bar = bar_.lock();
  for (const Zone& z : examined_) {
    auto zone = z.clip.lock();
    if (!zone) continue;
    if (tip && zone->overlaps(*tip)) {
      clip->runtime().trace("sssss");
      zone->play();
      if (bar) {
        bar->addEventListener(rt::EventType::Tick, BAREnter1_);
        bar->play();
      }
      // The play request above only shows at the next tick, so this reads
      // the frame the zone stood on before the move; stopping it there
      // keeps a finished zone on its check frame however often it is touched.
      if (z.check.checkFrame != 0 && zone->currentFrame() == z.check.checkFrame) {
        zone->stop();
        if (bar) {
          stopBar(*bar, z.check.bar);
          bar->removeEventListener(rt::EventType::Tick, BAREnter1_);
        }
      }
    } else if (row_.offZone == OffZone::StopZone) {
      zone->stop();
    }
  }
}

void BrushStage::BAREnter1() {
  auto bar = bar_.lock();
  auto clip = clip_.lock();
  if (!bar || !clip || bar->currentFrame() != row_.threshold) return;
  stopBar(*bar, row_.atThreshold);
  if (auto brush = brush_.lock()) brush->setVisible(false);
  clip->removeEventListener(rt::EventType::Move, followBall111_);
  bar->removeEventListener(rt::EventType::Tick, BAREnter1_);
  clip->runtime().setTimeout(1000, clip, [self = shared_from_this()] { self->PopFuntionnewNewStart(); });
}

void BrushStage::PopFuntionnewNewStart() {
  auto clip = clip_.lock();
  if (!clip) return;
  if (row_.end == EndBar::ToFrame1)
    if (auto bar = bar_.lock()) bar->gotoAndStop(1);
  clip->gotoAndStop(stage_ + 1);
}

}  // namespace

void startBrushStage(rt::Clip& clip, int stage, BrushForm form) {
  auto run = std::make_shared<BrushStage>(clip, stage, rowFor(stage, form));
  run->setUp();
}

std::vector<rt::ElementRequirement> brushStageElements(BrushForm form) {
  using rt::ElementKind;
  std::vector<rt::ElementRequirement> out;
  const std::vector<int> brushFrames = {3, 4, 5, 6, 7};
  out.push_back({"bar", brushFrames, ElementKind::Clip, 300});
  for (const char* m : {"mcsp1", "mcsp2", "mcsp3"}) out.push_back({m, brushFrames, ElementKind::Clip});
  for (int stage = 3; stage <= 7; ++stage) {
    const std::string n = std::to_string(stage - 2);
    out.push_back({"pan_brust" + n, {stage}, ElementKind::Clip});
    out.push_back({"mcBrush_Move" + n, {stage}, ElementKind::Clip});
    out.push_back({"mcBrush_Move" + n + ".brsh_un" + n, {stage}, ElementKind::Clip});
    for (const ZoneCheck& check : rowFor(stage, form).examined)
      out.push_back({check.zone, {stage}, ElementKind::Clip, check.checkFrame});
  }
  return out;
}
