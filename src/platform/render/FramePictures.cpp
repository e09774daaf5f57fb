/*
 * Draws pictures of art in row pieces on several threads while the bands that copy them wait.
 * add() allocates each surface and splits its rows into tasks, run() draws one task's rows, and
 * whichever thread finishes a picture's last piece completes it and wakes wait(). storeIn() then
 * passes finished surfaces to the layer cache, and the destructor frees the rest.
 */
#include "render/FramePictures.h"

#include <cairo.h>

namespace platform {

FramePictures::~FramePictures() {
  for (auto& p : pictures_)
    if (p->layer.surface) cairo_surface_destroy(p->layer.surface);
}

void FramePictures::add(const CairoPainter::Wanted& w, size_t pieces) {
  // With no pieces, no task would ever set ready, and wait() would block for good.
  if (pieces == 0 || index_.count(w.place.key)) return;
  auto p = std::make_unique<Picture>();
  p->wanted = w;
  p->layer = w.place.layer;
  p->layer.surface = CairoPainter::newLayer(p->layer, pixels_);
  if (!p->layer.surface) return;  // drawn from its outlines, then
  const size_t i = pictures_.size();
  p->left.store(pieces, std::memory_order_relaxed);
  for (size_t k = 0; k < pieces; ++k) {
    const auto rows = static_cast<long long>(p->layer.h);
    // Neighbouring pieces share a bound, so no row is missed or drawn twice: 10 rows in 3 pieces
    // give [0, 3), [3, 6) and [6, 10).
    tasks_.push_back({i, static_cast<int>(rows * static_cast<long long>(k) / static_cast<long long>(pieces)),
                      static_cast<int>(rows * static_cast<long long>(k + 1) / static_cast<long long>(pieces))});
  }
  index_.emplace(w.place.key, i);
  pictures_.push_back(std::move(p));
}

bool FramePictures::crosses(int from, int to) const {
  for (const auto& p : pictures_)
    if (p->wanted.place.top < to && p->wanted.place.bottom > from) return true;
  return false;
}

void FramePictures::run(size_t task) {
  const Task& t = tasks_[task];
  Picture& p = *pictures_[t.picture];
  // A surface of this thread's own over the picture's pixels.
  cairo_surface_t* target =
      cairo_image_surface_create_for_data(cairo_image_surface_get_data(p.layer.surface), CAIRO_FORMAT_ARGB32, p.layer.w,
                                          p.layer.h, cairo_image_surface_get_stride(p.layer.surface));
  CairoPainter::drawLayerRows(p.wanted, target, paths_, canvas_, t.from, t.to);
  cairo_surface_destroy(target);
  // The last decrement acquires what the other threads released, so finishLayer() sees all their
  // rows.
  if (p.left.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  CairoPainter::finishLayer(p.layer, pixels_);
  p.ready.store(true, std::memory_order_release);
  p.ready.notify_all();
}

const LayerCache::Layer* FramePictures::wait(const LayerCache::Key& key) const {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  const Picture& p = *pictures_[it->second];
  p.ready.wait(false, std::memory_order_acquire);
  return &p.layer;
}

void FramePictures::storeIn(LayerCache& layers) {
  for (auto& p : pictures_) {
    if (!p->ready.load(std::memory_order_acquire)) continue;
    layers.store(p->wanted.place.key, p->layer);
    // The cache owns the surface now, so the destructor must not destroy it too.
    p->layer.surface = nullptr;
  }
}

}  // namespace platform
