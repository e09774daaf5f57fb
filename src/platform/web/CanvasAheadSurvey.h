#pragma once

#include <unordered_set>
#include <vector>

#include "runtime/Painter.h"
#include "runtime/PainterState.h"
#include "web/CanvasPainter.h"
#include "web/CanvasPathCache.h"

namespace web {

// Draws nothing: walks art as the page's painter would draw it, to list
// the pictures worth making: before a change shows it (a sketch of what the
// game says may show next), or after a frame drew it from its outlines. For
// a sketch it hands the page the outlines the frames will draw, so that
// crossing is done too. Pictures held already are noted, not listed, and
// art mostly off the canvas is passed over. Only art outside any clip, as
// the painter pictures only that.
class CanvasAheadSurvey : public rt::Painter {
 public:
  // Without a cache, no outline crosses. With `only`, the art of the
  // screen now under those keys is listed (pictures a frame left to the
  // pause), not that of a sketch by the model's word.
  CanvasAheadSurvey(const CanvasLayers& layers, CanvasPathCache* cache, const CanvasPainter::Keys* only = nullptr)
      : layers_(layers), cache_(cache), only_(only) {}

  void save() override { states_.save(); }
  void restore() override { states_.restore(); }
  void transform(const rt::Matrix& m) override { states_.transform(m); }
  void multiplyAlpha(double alpha) override { states_.multiplyAlpha(alpha); }
  void clip(const rt::Path& path) override;
  void fill(const rt::Path& path, const rt::Paint&, rt::FillRule) override { outline(path); }
  void stroke(const rt::Path& path, const rt::Paint&, const rt::StrokeStyle&) override { outline(path); }
  void drawGraphic(const rt::Graphic& g) override;

  struct Wanted {
    const rt::Graphic* art;
    CanvasLayers::Place place;
    rt::Matrix m;
    double alpha;
  };
  // In the order the walks met them, each once.
  const std::vector<Wanted>& wanted() const { return wanted_; }
  // Every key met that has a picture.
  const std::unordered_set<CanvasLayers::Key, CanvasLayers::KeyHash>& held() const { return held_; }

 private:
  void outline(const rt::Path& path) {
    if (cache_ && states_.drawing() && !path.empty()) cache_->handle(path);
  }
  const CanvasLayers& layers_;
  CanvasPathCache* cache_;
  const CanvasPainter::Keys* only_;
  rt::PainterState states_;
  std::vector<Wanted> wanted_;
  std::unordered_set<CanvasLayers::Key, CanvasLayers::KeyHash> listed_, held_;
};

}  // namespace web
