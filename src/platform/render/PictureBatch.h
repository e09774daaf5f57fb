#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "render/CairoPainter.h"
#include "render/CairoPathCache.h"
#include "render/LayerCache.h"
#include "render/PixelPool.h"

namespace platform {

// Pictures of art made side by side on the painting threads, each drawn in
// row pieces so that one picture of much art is not one thread's long task.
//
// Listed first; then the threads run the tasks, picture by picture in the
// order listed. The first piece of a picture taken decides for all of it,
// and takes its memory: with a deadline, a picture that would end past it
// is left out (the first listed is made whatever the time, so each batch
// gets somewhere).
//
// Made beside the bands of a large repaint, the bands copy the pictures:
// a band that reaches one waits until it is done. The tasks that make
// them must then be taken before any band's, so a band never waits on a
// picture nobody has begun.
class PictureBatch {
 public:
  using Clock = std::chrono::steady_clock;
  PictureBatch(CairoPathCache& paths, const LayerCache::Canvas& canvas, PixelPool* pixels,
               std::optional<Clock::time_point> deadline = std::nullopt)
      : paths_(paths), canvas_(canvas), pixels_(pixels), deadline_(deadline) {}
  ~PictureBatch();
  PictureBatch(const PictureBatch&) = delete;
  PictureBatch& operator=(const PictureBatch&) = delete;

  // Lists w's picture, drawn in `pieces` row pieces, which take about
  // `nanoseconds` each. Nothing is added once the tasks run.
  void add(const CairoPainter::Wanted& w, size_t pieces, double nanoseconds = 0);
  bool empty() const { return pictures_.empty(); }
  // The tasks of making every piece, picture by picture.
  size_t tasks() const { return tasks_.size(); }
  void run(size_t task);
  // The picture listed under key, once it is made; nullptr when none is
  // listed or none was made.
  const LayerCache::Layer* wait(const LayerCache::Key& key) const;
  // Hands the pictures made to the cache, once every task has run; how
  // many there were.
  size_t storeIn(LayerCache& layers);
  // The same for pictures made ahead of the art's showing
  // (LayerCache::storeAhead); how many it took.
  size_t storeAheadIn(LayerCache& layers, size_t aheadLimit);

 private:
  enum State : int { kUndecided, kDeciding, kMaking, kLeftOut };
  struct Picture {
    CairoPainter::Wanted wanted;
    LayerCache::Layer layer;
    double pieceNs = 0;
    std::atomic<int> state{kUndecided};
    std::atomic<size_t> left{0};  // pieces not yet drawn
    std::atomic<bool> ready{false};
  };
  struct Task {
    size_t picture;
    int from, to;
  };
  // Whether to make p, taking its memory if so; the first piece decides.
  bool begin(size_t picture);
  void finish(Picture& p);

  CairoPathCache& paths_;
  LayerCache::Canvas canvas_;
  PixelPool* pixels_;
  std::optional<Clock::time_point> deadline_;
  std::vector<std::unique_ptr<Picture>> pictures_;
  std::vector<Task> tasks_;
  std::unordered_map<LayerCache::Key, size_t, LayerCache::KeyHash> index_;
};

}  // namespace platform
