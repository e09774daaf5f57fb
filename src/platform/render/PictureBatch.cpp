/*
 * Makes pictures in parallel: add cuts each into row tasks, run draws one, and the task that draws
 * a picture's last piece finishes it and wakes whoever waits. The batch owns each surface until
 * storeIn or storeAheadIn passes it on. The destructor destroys what is left.
 */
#include "render/PictureBatch.h"

#include <cairo.h>

#include "render/BandPool.h"

namespace platform {

PictureBatch::~PictureBatch() {
  for (auto& p : pictures_)
    if (p->layer.surface) cairo_surface_destroy(p->layer.surface);
}

void PictureBatch::add(const CairoPainter::Wanted& w, size_t pieces, double nanoseconds) {
  // A picture of zero pieces would never become ready, and wait would block on it for good.
  if (pieces == 0 || index_.count(w.place.key)) return;
  auto p = std::make_unique<Picture>();
  p->wanted = w;
  p->layer = w.place.layer;
  p->layer.surface = nullptr;
  p->pieceNs = nanoseconds;
  p->left.store(pieces, std::memory_order_relaxed);
  const size_t i = pictures_.size();
  for (size_t k = 0; k < pieces; ++k) {
    const auto [from, to] = BandPool::rows(0, p->layer.h, k, pieces);
    tasks_.push_back({i, from, to});
  }
  index_.emplace(w.place.key, i);
  pictures_.push_back(std::move(p));
}

bool PictureBatch::begin(size_t picture) {
  Picture& p = *pictures_[picture];
  int state = kUndecided;
  // One thread wins this exchange and decides; for the others it loads the current state, and they
  // sleep below while that is kDeciding.
  if (p.state.compare_exchange_strong(state, kDeciding)) {
    // The time of one piece is tested: at 2 ms a piece, a later picture is left out with 1.5 ms to
    // go.
    const bool inTime =
        picture == 0 || !deadline_ || Clock::now() + std::chrono::duration<double, std::nano>(p.pieceNs) <= *deadline_;
    if (inTime) p.layer.surface = CairoPainter::newLayer(p.layer, pixels_);
    state = p.layer.surface ? kMaking : kLeftOut;
    p.state.store(state);
    p.state.notify_all();
    // Left out, it is done as far as the bands are concerned.
    if (state == kLeftOut) {
      p.ready.store(true, std::memory_order_release);
      p.ready.notify_all();
    }
  }
  while (state == kDeciding) {
    p.state.wait(kDeciding);
    state = p.state.load();
  }
  return state == kMaking;
}

void PictureBatch::run(size_t task) {
  const Task& t = tasks_[task];
  if (!begin(t.picture)) return;
  Picture& p = *pictures_[t.picture];
  cairo_surface_t* target = CairoPainter::over(p.layer.surface);
  CairoPainter::drawLayerRows(p.wanted, target, paths_, canvas_, t.from, t.to);
  cairo_surface_destroy(target);
  // With three pieces the calls return 3, 2 and 1; the one that gets 1 finishes, and acq_rel lets
  // it see the other threads' pixels.
  if (p.left.fetch_sub(1, std::memory_order_acq_rel) == 1) finish(p);
}

void PictureBatch::finish(Picture& p) {
  CairoPainter::finishLayer(p.layer, pixels_);
  p.ready.store(true, std::memory_order_release);
  p.ready.notify_all();
}

const LayerCache::Layer* PictureBatch::wait(const LayerCache::Key& key) const {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  const Picture& p = *pictures_[it->second];
  // Pairs with the release stores of ready, so the surface is settled before it is read, null if
  // left out.
  p.ready.wait(false, std::memory_order_acquire);
  return p.layer.surface ? &p.layer : nullptr;
}

size_t PictureBatch::storeIn(LayerCache& layers) {
  size_t made = 0;
  for (auto& p : pictures_) {
    if (!p->layer.surface || !p->ready.load(std::memory_order_acquire)) continue;
    layers.store(p->wanted.place.key, p->layer, p->wanted.shown);
    p->layer.surface = nullptr;
    ++made;
  }
  return made;
}

size_t PictureBatch::storeAheadIn(LayerCache& layers, size_t aheadLimit) {
  size_t made = 0;
  for (auto& p : pictures_) {
    if (!p->layer.surface || !p->ready.load(std::memory_order_acquire)) continue;
    made += layers.storeAhead(p->wanted.place.key, p->layer, aheadLimit);
    // Cleared even when storeAhead adds nothing to the count, so the destructor leaves it alone.
    p->layer.surface = nullptr;
  }
  return made;
}

}  // namespace platform
