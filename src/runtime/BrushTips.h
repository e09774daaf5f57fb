#pragma once

#include <memory>
#include <vector>

namespace rt {

class Clip;

// The brushes' tips and the paint zones alive in one runtime. After each
// pointer event every zone on the stage whose box a shown tip's box
// overlaps (the overlap test the brush stages use) takes the tip's place
// into its trail, as wide as the tip or a fingertip, whichever is wider;
// a zone no tip touches, and every zone when the finger lifts, ends its
// stroke there.
class BrushTips {
 public:
  // The least radius of a stroke's pieces, in stage units: what a
  // fingertip covers on a phone's stage is about 44 units across (the soft
  // edge reaches a fifth further).
  static constexpr double kFingerRadius = 22;
  void add(const std::shared_ptr<Clip>& clip);
  void afterPointer(bool lifted);

 private:
  std::vector<std::weak_ptr<Clip>> tips_, zones_;
};

}  // namespace rt
