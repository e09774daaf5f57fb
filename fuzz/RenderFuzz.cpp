// A symbol file loaded as the game loads one, then its art measured, hit,
// played and painted: the path, text, bounds and painting code meet what
// the loader let through only here.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "SymbolLibrary.h"
#include "render/CairoBitmapRenderer.h"
#include "render/StageSurface.h"
#include "runtime/Clip.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"

namespace {

// Small pictures: the fault lies in the numbers, not in the pixel count.
constexpr int kStageW = 64, kStageH = 48, kPicture = 32;
constexpr size_t kSymbolsLooked = 12;

void lookAt(rt::Runtime& runtime, const std::string& name, const std::shared_ptr<platform::CairoBitmapRenderer>& r) {
  auto node = runtime.create(name);
  if (!node) return;
  auto clip = std::dynamic_pointer_cast<rt::Clip>(node);
  for (int frame : {1, 2, 1000000}) {
    if (clip) clip->gotoAndStop(std::clamp(frame, 1, std::max(1, clip->totalFrames())));
    const rt::Rect b = node->contentBounds();
    (void)node->stageBounds();
    (void)node->placedBounds();
    (void)node->width();
    (void)node->height();
    if (!b.empty()) {
      (void)node->hitArt({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
      (void)node->hitArt({b.left, b.top});
    }
    (void)node->hitArt({0, 0});
    // Once where the art lies and once where it was drawn, at the scale
    // that fits it into the picture.
    r->render(*node, kPicture, kPicture, 1.0);
    if (!b.empty() && b.width() > 0 && b.height() > 0) {
      const double scale = std::min(kPicture / b.width(), kPicture / b.height());
      if (std::isfinite(scale) && scale > 0) r->render(*node, kPicture, kPicture, std::min(scale, 64.0));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const rt::ClassRegistry none;
  auto lib = fuzz::loadSymbolFile(fuzz::text(data, size), kStageW, kStageH,
                                  {{"regular", "Comfortaa-Regular.ttf"}, {"bold", "Comfortaa-Bold.ttf"}}, none);
  if (!lib) return 0;

  auto renderer = std::make_shared<platform::CairoBitmapRenderer>();
  rt::Services services;
  services.renderer = renderer;
  rt::Runtime runtime(lib.value(), none, services);
  runtime.start();
  platform::StageSurface surface;
  // The stage as the window paints it, frame by frame, with the pointer
  // moving over the art.
  const rt::Point points[] = {{10, 10}, {32, 24}, {60, 40}};
  for (const rt::Point& p : points) {
    runtime.handle({rt::PointerInput::Kind::Move, p});
    runtime.handle({rt::PointerInput::Kind::Press, p});
    runtime.advance(runtime.nextTickTime());
    surface.paint(runtime, kStageW * 2, kStageH);
    runtime.handle({rt::PointerInput::Kind::Release, p});
  }
  (void)renderer->renderStage(runtime);
  size_t looked = 0;
  for (const auto& [name, sym] : lib.value()->symbols()) {
    if (looked++ == kSymbolsLooked) break;
    lookAt(runtime, name, renderer);
  }
  return 0;
}
