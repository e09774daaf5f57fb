#include "render/StageDamage.h"

#include <cstring>

#include "runtime/Button.h"
#include "runtime/Clip.h"
#include "runtime/Shape.h"

namespace platform {

namespace {

// Anti-aliased edges and round caps reach a little past the outline.
constexpr double kMargin = 2;
// Past this many separate areas one covering rectangle is cheaper to clip.
constexpr size_t kMaxRects = 16;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// std::bit_cast is missing from the libc++ the browser toolchain ships.
std::uint64_t bits(double v) {
  std::uint64_t out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

bool overlapsOrTouches(const rt::Rect& a, const rt::Rect& b) { return a.intersects(b); }

}  // namespace

bool StageDamage::same(const Leaf& a, const Leaf& b) {
  return !a.volatileArt && !b.volatileArt && a.art == b.art && a.matrix == b.matrix && a.alpha == b.alpha &&
         a.reveal == b.reveal && a.below == b.below && a.trail == b.trail && a.trailVersion == b.trailVersion;
}

bool StageDamage::onlyReveal(const Leaf& a, const Leaf& b) {
  return !a.trail && !b.trail && !a.volatileArt && !b.volatileArt && a.art == b.art && a.matrix == b.matrix &&
         a.alpha == b.alpha && a.below == b.below;
}

bool StageDamage::onlyRevealOrTrail(const Leaf& a, const Leaf& b) {
  // A leaf that had no trail yet has no zone's transform to compare.
  return a.trail && (b.trail == a.trail || !b.trail) && a.trailVersion >= b.trailVersion && !a.volatileArt &&
         !b.volatileArt && a.art == b.art && a.matrix == b.matrix && a.alpha == b.alpha && a.below == b.below &&
         (!b.trail || a.zone == b.zone);
}

bool StageDamage::revealMoved(const Leaf& now, const Leaf& then, std::vector<rt::Rect>& out) const {
  int a = now.cut, b = then.cut;
  for (; a >= 0 && b >= 0; a = nowCuts_[static_cast<size_t>(a)].outer, b = lastCuts_[static_cast<size_t>(b)].outer) {
    const Cut& n = nowCuts_[static_cast<size_t>(a)];
    const Cut& o = lastCuts_[static_cast<size_t>(b)];
    if (n.node != o.node || n.reveal.mode != o.reveal.mode || !(n.content == o.content) || !(n.matrix == o.matrix))
      return false;
    if (n.reveal.amount == o.reveal.amount) continue;
    const double lo = std::min(n.reveal.amount, o.reveal.amount), hi = std::max(n.reveal.amount, o.reveal.amount);
    const rt::Rect& c = n.content;
    rt::Rect strip;
    // A clip's side cutting a fill changes cairo's anti-aliasing along
    // every row the fill crosses it in: a reveal's edge that moves across
    // the rows changes all its rows. One that moves down or up changes
    // only the rows between.
    switch (n.reveal.mode) {
      case rt::RevealMode::Up:
        strip = rt::Rect::ltrb(c.left, c.bottom - c.height() * hi, c.right, c.bottom - c.height() * lo);
        break;
      case rt::RevealMode::Down:
        strip = rt::Rect::ltrb(c.left, c.top + c.height() * lo, c.right, c.top + c.height() * hi);
        break;
      default:
        return false;
    }
    // Only a cut that stays upright keeps its edge along rows.
    if (n.matrix.b != 0 || n.matrix.c != 0) return false;
    // The clip's edge is anti-aliased where it falls between pixels.
    out.push_back(n.matrix.apply(strip).inflated(kMargin));
  }
  return a < 0 && b < 0;
}

void StageDamage::walk(const rt::DisplayObject& node, const rt::Matrix& parent, double alpha, std::uint64_t reveal,
                       const Brushed* brushed, int cut) {
  // The same tests that decide whether paintPlaced draws the node at all.
  if (!node.visible() || node.alpha() <= 0) return;
  const rt::Reveal& r = node.reveal();
  const bool trailShows = brushed && brushed->element == &node && brushed->finishedShows;
  if (r.mode != rt::RevealMode::None && r.amount <= 0 && !trailShows) return;
  const rt::Matrix m = parent * node.localMatrix();
  const double a = alpha * node.alpha();
  std::uint64_t rv = reveal;
  if (r.mode != rt::RevealMode::None && r.amount < 1) {
    rv = mix(mix(rv, static_cast<std::uint64_t>(r.mode) + 1), bits(r.amount));
    rv = mix(rv, reinterpret_cast<std::uintptr_t>(&node));
    // The cut follows the node's content, which its other children move.
    const rt::Rect own = node.ownBounds();
    for (double v : {own.left, own.top, own.right, own.bottom}) rv = mix(rv, bits(v));
    // Only reveals that cut: a full one draws as no reveal does.
    nowCuts_.push_back({&node, r, node.contentBounds(), m, cut});
    cut = static_cast<int>(nowCuts_.size()) - 1;
  }
  if (const auto* clip = dynamic_cast<const rt::Clip*>(&node)) {
    const rt::BrushTrail* trail = clip->trail();
    const auto& children = clip->children();
    for (size_t i = 0; i < children.size(); ++i) {
      rt::Reveal finished;
      if (trail && clip->brushedChild(i, &finished)) {
        const rt::DisplayObject& c = *children[i];
        const rt::Rect shows = c.localMatrix().apply(rt::DisplayObject::revealClip(finished, c.contentBounds()));
        const Brushed b{trail, m, m.apply(trail->bounds().intersected(shows)), &c,
                        finished.mode == rt::RevealMode::None || finished.amount > 0};
        walk(c, m, a, rv, &b, cut);
      } else {
        walk(*children[i], m, a, rv, brushed, cut);
      }
    }
    return;
  }
  Leaf leaf;
  leaf.node = &node;
  leaf.cut = cut;
  leaf.at = order_.size();
  leaf.matrix = m;
  leaf.alpha = a;
  leaf.reveal = rv;
  leaf.below = below_;
  if (const auto* shape = dynamic_cast<const rt::Shape*>(&node)) {
    leaf.art = &shape->graphic();
  } else if (const auto* button = dynamic_cast<const rt::Button*>(&node);
             button && dynamic_cast<const rt::Shape*>(&button->look())) {
    // A button shows one still look at a time; a change of state changes it.
    leaf.art = &static_cast<const rt::Shape&>(button->look()).graphic();
  } else {
    leaf.volatileArt = true;
  }
  leaf.bounds = m.apply(node.ownBounds()).inflated(kMargin);
  leaf.shows = leaf.bounds;
  if (brushed) {
    leaf.trail = brushed->trail;
    leaf.trailVersion = brushed->trail->version();
    leaf.trailBox = brushed->trail->bounds();
    leaf.zone = brushed->zone;
    leaf.bounds.include(brushed->reach.inflated(kMargin));
  }
  now_[&node] = leaf;
  order_.push_back(&node);
  below_ = &node;
}

std::vector<rt::Rect> StageDamage::update(const rt::DisplayObject& root, const rt::Rect& stage) {
  now_.clear();
  nowCuts_.clear();
  order_.clear();
  below_ = nullptr;
  walk(root, rt::Matrix{}, 1, 0);
  const auto changed = [this](size_t i) {
    const auto old = last_.find(order_[i]);
    return old == last_.end() || !same(now_[order_[i]], old->second);
  };
  lowestChange_ = full_ ? 0 : order_.size();
  if (!full_) {
    for (size_t i = 0; i < order_.size(); ++i) {
      if (changed(i)) {
        lowestChange_ = i;
        break;
      }
    }
  }
  // A leaf that went from the top leaves no changed leaf behind it.
  const rt::DisplayObject* top = order_.empty() ? nullptr : order_.back();
  highestChange_ = full_ || top != top_ ? order_.size() : 0;
  if (highestChange_ == 0) {
    for (size_t i = order_.size(); i-- > 0;) {
      if (changed(i)) {
        highestChange_ = i + 1;
        break;
      }
    }
  }
  top_ = top;
  lowestMove_ = full_ ? 0 : order_.size();
  if (!full_) {
    for (size_t i = 0; i < order_.size(); ++i) {
      const Leaf& now = now_[order_[i]];
      const auto old = last_.find(order_[i]);
      if (old != last_.end() &&
          (same(now, old->second) || onlyRevealOrTrail(now, old->second) || onlyReveal(now, old->second)))
        continue;
      lowestMove_ = i;
      break;
    }
  }
  // A run of paint under a trail is mixed with the finished paint as one:
  // a still picture holding part of it would mix the rest over paint
  // already mixed. Where the still leaves would end inside a run, they end
  // at its start (or, above, its end) instead.
  for (size_t i = 0; i < order_.size();) {
    const rt::BrushTrail* trail = now_[order_[i]].trail;
    size_t end = i + 1;
    while (trail && end < order_.size() && now_[order_[end]].trail == trail) ++end;
    if (trail) {
      if (lowestChange_ > i && lowestChange_ < end) lowestChange_ = i;
      if (lowestMove_ > i && lowestMove_ < end) lowestMove_ = i;
      if (highestChange_ > i && highestChange_ < end) highestChange_ = end;
    }
    i = end;
  }

  std::vector<rt::Rect> rects;
  changes_.clear();
  // The position of the leaf the rectangles come from.
  size_t at = 0;
  auto add = [&](const rt::Rect& r) {
    const rt::Rect c = r.intersected(stage);
    if (c.empty() || c.width() <= 0 || c.height() <= 0) return;
    rects.push_back(c);
    changes_.emplace_back(c, at);
  };
  // A new reveal changes the pixels between its old edge and its new one;
  // anything else about it, all it shows.
  std::vector<rt::Rect> strips;
  auto addRevealChange = [&](const Leaf& now, const Leaf& then) {
    strips.clear();
    if (revealMoved(now, then, strips)) {
      rt::Rect shows = now.shows;
      shows.include(then.shows);
      for (const rt::Rect& r : strips) add(rt::Rect::ltrb(shows.left, r.top, shows.right, r.bottom).intersected(shows));
    } else {
      add(now.shows);
      add(then.shows);
    }
  };
  if (full_) {
    add(stage);
    full_ = false;
  } else {
    for (const auto& [node, leaf] : now_) {
      const auto old = last_.find(node);
      at = leaf.at;
      if (old == last_.end()) {
        add(leaf.bounds);
      } else if (same(leaf, old->second)) {
        continue;
      } else if (onlyRevealOrTrail(leaf, old->second)) {
        // Paint under a trail: a new piece changes the pixels under it; a
        // new reveal changes what the frame shows, and the trail's part
        // where it shows nothing of its own stays as it was.
        const Leaf& was = old->second;
        if (leaf.reveal != was.reveal) {
          addRevealChange(leaf, was);
        }
        if (leaf.trailVersion > was.trailVersion || !was.trail) {
          // Named here: the browser build's compiler lets no lambda capture
          // a structured binding.
          const Leaf& now = leaf;
          auto addZone = [&](const rt::Rect& r) {
            if (!r.empty()) add(now.zone.apply(r).inflated(kMargin).intersected(now.bounds));
          };
          addZone(leaf.trail->boundsSince(was.trail ? was.trailVersion : 0));
          // The paint in the rows of the trail's box is laid down through
          // the painter's mixing of the two, which rounds otherwise than
          // laying it straight: in the rows the box gained, all of the paint
          // changes too.
          const rt::Rect n = leaf.zone.apply(leaf.trailBox), o = leaf.zone.apply(was.trailBox);
          auto addRows = [&](double top, double bottom) {
            add(rt::Rect::ltrb(now.bounds.left, top - kMargin, now.bounds.right, bottom + kMargin)
                    .intersected(now.bounds));
          };
          if (!was.trail || was.trailBox.empty()) {
            addRows(n.top, n.bottom);
          } else {
            if (n.top < o.top) addRows(n.top, o.top);
            if (n.bottom > o.bottom) addRows(o.bottom, n.bottom);
          }
        }
      } else if (onlyReveal(leaf, old->second)) {
        addRevealChange(leaf, old->second);
      } else {
        add(leaf.bounds);
        add(old->second.bounds);
      }
    }
    at = 0;
    for (const auto& [node, leaf] : last_) {
      if (!now_.count(node)) add(leaf.bounds);
    }
  }
  last_.swap(now_);
  lastCuts_.swap(nowCuts_);

  merge(rects);
  return rects;
}

void StageDamage::merge(std::vector<rt::Rect>& rects) {
  // Merge overlapping areas so no pixel is painted twice.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (overlapsOrTouches(rects[i], rects[j])) {
          rects[i].include(rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  if (rects.size() > kMaxRects) {
    rt::Rect all;
    for (const auto& r : rects) all.include(r);
    rects.assign(1, all);
  }
}

std::vector<rt::Rect> StageDamage::changesBelow(size_t count) const {
  std::vector<rt::Rect> out;
  for (const auto& [r, at] : changes_)
    if (at < count) out.push_back(r);
  merge(out);
  return out;
}

}  // namespace platform
