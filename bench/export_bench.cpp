// Picture export: the makeover clip rendered to an 800x600 bitmap and
// encoded by our PNG encoder, against libspng at its default settings on
// the same bitmap. `export_bench --tune` also prints a table of settings;
// `--assets DIR` measures another library.
#include <cairo.h>
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppClasses.h"
#include "links/LinkClasses.h"
#include "makeover/MakeoverClasses.h"
#include "render/CairoBitmapRenderer.h"
#include "render/SpngEncoder.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "screens/ScreenClasses.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kRounds = 15;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double timeMs(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<std::uint8_t> encodeDefault(const rt::Bitmap& b) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(b.width);
  ihdr.height = static_cast<std::uint32_t>(b.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx.get(), &ihdr);
  if (spng_encode_image(ctx.get(), b.rgba.data(), b.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) return {};
  size_t len = 0;
  int err = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &len, &err);
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
  std::free(buf);
  return out;
}

// The game's finished makeover, drawn from the bundled library with no
// game code running; the library must load, or there is nothing to measure.
struct Art {
  rt::ClassRegistry game, plain;
  std::shared_ptr<const rt::Library> library;
  std::unique_ptr<rt::Runtime> runtime;
  rt::DisplayObjectPtr node;
  std::string what;
};

bool loadArt(Art& art, const std::string& dir) {
  registerAppClasses(art.game);
  registerScreenClasses(art.game);
  registerLinkClasses(art.game);
  registerMakeoverClasses(art.game);
  auto lib = rt::Library::load(dir, art.game);
  if (!lib) {
    std::fprintf(stderr, "export_bench: %s\n", lib.error().c_str());
    return false;
  }
  art.library = lib.value();
  art.runtime = std::make_unique<rt::Runtime>(art.library, art.plain, rt::Services{});
  for (const auto& [name, sym] : art.library->symbols()) {
    const auto* clip = std::get_if<rt::ClipSymbol>(&sym);
    if (!clip || clip->cls != "mcCheese") continue;
    art.node = art.runtime->create(name);
    auto c = std::dynamic_pointer_cast<rt::Clip>(art.node);
    if (!c) break;
    const int frame = std::min(10, c->totalFrames());
    c->gotoAndStop(frame);
    art.what = "makeover clip " + name + ", frame " + std::to_string(frame);
    return true;
  }
  std::fprintf(stderr, "export_bench: the library has no makeover clip\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool tune = false;
  std::string assets = MAKEOVER_ASSETS;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tune") == 0) {
      tune = true;
    } else if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
      assets = argv[++i];
    } else {
      std::fprintf(stderr, "usage: export_bench [--tune] [--assets DIR]\n");
      return 64;
    }
  }
  Art art;
  if (!loadArt(art, assets)) return 2;

  platform::CairoBitmapRenderer renderer;
  platform::SpngEncoder ours;
  rt::Bitmap bitmap = renderer.render(*art.node, kWidth, kHeight, 1);
  auto ourPng = ours.encode(bitmap);
  const auto refPng = encodeDefault(bitmap);
  if (!ourPng || refPng.empty()) {
    std::fprintf(stderr, "export_bench: encoding failed\n");
    return 1;
  }

  std::vector<double> render, encode, reference;
  bool encoded = true;
  for (int r = 0; r < kRounds; ++r) {
    render.push_back(timeMs([&] { bitmap = renderer.render(*art.node, kWidth, kHeight, 1); }));
    encode.push_back(timeMs([&] { encoded = ours.encode(bitmap).ok() && encoded; }));
    reference.push_back(timeMs([&] { encoded = !encodeDefault(bitmap).empty() && encoded; }));
  }
  if (!encoded) {
    std::fprintf(stderr, "export_bench: encoding failed during the timed rounds\n");
    return 1;
  }
  const double tRender = median(render), tOurs = median(encode), tRef = median(reference);
  const double sizeRatio = static_cast<double>(ourPng->size()) / static_cast<double>(refPng.size());
  std::printf("art: %s, %dx%d, median of %d rounds\n", art.what.c_str(), kWidth, kHeight, kRounds);
  std::printf("render %.2f ms; encode: ours %.2f ms (%zu bytes), libspng defaults %.2f ms (%zu bytes)\n", tRender,
              tOurs, ourPng->size(), tRef, refPng.size());
  std::printf("encode speed-up %.2fx (target >= 4), size ratio %.3f (target <= 1.10)\n", tRef / tOurs, sizeRatio);
  std::printf("whole export (render + encode): ours %.2f ms, with libspng defaults %.2f ms, speed-up %.2fx\n",
              tRender + tOurs, tRender + tRef, (tRender + tRef) / (tRender + tOurs));

  if (tune) {
    std::printf("\nlevel strategy filters   ms      bytes   speed-up size\n");
    const std::pair<int, const char*> strategies[] = {
        {Z_DEFAULT_STRATEGY, "default"}, {Z_FILTERED, "filtered"}, {Z_RLE, "rle"}};
    const std::pair<int, const char*> filters[] = {{SPNG_FILTER_CHOICE_NONE, "none"},
                                                   {SPNG_FILTER_CHOICE_SUB, "sub"},
                                                   {SPNG_FILTER_CHOICE_UP, "up"},
                                                   {SPNG_FILTER_CHOICE_PAETH, "paeth"},
                                                   {SPNG_FILTER_CHOICE_ALL, "all"}};
    for (int level : {1, 2, 3, 6}) {
      for (auto [s, sname] : strategies) {
        for (auto [f, fname] : filters) {
          platform::SpngEncoder enc({level, s, f});
          std::vector<double> t;
          size_t bytes = 0;
          for (int r = 0; r < 5; ++r)
            t.push_back(timeMs([&] {
              auto png = enc.encode(bitmap);
              bytes = png ? png->size() : 0;
            }));
          if (bytes == 0) {
            std::printf("%5d %-8s %-8s encoding failed\n", level, sname, fname);
            continue;
          }
          const double ms = median(t);
          std::printf("%5d %-8s %-8s %6.2f %9zu %7.2fx %.3f\n", level, sname, fname, ms, bytes, tRef / ms,
                      static_cast<double>(bytes) / static_cast<double>(refPng.size()));
        }
      }
    }
  }
  return tRef / tOurs >= 4 && sizeRatio <= 1.10 ? 0 : 1;
}
