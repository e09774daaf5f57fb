// Fits the cost model the window's layer cache weighs art by
// (ArtCostModel, kCairoArtCosts in render/LayerCache.h) to what cairo
// spends on this machine, once, from the game's own art:
//  - every library graphic drawn on every screen and every model stage, at
//    scale 1 and 2, drawn alone from its outlines on a stage-sized surface
//    the way the window's layered painter draws it (radial gradients by
//    fillRadial), the least of several draws timed;
//  - pictures of many sizes copied onto the stage the way a kept picture
//    is copied.
// The draw times are fitted, by least squares with no figure below zero, to
// the model's terms (items, outline commands, pixels filled by a colour, a
// linear and a radial gradient, pixels of a line's band), the copies to a
// fixed part and a part per pixel. Prints the fitted figures, how well
// they and the figures in the code predict the times, and the figures to
// paste into LayerCache.h. Run it pinned to one core of an idle machine:
//   taskset -c 2 build/release/art_cost_bench
#include <cairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchGame.h"
#include "app/Config.h"
#include "render/CairoPainter.h"
#include "render/LayerCache.h"
#include "runtime/Runtime.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int kDraws = 5;
constexpr size_t kTerms = 6;  // item, command, solid, linear, radial, stroke

// Each term of the model for one graphic under m, cut to the canvas: the
// model is linear in its figures, so a model with one figure at 1 and the
// rest at 0 gives that figure's term.
std::array<double, kTerms> terms(const rt::Graphic& g, const rt::Matrix& m, const rt::Rect& canvas) {
  std::array<double, kTerms> out{};
  for (size_t k = 0; k < kTerms; ++k) {
    platform::ArtCostModel unit;
    double* figures[kTerms] = {&unit.itemNs,         &unit.commandNs,        &unit.solidNsPerPixel,
                               &unit.linearNsPerPixel, &unit.radialNsPerPixel, &unit.strokeNsPerPixel};
    *figures[k] = 1;
    for (const auto& it : g.items()) {
      if (it.path.empty()) continue;
      const rt::Rect reach = m.apply(it.path.bounds().inflated(platform::strokeReach(it)));
      out[k] += unit.item(it, m, reach, canvas);
    }
  }
  return out;
}

struct Sample {
  std::array<double, kTerms> x;
  double ns;
};

// Draws nothing but times each library graphic outside any clip, drawn
// alone from its outlines as the layered painter draws it.
class Timer : public platform::CairoPainter {
 public:
  Timer(cairo_t* cr, platform::CairoPathCache* paths, std::vector<Sample>& out, const rt::Rect& canvas)
      : CairoPainter(cr, paths), out_(out), canvas_(canvas) {
    ownRadials_ = true;
  }
  void fill(const rt::Path&, const rt::Paint&, rt::FillRule) override {}
  void stroke(const rt::Path&, const rt::Paint&, const rt::StrokeStyle&) override {}

 protected:
  void drawArt(const rt::Graphic& g, const rt::Matrix& m) override {
    drawItems(g);  // the outlines converted, as the window's cache holds them
    double best = 1e300;
    for (int i = 0; i < kDraws; ++i) {
      const auto t0 = clock_type::now();
      drawItems(g);
      best = std::min(best, std::chrono::duration<double, std::nano>(clock_type::now() - t0).count());
    }
    out_.push_back({terms(g, m, canvas_), best});
  }

 private:
  std::vector<Sample>& out_;
  rt::Rect canvas_;
};

void timeScene(const rt::Runtime& runtime, std::vector<Sample>& out) {
  for (int scale : {1, 2}) {
    const int w = 800 * scale, h = 600 * scale;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    platform::CairoPathCache paths;
    {
      Timer timer(cr, &paths, out, rt::Rect::ltrb(0, 0, w, h));
      cairo_scale(cr, scale, scale);
      runtime.render(timer);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
}

// Least squares with every figure at zero or more: fits, drops the most
// negative figure, fits again.
std::vector<double> fit(const std::vector<std::vector<double>>& xs, const std::vector<double>& ys) {
  const size_t n = xs.front().size();
  std::vector<bool> on(n, true);
  std::vector<double> beta(n, 0);
  for (size_t round = 0; round < n; ++round) {
    std::vector<size_t> idx;
    for (size_t k = 0; k < n; ++k)
      if (on[k]) idx.push_back(k);
    const size_t m = idx.size();
    // Relative errors count alike: each sample weighed by 1 / its time.
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0));
    for (size_t s = 0; s < xs.size(); ++s) {
      const double wgt = 1 / std::max(ys[s], 1.0) / std::max(ys[s], 1.0);
      for (size_t i = 0; i < m; ++i) {
        for (size_t j = 0; j < m; ++j) a[i][j] += wgt * xs[s][idx[i]] * xs[s][idx[j]];
        a[i][m] += wgt * xs[s][idx[i]] * ys[s];
      }
    }
    for (size_t c = 0; c < m; ++c) {
      size_t p = c;
      for (size_t r = c + 1; r < m; ++r)
        if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
      std::swap(a[c], a[p]);
      if (std::abs(a[c][c]) < 1e-300) continue;
      for (size_t r = 0; r < m; ++r) {
        if (r == c) continue;
        const double f = a[r][c] / a[c][c];
        for (size_t k = c; k <= m; ++k) a[r][k] -= f * a[c][k];
      }
    }
    std::fill(beta.begin(), beta.end(), 0);
    size_t worst = n;
    for (size_t i = 0; i < m; ++i) {
      beta[idx[i]] = std::abs(a[i][i]) < 1e-300 ? 0 : a[i][m] / a[i][i];
      if (beta[idx[i]] < 0 && (worst == n || beta[idx[i]] < beta[worst])) worst = idx[i];
    }
    if (worst == n) break;
    on[worst] = false;
  }
  for (double& b : beta) b = std::max(b, 0.0);
  return beta;
}

// The median and the 90th percentile of |predicted / measured - 1|.
std::pair<double, double> errors(const std::vector<std::vector<double>>& xs, const std::vector<double>& ys,
                                 const std::vector<double>& beta) {
  std::vector<double> e;
  for (size_t s = 0; s < xs.size(); ++s) {
    double p = 0;
    for (size_t k = 0; k < beta.size(); ++k) p += beta[k] * xs[s][k];
    e.push_back(std::abs(p / ys[s] - 1));
  }
  std::sort(e.begin(), e.end());
  return {e[e.size() / 2], e[e.size() * 9 / 10]};
}

}  // namespace

int main() {
  const rt::ClassRegistry classes = gameClasses();
  auto lib = bench::loadBundledGame(MAKEOVER_ASSETS, classes);
  if (!lib) return 1;
  rt::Runtime runtime(lib, classes, rt::Services{});
  runtime.start();
  while (!runtime.root()->findElement<rt::Clip>("container")) runtime.advance(runtime.nextTickTime());
  std::vector<Sample> samples;
  for (const char* screen : {Config::SPLASH_SCREEN, Config::HELP_SCREEN, Config::GAME_PLAY}) {
    Main::of(runtime).loadScreen(screen);
    runtime.advance(runtime.nextTickTime());
    timeScene(runtime, samples);
  }
  for (const char* model :
       {Config::PLAYER_MASK_1, Config::PLAYER_MASK_2, Config::PLAYER_MASK_3, Config::PLAYER_MASK_4}) {
    auto mc = bench::openModel(runtime, model);
    if (!mc) return 1;
    for (int f = 1; f <= mc->totalFrames(); ++f) {
      mc->gotoAndStop(f);
      runtime.advance(runtime.nextTickTime());
      timeScene(runtime, samples);
    }
  }
  std::vector<std::vector<double>> xs;
  std::vector<double> ys;
  for (const Sample& s : samples) {
    if (s.ns <= 0) continue;
    xs.emplace_back(s.x.begin(), s.x.end());
    ys.push_back(s.ns);
  }
  if (xs.size() < 2 * kTerms) {
    std::fprintf(stderr, "art_cost_bench: too few graphics drawn (%zu)\n", xs.size());
    return 1;
  }
  const std::vector<double> drawn = fit(xs, ys);

  // Copies of pictures from 16 x 16 to 800 x 600.
  std::vector<std::vector<double>> cx;
  std::vector<double> cy;
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1600, 1200);
  cairo_t* cr = cairo_create(screen);
  for (int w = 16; w <= 800; w = w * 3 / 2) {
    for (int h : {16, 64, 256, 600}) {
      cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      {
        // Translucent, as the edges of art are: cairo skips a picture it
        // knows to be clear, and copies an opaque one straight.
        cairo_t* p = cairo_create(pic);
        cairo_set_source_rgba(p, 0.8, 0.3, 0.5, 0.6);
        cairo_paint(p);
        cairo_destroy(p);
      }
      double best = 1e300;
      for (int i = 0; i < 2 * kDraws; ++i) {
        const auto t0 = clock_type::now();
        cairo_save(cr);
        cairo_set_source_surface(cr, pic, 37, 41);
        cairo_rectangle(cr, 37, 41, w, h);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_surface_flush(screen);
        best = std::min(best, std::chrono::duration<double, std::nano>(clock_type::now() - t0).count());
      }
      cairo_surface_destroy(pic);
      cx.push_back({1, static_cast<double>(w) * h});
      cy.push_back(best);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(screen);
  const std::vector<double> copied = fit(cx, cy);

  const platform::ArtCostModel& now = platform::kCairoArtCosts;
  const std::vector<double> inCode = {now.itemNs,           now.commandNs,        now.solidNsPerPixel,
                                      now.linearNsPerPixel, now.radialNsPerPixel, now.strokeNsPerPixel};
  const auto [fitMedian, fit90] = errors(xs, ys, drawn);
  const auto [codeMedian, code90] = errors(xs, ys, inCode);
  const auto [copyMedian, copy90] = errors(cx, cy, copied);
  const auto [copyCodeMedian, copyCode90] = errors(cx, cy, {now.copyNs, now.copyNsPerPixel});
  std::printf("%zu graphics drawn (each at 1x and 2x, on every screen and stage), %zu copies timed\n", xs.size(),
              cx.size());
  std::printf("draws: fitted figures off the times by %.0f%% (median), %.0f%% (90th percentile); "
              "the figures in the code by %.0f%%, %.0f%%\n",
              100 * fitMedian, 100 * fit90, 100 * codeMedian, 100 * code90);
  std::printf("copies: fitted off by %.0f%%, %.0f%%; in the code by %.0f%%, %.0f%%\n", 100 * copyMedian,
              100 * copy90, 100 * copyCodeMedian, 100 * copyCode90);
  std::printf(
      "fitted: .itemNs = %.0f, .commandNs = %.1f, .solidNsPerPixel = %.3f, .linearNsPerPixel = %.3f,\n"
      "        .radialNsPerPixel = %.3f, .strokeNsPerPixel = %.3f, .copyNs = %.0f, .copyNsPerPixel = %.3f\n",
      drawn[0], drawn[1], drawn[2], drawn[3], drawn[4], drawn[5], copied[0], copied[1]);
  return 0;
}
