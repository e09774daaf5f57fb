#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/Paint.h"
#include "runtime/Path.h"

namespace rt {

class Painter;

// One filled and/or stroked outline. Text arrives here already as outlines.
struct GraphicItem {
  Path path;
  std::optional<Paint> fill;
  std::optional<Paint> stroke;
  StrokeStyle strokeStyle;
  FillRule rule = FillRule::NonZero;
};

// Immutable vector art shared by every node that shows it.
class Graphic {
 public:
  explicit Graphic(std::vector<GraphicItem> items);
  const std::vector<GraphicItem>& items() const { return items_; }
  const Rect& bounds() const { return bounds_; }
  // Names this art for the process's lifetime: a painter that keeps
  // pictures of art keys them by it, since a freed graphic's memory may
  // hold other art next.
  std::uint64_t id() const { return id_; }
  bool hit(Point local) const;
  void paint(Painter& painter) const;

 private:
  std::vector<GraphicItem> items_;
  Rect bounds_;
  std::uint64_t id_;
};

using GraphicPtr = std::shared_ptr<const Graphic>;

}  // namespace rt
