#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Event.h"
#include "runtime/Geometry.h"
#include "runtime/Handler.h"
#include "runtime/Path.h"

namespace rt {

class Clip;
class Painter;
class Runtime;

// How a placement's art is uncovered: a paint zone filling in, a bar running.
enum class RevealMode { None, Left, Right, Up, Down, Radial };

struct Reveal {
  RevealMode mode = RevealMode::None;
  double amount = 1;  // 0 = nothing shown, 1 = all shown
  friend bool operator==(const Reveal&, const Reveal&) = default;
};

// A node of the display tree. Parents own their children; the parent link is
// a plain pointer that the parent clears when it lets a child go.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  explicit DisplayObject(Runtime* runtime) : runtime_(runtime) {}
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Runtime& runtime() const { return *runtime_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // The library symbol this node was made from, and the code class it runs ("" for none).
  const std::string& symbolName() const { return symbol_; }
  const std::string& className() const { return class_; }
  void setOrigin(std::string symbol, std::string cls) {
    symbol_ = std::move(symbol);
    class_ = std::move(cls);
  }

  Clip* parent() const { return parent_; }
  bool onStage() const;  // attached, through its ancestors, to the runtime's root

  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v) { x_ = v; }
  void setY(double v) { y_ = v; }
  void setPosition(Point p) {
    x_ = p.x;
    y_ = p.y;
  }
  double scaleX() const { return sx_; }
  double scaleY() const { return sy_; }
  void setScaleX(double v) { sx_ = v; }
  void setScaleY(double v) { sy_ = v; }
  double rotation() const { return rot_; }
  void setRotation(double deg) { rot_ = deg; }
  double alpha() const { return alpha_; }
  void setAlpha(double a) { alpha_ = a; }
  const Reveal& reveal() const { return reveal_; }
  void setReveal(Reveal r) { reveal_ = r; }

  // Parent-from-local and stage-from-local transforms.
  Matrix localMatrix() const { return Matrix::compose(x_, y_, sx_, sy_, rot_); }
  Matrix globalMatrix() const;
  Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
  Point globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }

  // Bounds of the content in this node's own coordinates (hidden children
  // included, as a measurement ignores visibility).
  virtual Rect contentBounds() const = 0;
  // Bounds of this node as seen from `space` (nullptr: the stage).
  Rect boundsIn(const DisplayObject* space) const;
  Rect stageBounds() const { return boundsIn(nullptr); }
  // Content bounds cut to what the reveal uncovers, in own coordinates.
  Rect ownBounds() const { return revealClip(contentBounds()); }
  // Bounds in the parent's coordinates.
  Rect placedBounds() const { return localMatrix().apply(ownBounds()); }
  // Width and height as the parent measures them.
  double width() const;
  double height() const;
  // Overlap test: stage-space bounding boxes intersect; visibility ignored.
  bool overlaps(const DisplayObject& other) const;

  // The innermost interactive node whose drawn art lies under the stage
  // point, or nullptr. Invisible nodes and their content take no part.
  virtual DisplayObject* hitTarget(Point local) { return nullptr; }
  // Whether drawn art of this node (children included) covers the point.
  virtual bool hitArt(Point local) const = 0;
  virtual void paint(Painter& painter) const = 0;
  // Whether the pointer over this node shows the hand cursor by itself.
  virtual bool showsHand() const { return false; }

  void addEventListener(EventType type, const HandlerPtr& handler);
  void removeEventListener(EventType type, const HandlerPtr& handler);
  bool hasEventListener(EventType type) const;
  std::vector<HandlerPtr> listeners(EventType type) const;
  // Runs the handlers attached for `type` when the call starts, as this
  // node's handlers for an event aimed at `target`.
  void dispatchEvent(EventType type, DisplayObject* target, Point stagePosition);

  // Paints this node with its own transform, reveal and alpha applied.
  // With a region (stage coordinates) and the parent's stage transform,
  // art wholly outside the region is skipped.
  void paintPlaced(Painter& painter, const Matrix* parentToStage = nullptr, const Rect* region = nullptr) const;
  // The same, as the node shows with another reveal (a paint zone's
  // element as its finished frame shows it).
  void paintPlacedAs(Painter& painter, const Reveal& reveal, const Matrix* parentToStage = nullptr,
                     const Rect* region = nullptr) const;
  // Paints the content with culling against a stage region; by default all of it.
  virtual void paintIn(Painter& painter, const Matrix& toStage, const Rect& region) const { paint(painter); }
  Rect revealClip(const Rect& content) const { return revealClip(reveal_, content); }
  static Rect revealClip(const Reveal& reveal, const Rect& content);
  // The outline a reveal cuts the content's art to.
  static Path revealOutline(const Reveal& reveal, const Rect& content);

 protected:
  friend class Clip;

 private:
  Runtime* runtime_;
  Clip* parent_ = nullptr;
  std::string name_, symbol_, class_;
  bool visible_ = true;
  double x_ = 0, y_ = 0, sx_ = 1, sy_ = 1, rot_ = 0, alpha_ = 1;
  Reveal reveal_;
  std::map<EventType, std::vector<HandlerPtr>> listeners_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace rt
