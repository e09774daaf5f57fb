// Frame time of a reference scene painted through the display tree and the
// cairo painter, against the same picture drawn by hand with cairo calls:
// what the tree and the painter cost on top of cairo itself.
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchHelp.h"
#include "render/CairoPainter.h"
#include "render/CairoPathCache.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"

namespace {

constexpr int kShapes = 200;
constexpr int kRotated = 50;
constexpr int kFrames = 10;
constexpr int kRounds = 15;

// The same placement held twice: drawDirect applies matrix, while main hands x, y and rot to a
// Shape, so both must describe one pose or the two timed pictures differ.
struct Placed {
  rt::GraphicPtr graphic;
  rt::Matrix matrix;
  double x, y, rot;
};

// The seed is fixed, so each run builds the same scene and timings stay comparable between runs.
class Lcg {
 public:
  double next() {
    // Unsigned arithmetic wraps modulo 2^64, which serves as the generator's modulus.
    s_ = s_ * 6364136223846793005ull + 1442695040888963407ull;
    // The top 53 bits fit a double exactly, so the result lies in [0, 1) and never reaches 1.
    return static_cast<double>(s_ >> 11) / static_cast<double>(1ull << 53);
  }
  double range(double lo, double hi) { return lo + (hi - lo) * next(); }

 private:
  std::uint64_t s_ = 42;
};

// Takes 0xRRGGBB and gives an opaque colour: 0xFF5C8A becomes 255/255, 92/255 and 138/255, about
// 1, 0.36 and 0.54.
rt::Color hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, 1}; }

// Pastel fills with darker outlines of their own hue, as the game's art is
// drawn: rounded rectangles, ellipses and blobs, some with gradients.
std::vector<Placed> makeScene() {
  // Entry c of fills is outlined with entry c of lines, so both tables need the same length, and
  // that length must match the modulus 7 below.
  const unsigned fills[] = {0xFF5C8A, 0xFFB347, 0x7C5CFF, 0x2EC4B6, 0xFFD23F, 0xFDE2EC, 0xE8F4FF};
  const unsigned lines[] = {0xC2185B, 0xB36B00, 0x4B2FB8, 0x14857A, 0xB38F00, 0xC2185B, 0x4B6FB8};
  Lcg rng;
  std::vector<Placed> out;
  for (int i = 0; i < kShapes; ++i) {
    const int c = i % 7;
    // The order of the draws from rng is part of the scene: adding or moving one changes every
    // later shape.
    const double w = rng.range(20, 120), h = rng.range(20, 120);
    rt::Path path;
    switch (i % 3) {
      case 0: {  // rounded rectangle
        // k is the control arm that makes one cubic follow a quarter circle of radius r. For w =
        // 40 and h = 80, r is 10 and k 5.523, so the top right corner runs from (30, 0) through
        // controls (35.523, 0) and (40, 4.477) to (40, 10).
        const double r = std::min(w, h) / 4, k = 0.5523 * r;
        path.moveTo({r, 0});
        path.lineTo({w - r, 0});
        path.cubicTo({w - r + k, 0}, {w, r - k}, {w, r});
        path.lineTo({w, h - r});
        path.cubicTo({w, h - r + k}, {w - r + k, h}, {w - r, h});
        path.lineTo({r, h});
        path.cubicTo({r - k, h}, {0, h - r + k}, {0, h - r});
        path.lineTo({0, r});
        path.cubicTo({0, r - k}, {r - k, 0}, {r, 0});
        path.close();
        break;
      }
      case 1:
        path.addEllipse({w / 2, h / 2}, w / 2, h / 2);
        break;
      default: {  // a soft blob
        // The upper controls sit at -h/4, but the curve itself peaks at -h/16, slightly above the
        // w by h box.
        path.moveTo({0, h / 2});
        path.cubicTo({0, -h / 4}, {w, -h / 4}, {w, h / 2});
        path.cubicTo({w, h}, {w * 0.6, h * 1.1}, {w / 2, h * 0.8});
        path.cubicTo({w * 0.3, h * 1.1}, {0, h}, {0, h / 2});
        path.close();
        break;
      }
    }
    rt::GraphicItem item;
    item.path = std::move(path);
    // The paint cycles by 4 and the outline by 3, so each kind of shape meets each kind of paint
    // within 12 shapes.
    if (i % 4 == 0) {
      item.fill = rt::LinearGradient{{0, 0}, {0, h}, {{0, hex(0xFFFFFF)}, {1, hex(fills[c])}}};
    } else if (i % 4 == 1) {
      item.fill = rt::RadialGradient{{w / 3, h / 3}, std::max(w, h), {{0, hex(0xFFF4F8)}, {1, hex(fills[c])}}};
    } else {
      item.fill = hex(fills[c]);
    }
    item.stroke = hex(lines[c]);
    item.strokeStyle.width = 2.5;
    // Subtracting the size keeps the unrotated box inside the 800 by 600 area that compare
    // allocates before scaling.
    const double x = rng.range(0, 800 - w), y = rng.range(0, 600 - h);
    // Only the first kRotated shapes draw an angle; the others skip the generator and use four
    // numbers instead of five.
    const double rot = i < kRotated ? rng.range(-60, 60) : 0;
    out.push_back(Placed{std::make_shared<const rt::Graphic>(std::vector<rt::GraphicItem>{item}),
                         rt::Matrix::compose(x, y, 1, 1, rot), x, y, rot});
  }
  return out;
}

void addStops(cairo_pattern_t* p, const std::vector<rt::GradientStop>& stops) {
  for (const auto& s : stops)
    cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
}

// Cairo fixes a pattern to the user space in force when it is set, so call this after the shape's
// transform; gradient points are in the shape's own coordinates.
void setSource(cairo_t* cr, const rt::Paint& paint) {
  if (const auto* c = std::get_if<rt::Color>(&paint)) {
    cairo_set_source_rgba(cr, c->r, c->g, c->b, c->a);
  } else if (const auto* g = std::get_if<rt::LinearGradient>(&paint)) {
    cairo_pattern_t* p = cairo_pattern_create_linear(g->from.x, g->from.y, g->to.x, g->to.y);
    addStops(p, g->stops);
    cairo_set_source(cr, p);
    // The context holds its own reference by now, so this drops only the one from creation.
    cairo_pattern_destroy(p);
  } else {
    const auto& r = std::get<rt::RadialGradient>(paint);
    cairo_pattern_t* p = cairo_pattern_create_radial(r.center.x, r.center.y, 0, r.center.x, r.center.y, r.radius);
    addStops(p, r.stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  }
}

// The picture a hand-written cairo program would draw.
void drawDirect(cairo_t* cr, const std::vector<Placed>& scene) {
  for (const Placed& s : scene) {
    // The save and restore pair keeps one shape's matrix from adding to the next.
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, s.matrix.a, s.matrix.b, s.matrix.c, s.matrix.d, s.matrix.tx, s.matrix.ty);
    cairo_transform(cr, &m);
    for (const auto& it : s.graphic->items()) {
      cairo_new_path(cr);
      for (const auto& c : it.path.commands()) {
        switch (c.op) {
          case rt::Path::Op::Move:
            cairo_move_to(cr, c.p[0].x, c.p[0].y);
            break;
          case rt::Path::Op::Line:
            cairo_line_to(cr, c.p[0].x, c.p[0].y);
            break;
          case rt::Path::Op::Cubic:
            cairo_curve_to(cr, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y);
            break;
          case rt::Path::Op::Close:
            cairo_close_path(cr);
            break;
        }
      }
      // makeScene gives every item both a fill and a stroke, so each is dereferenced directly.
      setSource(cr, *it.fill);
      // Keeps the path for the outline; cairo_stroke then consumes it.
      cairo_fill_preserve(cr);
      setSource(cr, *it.stroke);
      cairo_set_line_width(cr, it.strokeStyle.width);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
}

// One frame: clear to white, scale, draw. Milliseconds.
template <class Draw>
double frameTime(cairo_surface_t* surface, double scale, Draw& draw) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < kFrames; ++f) {
    // A new context per frame starts from the identity matrix, so the scale does not build up over
    // frames.
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    draw(cr);
    cairo_destroy(cr);
  }
  // Flushed before the clock is read, so any pending drawing counts towards the time.
  cairo_surface_flush(surface);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kFrames;
}

// Sorts its own copy. The 15 rounds give index 7, the true middle; v must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Rounds of the two drawings alternate, so load from other work on the
// machine falls on both alike.
template <class A, class B>
std::pair<double, double> compare(double scale, A a, B b) {
  const int w = static_cast<int>(800 * scale), h = static_cast<int>(600 * scale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // One untimed pass of each drawing, so first-use costs stay out of the rounds.
  frameTime(surface, scale, a);
  frameTime(surface, scale, b);
  std::vector<double> ta, tb;
  for (int r = 0; r < kRounds; ++r) {
    ta.push_back(frameTime(surface, scale, a));
    tb.push_back(frameTime(surface, scale, b));
  }
  cairo_surface_destroy(surface);
  return {median(ta), median(tb)};
}

}  // namespace

constexpr const char* kHelp =
    "usage: render_bench\n"
    "\n"
    "Frame time of a reference scene (tests/fixtures/platform) painted through the\n"
    "display tree and the cairo painter, against the same picture drawn with\n"
    "direct cairo calls, at scale 1 and 2. Target: a ratio of at most 1.10.\n"
    "Exit status 1 when a ratio misses the target.\n";

int main(int argc, char** argv) {
  if (bench::answerHelp(argc, argv, kHelp)) return 0;
  // Found from the source path fixed at compile time, so the source tree must still be there at
  // run time.
  const auto fixture = std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/fixtures/platform";
  rt::ClassRegistry classes;
  auto lib = rt::Library::load(fixture.string(), classes);
  if (!lib) {
    std::fprintf(stderr, "render_bench: %s\n", lib.error().c_str());
    // Kept apart from 1, which reports a missed ratio.
    return 2;
  }
  rt::Runtime runtime(lib.value(), classes, rt::Services{});
  runtime.start();
  const auto scene = makeScene();
  auto clip = std::make_shared<rt::Clip>(rt::ClipInit{&runtime, lib.value()->findClip("Scene")});
  // Children are added in scene order, the order in which drawDirect paints overlapping shapes.
  for (const Placed& s : scene) {
    auto shape = std::make_shared<rt::Shape>(&runtime, s.graphic);
    shape->setPosition({s.x, s.y});
    shape->setRotation(s.rot);
    clip->addChild(shape);
  }

  std::printf("reference scene: %d shapes (%d rotated), median of %d alternating rounds of %d frames\n", kShapes,
              kRotated, kRounds, kFrames);
  bool ok = true;
  for (double scale : {1.0, 2.0}) {
    // Each scale starts with its own cache, which then lasts through all frames of that scale.
    platform::CairoPathCache cache;
    const auto [tree, direct] = compare(
        scale,
        [&](cairo_t* cr) {
          platform::CairoPainter painter(cr, &cache);
          rt::Runtime::renderNode(*clip, painter);
          cache.endFrame();
        },
        [&](cairo_t* cr) { drawDirect(cr, scene); });
    // 5.4 ms against 5.0 ms gives 1.08 and passes; 5.6 ms gives 1.12 and fails.
    const double ratio = tree / direct;
    std::printf(
        "scale %.0f: display tree + painter %.3f ms/frame, direct cairo %.3f ms/frame, ratio %.3f (target <= 1.10)\n",
        scale, tree, direct, ratio);
    // One miss sticks, yet the other scale is still measured and printed.
    ok = ok && ratio <= 1.10;
  }
  return ok ? 0 : 1;
}
