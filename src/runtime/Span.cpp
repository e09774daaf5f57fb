/*
 * Works out the placement of a span's element at a given frame from its sorted keys.
 */
#include "runtime/Symbol.h"

namespace rt {

Placement Span::at(int frame) const {
  if (keys.empty()) return {};
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].frame <= frame) ++i;
  const SpanKey& k = keys[i];
  if (!k.tween || i + 1 >= keys.size() || frame <= k.frame) return k.props;
  const SpanKey& n = keys[i + 1];
  // With tweened keys at frames 1 and 11 and x of 0 and 50, frame 4 gives t = 3/10 and x = 15.
  // Visibility is not blended but held from the earlier key.
  const double t = static_cast<double>(frame - k.frame) / static_cast<double>(n.frame - k.frame);
  auto mix = [t](double a, double b) { return a + (b - a) * t; };
  Placement p = k.props;
  p.x = mix(k.props.x, n.props.x);
  p.y = mix(k.props.y, n.props.y);
  p.sx = mix(k.props.sx, n.props.sx);
  p.sy = mix(k.props.sy, n.props.sy);
  p.rot = mix(k.props.rot, n.props.rot);
  p.alpha = mix(k.props.alpha, n.props.alpha);
  if (k.props.reveal.mode == n.props.reveal.mode) p.reveal.amount = mix(k.props.reveal.amount, n.props.reveal.amount);
  return p;
}

}  // namespace rt
