#pragma once

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/CairoPainter.h"
#include "render/CairoPathCache.h"
#include "render/LayerCache.h"
#include "render/PixelPool.h"

namespace platform {

// Pictures made during one large repaint, beside the bands that copy them.
// A new screen's art is drawn from its outlines by every band it crosses,
// and cairo takes in each of its items again for every band: for art of
// many items across many bands, drawing it once into a picture, in a few
// pieces, and copying that is cheaper, even in the frame it first shows.
//
// Listed before the bands start; then threads make the pieces of each
// picture while the bands draw, and a band that reaches a picture waits
// until it is done. The tasks that make them must be taken before any
// band's, so a band never waits on a picture nobody has begun.
class FramePictures {
 public:
  FramePictures(CairoPathCache& paths, const LayerCache::Canvas& canvas, PixelPool* pixels)
      : paths_(paths), canvas_(canvas), pixels_(pixels) {}
  ~FramePictures();
  FramePictures(const FramePictures&) = delete;
  FramePictures& operator=(const FramePictures&) = delete;

  // Lists w's picture, drawn in `pieces` row pieces: its memory is taken
  // now. Nothing is added once the tasks run.
  void add(const CairoPainter::Wanted& w, size_t pieces);
  bool empty() const { return pictures_.empty(); }
  // Whether a listed picture covers any of rows [from, to).
  bool crosses(int from, int to) const;
  // The tasks of making every piece, picture by picture.
  size_t tasks() const { return tasks_.size(); }
  void run(size_t task);
  // The picture listed under key, once it is made; nullptr when none is
  // listed or none could be made.
  const LayerCache::Layer* wait(const LayerCache::Key& key) const;
  // Hands the made pictures to the cache, once every task has run.
  void storeIn(LayerCache& layers);

 private:
  struct Picture {
    CairoPainter::Wanted wanted;
    LayerCache::Layer layer;
    std::atomic<size_t> left{0};  // pieces not yet drawn
    std::atomic<bool> ready{false};
  };
  struct Task {
    size_t picture;
    int from, to;
  };
  CairoPathCache& paths_;
  LayerCache::Canvas canvas_;
  PixelPool* pixels_;
  std::vector<std::unique_ptr<Picture>> pictures_;
  std::vector<Task> tasks_;
  std::unordered_map<LayerCache::Key, size_t, LayerCache::KeyHash> index_;
};

}  // namespace platform
