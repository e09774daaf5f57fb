#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/BrushTrail.h"
#include "runtime/ClassRegistry.h"
#include "runtime/DisplayObject.h"

namespace rt {

struct ClipSymbol;
struct Span;

// A timeline clip: frames from 1, a current frame, a playing flag, frame
// actions, and children in drawing order (index 0 at the bottom).
//
// Construction builds the elements of frame 1. The clip's own frame-1
// action runs once the object is complete (see SymbolBuilder), unless the
// constructor already went to a frame itself.
class Clip : public DisplayObject {
 public:
  explicit Clip(const ClipInit& init);
  ~Clip() override;

  int currentFrame() const { return frame_; }
  int totalFrames() const { return frames_; }
  bool isPlaying() const { return playing_; }
  // A play request takes effect at the next tick; a stop before then cancels it.
  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  // Shows frame n at once and runs its action.
  void gotoAndStop(int n);
  void gotoAndPlay(int n);
  void nextFrameOnTick();  // the tick's advance: next frame, wrapping to 1

  // Code registers at most one action per frame.
  void addFrameScript(int frame, std::function<void()> action);

  // Children. Adding a child puts it on top; adding it again moves it there.
  void addChild(const DisplayObjectPtr& child);
  void addChildAt(const DisplayObjectPtr& child, size_t index);
  void removeChild(const DisplayObject* child);
  size_t numChildren() const { return children_.size(); }
  const DisplayObjectPtr& childAt(size_t i) const { return children_.at(i); }
  const std::vector<DisplayObjectPtr>& children() const { return children_; }
  DisplayObjectPtr childByName(std::string_view name) const;
  int childIndex(const DisplayObject* child) const;

  // A library element by instance name. The library check guarantees the
  // elements a class declares; a missing one here is a bug.
  template <class T>
  std::shared_ptr<T> element(std::string_view name) const {
    auto p = std::dynamic_pointer_cast<T>(childByName(name));
    assert(p && "element missing or of another kind; the library check should have caught this");
    return p;
  }
  template <class T>
  std::shared_ptr<T> findElement(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(childByName(name));
  }

  // A clip shows the hand cursor only once marked as a button.
  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool on) { buttonMode_ = on; }
  bool showsHand() const override { return buttonMode_; }

  Rect contentBounds() const override;
  // The child at index i stands on a layer over the clip's picture.
  bool overPicture(size_t i) const;
  // The content bounds without what stands over the picture: what a
  // picture of the clip holds, in its own coordinates.
  Rect pictureBounds() const;
  // The same in the parent's coordinates: the picture's measure.
  Rect placedPictureBounds() const { return localMatrix().apply(revealClip(pictureBounds())); }
  bool hitArt(Point local) const override;
  DisplayObject* hitTarget(Point local) override;
  void paint(Painter& painter) const override;
  void paintIn(Painter& painter, const Matrix& toStage, const Rect& region) const override;

  const ClipSymbol* symbol() const { return symbol_; }

  // A paint zone (its library symbol names paint layers) shows its
  // finished paint where a brush's tip went over it, on top of what its
  // frames fill in. Points and radii in this clip's coordinates.
  void brushTo(Point at, double radius);
  void liftBrush();
  // What the brush uncovered, while it shows: not before any, and no longer
  // once the zone has shown a frame past its finished one, from where its
  // own frames (and what the art hands its paint to) carry the paint.
  const BrushTrail* trail() const;
  // The child at index i is an element of a paint layer, which the trail
  // shows as on the finished frame: its reveal there.
  bool brushedChild(size_t i, Reveal* finished = nullptr) const;

 protected:
  std::shared_ptr<Clip> sharedClip() { return std::static_pointer_cast<Clip>(shared_from_this()); }

 private:
  friend class SymbolBuilder;
  enum class Entry { Jump, PlayOn };
  void enterFrame(int n, Entry entry);
  void startFrameSounds(int frame);
  void runFrameAction(int frame, unsigned serial);
  void attachChild(const DisplayObjectPtr& child, size_t index, int span);
  void paintChildren(Painter& painter, const Matrix* toStage, const Rect* region) const;
  // Paints children [first, end), all of paint layers, with the trail.
  void paintBrushed(Painter& painter, size_t first, size_t end, const Matrix* toStage, const Rect* region) const;
  void detachChild(size_t index);
  size_t insertionIndexForSpan(int spanIndex) const;

  const ClipSymbol* symbol_;
  int frames_ = 1;
  int frame_ = 1;
  bool playing_ = true;
  bool buttonMode_ = false;
  bool ranFirstAction_ = false;
  unsigned entrySerial_ = 0;
  std::vector<std::function<void()>> actions_;  // index frame - 1
  std::vector<DisplayObjectPtr> children_;
  std::vector<int> childSpan_;  // parallel to children_: span index, or -1 for code-added
  std::unique_ptr<BrushTrail> trail_;
  bool pastFinished_ = false;
};

using ClipPtr = std::shared_ptr<Clip>;

}  // namespace rt
