// Picture export: the finished makeover rendered to an 800x600 bitmap and
// encoded by our PNG encoder, against libpng and libspng on the same RGBA
// pixels, each at its default (zlib level 6, its own filter choice), at its
// fastest (no filtering, level 1) and at our setting (Paeth, level 1), in
// one run, so every side writes the same colour type and the figures credit
// only filtering and compression. Target: ours is no slower than the fastest
// reference setting whose file is no larger than ours; the exit status is 1
// when it is missed.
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

// The size every encoder is measured on: rendered at scale 1 this is 480,000 pixels, or 1,920,000
// bytes of RGBA.
constexpr int kWidth = 800, kHeight = 600;

// Sorts its own copy, so the caller's samples keep their order. The list must not be empty; with
// an even count it takes the upper of the two middle values, so 4 samples give the third smallest.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Times one call on the monotonic clock, which setting the system time does not disturb. Results
// dropped inside `fn` are freed within the measured span, for every encoder alike.
double timeMs(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// How a reference library is asked to encode: its default, or a zlib level
// with one row filter.
struct Setting {
  enum Filter { Default, None, Paeth } filter;
  int level;  // ignored for Default
};

// Encodes the bitmap in memory with libspng. An empty vector means failure, which main checks for
// before any timing starts.
std::vector<std::uint8_t> spngEncode(const rt::Bitmap& b, Setting s) {
  // The deleter frees the context on the early return as well as at the end.
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
  // Has to be set before encoding, since the finished file is fetched from the context's own
  // buffer below.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  // For Default neither option is touched, so the library's own level and filter choice apply.
  if (s.filter != Setting::Default) {
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, s.level);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE,
                    s.filter == Setting::None ? SPNG_DISABLE_FILTERING : SPNG_FILTER_CHOICE_PAETH);
  }
  // Zeroed first: the compression, filter and interlace fields left unset then mean deflate, the
  // standard filter method and no interlacing.
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(b.width);
  ihdr.height = static_cast<std::uint32_t>(b.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx.get(), &ihdr);
  // SPNG_FMT_PNG says the pixels already have the header's layout, so nothing is converted; the
  // finalize flag also writes the closing chunk.
  if (spng_encode_image(ctx.get(), b.rgba.data(), b.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) return {};
  size_t len = 0;
  int err = 0;
  // Fetching the buffer hands its ownership to the caller, hence the free after the copy. That
  // copy is part of the time measured for libspng.
  void* buf = spng_get_png_buffer(ctx.get(), &len, &err);
  std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
  std::free(buf);
  return out;
}

// The libpng counterpart of spngEncode, with the same contract: the whole file in memory, or an
// empty vector on failure.
std::vector<std::uint8_t> libpngEncode(const rt::Bitmap& b, Setting s) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given, libpng reports an error by jumping back here, where setjmp then
  // returns non-zero. What was written so far is dropped and an empty result returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // Output is appended to `out` piece by piece as libpng produces it; the last argument, the flush
  // callback, is null because memory needs no flushing.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t len) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + len);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(b.width), static_cast<png_uint_32>(b.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (s.filter != Setting::Default) {
    png_set_compression_level(png, s.level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filter == Setting::None ? PNG_FILTER_NONE : PNG_FILTER_PAETH);
  }
  png_write_info(png, info);
  // Rows are packed without padding: 800 pixels make 3200 bytes, so row 2 starts at byte 6400.
  const size_t stride = static_cast<size_t>(b.width) * 4;
  for (int y = 0; y < b.height; ++y) png_write_row(png, b.rgba.data() + stride * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The game's finished makeover, drawn from the bundled library with no
// game code running; the library must load, or there is nothing to measure.
struct Art {
  // `game` is filled and used to load the library; `plain` stays empty and goes to the runtime,
  // which is how the clip is created without the game's classes.
  rt::ClassRegistry game, plain;
  std::shared_ptr<const rt::Library> library;
  std::unique_ptr<rt::Runtime> runtime;
  rt::DisplayObjectPtr node;
  std::string what;
};

// Fills `art` with the first makeover clip found, stopped on its finished frame. On false the
// reason has been printed.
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
    // Clips are matched by class name, not by symbol name, so the library may call the symbol
    // anything.
    if (!clip || clip->cls != "mcCheese") continue;
    art.node = art.runtime->create(name);
    auto c = std::dynamic_pointer_cast<rt::Clip>(art.node);
    if (!c) break;
    // Frame 10 is the finish stage; a clip with fewer frames, say 7, is shown at its last one
    // instead.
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
    "encodes it as RGBA with the game's PNG encoder, and with libpng and libspng\n"
    "each at its default, at its fastest (no filter, level 1) and at the game's\n"
    "setting (Paeth, level 1), in turn, N rounds (default 15); prints medians,\n"
    "pixels per second and bytes. Target: ours is no slower than the fastest\n"
    "reference setting whose file is no larger than ours; exit status 1 when\n"
    "it is missed.\n"
    "  --tune        also print a table of compression levels and row filters\n"
    "  --assets DIR  measure another asset library\n";

// Exit status: 0 when the target is met or help was asked for, 1 when it is missed or an encoder
// fails, 2 when the art cannot be loaded, 64 for a bad command line.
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
      // Text that is not a number reads as 0 and is raised to 1, so the medians below have at
      // least one sample.
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "export_bench: unknown option %s\n%s", argv[i], kHelp);
      return 64;
    }
  }
  Art art;
  if (!loadArt(art, assets)) return 2;

  platform::CairoBitmapRenderer renderer;
  platform::DeflatePngEncoder ours;
  // Rendered once and shared, so all encoders compress identical pixels.
  const rt::Bitmap bitmap = renderer.render(*art.node, kWidth, kHeight, 1);
  // This first encode is untimed: it shows that the encoder works and supplies the file size for
  // the comparisons.
  auto ourPng = ours.encode(bitmap);
  if (!ourPng) {
    std::fprintf(stderr, "export_bench: %s\n", ourPng.error().c_str());
    return 1;
  }
  struct Reference {
    std::string name;
    std::function<std::vector<std::uint8_t>(const rt::Bitmap&, Setting)> encode;
    Setting setting;
    size_t bytes = 0;
    std::vector<double> ms;
  };
  std::vector<Reference> refs;
  const std::pair<const char*, std::vector<std::uint8_t> (*)(const rt::Bitmap&, Setting)> libraries[] = {
      {"libpng", libpngEncode}, {"libspng", spngEncode}};
  // Two libraries times three settings make six references. The 0 beside Default is a filler that
  // the encoders do not read.
  const std::pair<const char*, Setting> settings[] = {{"default", {Setting::Default, 0}},
                                                      {"fastest (none, 1)", {Setting::None, 1}},
                                                      {"paeth, 1", {Setting::Paeth, 1}}};
  for (const auto& [lib, fn] : libraries)
    for (const auto& [sname, setting] : settings) refs.push_back({std::string(lib) + " " + sname, fn, setting, 0, {}});
  // One untimed encode each, to catch failures and record the size before the rounds begin.
  for (auto& r : refs) {
    r.bytes = r.encode(bitmap, r.setting).size();
    if (r.bytes == 0) {
      std::fprintf(stderr, "export_bench: %s failed\n", r.name.c_str());
      return 1;
    }
  }
  // Rounds alternate between the encoders, so load from other work on the
  // machine falls on all of them alike.
  std::vector<double> render, encode;
  for (int r = 0; r < rounds; ++r) {
    // Rendering is reported for information only; it plays no part in the target.
    render.push_back(timeMs([&] { (void)renderer.render(*art.node, kWidth, kHeight, 1); }));
    encode.push_back(timeMs([&] { (void)ours.encode(bitmap); }));
    for (auto& ref : refs) ref.ms.push_back(timeMs([&] { (void)ref.encode(bitmap, ref.setting); }));
  }
  const double tOurs = median(encode);
  const double pixels = static_cast<double>(kWidth) * kHeight;
  // Pixels per microsecond equal megapixels per second: 480,000 pixels in 10 ms are 480,000 /
  // 10,000 = 48 Mpx/s.
  const auto mpps = [&](double ms) { return pixels / (ms * 1e3); };
  std::printf("art: %s, %dx%d RGBA, median of %d alternating rounds\n", art.what.c_str(), kWidth, kHeight, rounds);
  std::printf("render %.2f ms\n", median(render));
  std::printf("%-28s %8.2f ms %7.1f Mpx/s %9zu bytes\n", "ours (paeth, 1)", tOurs, mpps(tOurs), ourPng->size());
  // The reference to beat. It points into `refs`, which must not grow from here on.
  const Reference* bar = nullptr;
  for (const auto& r : refs) {
    const double ms = median(r.ms);
    // Speed is their time over ours, so 12 ms against our 10 ms prints 1.20x and above 1 we are
    // faster; size is our bytes over theirs, so below 1 we are smaller.
    std::printf("%-28s %8.2f ms %7.1f Mpx/s %9zu bytes  ours: %.2fx its speed, %.3fx its size\n", r.name.c_str(), ms,
                mpps(ms), r.bytes, ms / tOurs, static_cast<double>(ourPng->size()) / static_cast<double>(r.bytes));
    // A faster reference with a larger file does not count, as it bought speed with size. Equal
    // size does count, and on equal times the earlier entry stays.
    if (r.bytes <= ourPng->size() && (!bar || ms < median(bar->ms))) bar = &r;
  }
  bool met = true;
  if (bar) {
    // With the reference at 9 ms and ours at 10 ms this is 0.90, and the target is missed.
    const double speed = median(bar->ms) / tOurs;
    met = speed >= 1.0;
    std::printf("the fastest reference no larger than ours: %s; ours is %.2fx its speed (target >= 1)\n",
                bar->name.c_str(), speed);
  } else {
    std::printf("no reference setting writes a file as small as ours; the target holds trivially\n");
  }

  // Runs after the verdict and leaves `met` alone, so the table cannot change the exit status.
  if (tune) {
    using F = platform::DeflatePngEncoder::RowFilter;
    std::printf("\nlevel filter      ms      bytes  speed and size against ours\n");
    const std::pair<F, const char*> filters[] = {{F::None, "none"},   {F::Sub, "sub"},
                                                 {F::Up, "up"},       {F::Average, "average"},
                                                 {F::Paeth, "paeth"}, {F::Adaptive, "adaptive"}};
    for (int level : {1, 2, 3, 4, 5, 6, 9}) {
      for (auto [f, fname] : filters) {
        platform::DeflatePngEncoder enc({level, f});
        std::vector<double> t;
        size_t bytes = 0;
        // Five encodes for each of the 42 level and filter pairs, whatever --rounds says; the size
        // is simply overwritten each time.
        for (int r = 0; r < 5; ++r) t.push_back(timeMs([&] { bytes = enc.encode(bitmap)->size(); }));
        const double ms = median(t);
        std::printf("%5d %-8s %7.2f %10zu %7.2fx %.3f\n", level, fname, ms, bytes, tOurs / ms,
                    static_cast<double>(bytes) / static_cast<double>(ourPng->size()));
      }
    }
  }
  return met ? 0 : 1;
}
