// Picture export: the finished makeover rendered to an 800x600 bitmap and
// encoded by our PNG encoder, against libpng and libspng at their defaults
// (zlib level 6, their own filter choice) on the same pixels, in one run.
// The references get the picture as plain truecolour too, as ours writes an
// opaque picture, so the comparison credits only filtering and compression.
// Targets: at least 4x faster than the faster reference, at most 1.1x its
// size; the exit status is 1 when either is missed.
//
// usage: export_bench [--tune] [--assets DIR] [--rounds N]
//   --tune    also prints a table of compression levels and row filters
#include <cairo.h>
#include <png.h>
#include <spng.h>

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

#include "BenchHelp.h"
#include "app/AppClasses.h"
#include "links/LinkClasses.h"
#include "main/Game.h"
#include "makeover/MakeoverClasses.h"
#include "render/CairoBitmapRenderer.h"
#include "files/DeflatePngEncoder.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "screens/ScreenClasses.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double timeMs(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Pixels as the references take them: rows of RGBA or of RGB.
struct Raw {
  int width, height, channels;
  std::vector<std::uint8_t> bytes;
};

Raw raw(const rt::Bitmap& b, int channels) {
  Raw r{b.width, b.height, channels, {}};
  r.bytes.reserve(static_cast<size_t>(b.width) * b.height * channels);
  for (size_t i = 0; i < b.rgba.size(); i += 4) r.bytes.insert(r.bytes.end(), &b.rgba[i], &b.rgba[i] + channels);
  return r;
}

std::vector<std::uint8_t> spngDefaults(const Raw& r) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(r.width);
  ihdr.height = static_cast<std::uint32_t>(r.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = r.channels == 4 ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
  spng_set_ihdr(ctx.get(), &ihdr);
  if (spng_encode_image(ctx.get(), r.bytes.data(), r.bytes.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) return {};
  size_t len = 0;
  int err = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &len, &err);
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
  std::free(buf);
  return out;
}

std::vector<std::uint8_t> libpngDefaults(const Raw& r) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t len) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + len);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(r.width), static_cast<png_uint_32>(r.height), 8,
               r.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(r.width) * r.channels;
  for (int y = 0; y < r.height; ++y) png_write_row(png, r.bytes.data() + stride * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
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
  rt::LoadOptions options;
  options.fontFolders = systemFontFolders();
  auto lib = rt::Library::load(dir, art.game, options);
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

constexpr const char* kHelp =
    "usage: export_bench [--tune] [--assets DIR] [--rounds N]\n"
    "\n"
    "Picture export: renders the finished makeover to an 800x600 bitmap and\n"
    "encodes it with the game's PNG encoder, libpng and libspng (both at their\n"
    "defaults) in turn, N rounds (default 15), and prints medians. Targets: at\n"
    "least 4x faster than the faster reference at no more than 1.1x its size;\n"
    "exit status 1 when either is missed.\n"
    "  --tune        also print a table of compression levels and row filters\n"
    "  --assets DIR  measure another asset library\n";

int main(int argc, char** argv) {
  if (bench::answerHelp(argc, argv, kHelp)) return 0;
  bool tune = false;
  int rounds = 15;
  std::string assets = MAKEOVER_ASSETS;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tune") == 0) {
      tune = true;
    } else if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
      assets = argv[++i];
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr,
                   "usage: export_bench [--tune] [--assets DIR] [--rounds N]\n"
                   "Encodes the finished makeover picture with our encoder, libpng and libspng (both at their\n"
                   "defaults) in turn, N rounds (default 15), and prints medians. Exits 1 unless ours is at least\n"
                   "4x faster than the faster reference at no more than 1.1x its size. --tune adds a table of\n"
                   "compression levels and row filters.\n");
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 64;
    }
  }
  Art art;
  if (!loadArt(art, assets)) return 2;

  platform::CairoBitmapRenderer renderer;
  platform::DeflatePngEncoder ours;
  const rt::Bitmap bitmap = renderer.render(*art.node, kWidth, kHeight, 1);
  const Raw rgba = raw(bitmap, 4), rgb = raw(bitmap, 3);
  auto ourPng = ours.encode(bitmap);
  if (!ourPng) {
    std::fprintf(stderr, "export_bench: %s\n", ourPng.error().c_str());
    return 1;
  }
  struct Reference {
    const char* name;
    std::function<std::vector<std::uint8_t>(const Raw&)> encode;
    const Raw* pixels;
    size_t bytes = 0;
    std::vector<double> ms;
  };
  std::vector<Reference> refs{{"libpng, RGB", libpngDefaults, &rgb, 0, {}},
                              {"libspng, RGB", spngDefaults, &rgb, 0, {}},
                              {"libpng, RGBA", libpngDefaults, &rgba, 0, {}},
                              {"libspng, RGBA", spngDefaults, &rgba, 0, {}}};
  for (auto& r : refs) {
    r.bytes = r.encode(*r.pixels).size();
    if (r.bytes == 0) {
      std::fprintf(stderr, "export_bench: %s failed\n", r.name);
      return 1;
    }
  }
  // Rounds alternate between the encoders, so load from other work on the
  // machine falls on all of them alike.
  std::vector<double> render, encode;
  for (int r = 0; r < rounds; ++r) {
    render.push_back(timeMs([&] { (void)renderer.render(*art.node, kWidth, kHeight, 1); }));
    encode.push_back(timeMs([&] { (void)ours.encode(bitmap); }));
    for (auto& ref : refs) ref.ms.push_back(timeMs([&] { (void)ref.encode(*ref.pixels); }));
  }
  const double tOurs = median(encode);
  std::printf("art: %s, %dx%d, median of %d alternating rounds\n", art.what.c_str(), kWidth, kHeight, rounds);
  std::printf("render %.2f ms\n", median(render));
  std::printf("%-24s %8.2f ms %9zu bytes\n", "ours", tOurs, ourPng->size());
  const Reference* bar = nullptr;
  for (const auto& r : refs) {
    std::printf("%-24s %8.2f ms %9zu bytes  ours: %.2fx faster, %.3fx the size\n", r.name, median(r.ms), r.bytes,
                median(r.ms) / tOurs, static_cast<double>(ourPng->size()) / static_cast<double>(r.bytes));
    if (r.pixels == &rgb && (!bar || median(r.ms) < median(bar->ms))) bar = &r;
  }
  const double speedUp = median(bar->ms) / tOurs;
  const double sizeRatio = static_cast<double>(ourPng->size()) / static_cast<double>(bar->bytes);
  std::printf("against the faster reference (%s): %.2fx faster (target >= 4), %.3fx the size (target <= 1.10)\n",
              bar->name, speedUp, sizeRatio);

  if (tune) {
    using F = platform::DeflatePngEncoder::RowFilter;
    std::printf("\nlevel filter      ms      bytes  speed-up size\n");
    const std::pair<F, const char*> filters[] = {{F::None, "none"},   {F::Sub, "sub"},
                                                 {F::Up, "up"},       {F::Average, "average"},
                                                 {F::Paeth, "paeth"}, {F::Adaptive, "adaptive"}};
    for (int level : {1, 2, 3, 4, 5, 6, 9}) {
      for (auto [f, fname] : filters) {
        platform::DeflatePngEncoder enc({level, f});
        std::vector<double> t;
        size_t bytes = 0;
        for (int r = 0; r < 5; ++r) t.push_back(timeMs([&] { bytes = enc.encode(bitmap)->size(); }));
        const double ms = median(t);
        std::printf("%5d %-8s %7.2f %10zu %7.2fx %.3f\n", level, fname, ms, bytes, median(bar->ms) / ms,
                    static_cast<double>(bytes) / static_cast<double>(bar->bytes));
      }
    }
  }
  return speedUp >= 4 && sizeRatio <= 1.10 ? 0 : 1;
}
