#pragma once

#include <cstdint>

// What the page (page/js, as Module.web from main.js) does for the WebAssembly side.
// A canvas is named by a small number: kStageCanvas is the one on the page,
// kOffscreenCanvas the one pictures are rendered into, kStillBelowCanvas and
// kStillAboveCanvas the ones that hold the stage's still art under and over
// what keeps changing, kLayerCanvas the picture of art being made (see
// mo_layer_begin), kTrailNowCanvas and kTrailFinishedCanvas the art under a
// brush's trail as it shows and as the trail uncovers it (see mo_trail_begin).
namespace web {
constexpr int kStageCanvas = 0;
constexpr int kOffscreenCanvas = 1;
constexpr int kStillBelowCanvas = 2;
constexpr int kStillAboveCanvas = 3;
constexpr int kLayerCanvas = 4;
constexpr int kTrailNowCanvas = 5;
constexpr int kTrailFinishedCanvas = 6;
}  // namespace web

extern "C" {
void mo_ctx_save(int canvas);
void mo_ctx_restore(int canvas);
void mo_ctx_set_transform(int canvas, double a, double b, double c, double d, double e, double f);
void mo_ctx_set_alpha(int canvas, double alpha);
void mo_ctx_clip_rect(int canvas, double x, double y, double w, double h);
void mo_ctx_clip_path(int canvas, int path);
void mo_ctx_fill_rect(int canvas, double x, double y, double w, double h, double r, double g, double b);
// which: 0 the fill style, 1 the stroke style. Stops: offset, r, g, b, a each.
void mo_ctx_color(int canvas, int which, double r, double g, double b, double a);
void mo_ctx_linear(int canvas, int which, double x0, double y0, double x1, double y1, const double* stops, int count);
void mo_ctx_radial(int canvas, int which, double cx, double cy, double radius, const double* stops, int count);
void mo_ctx_fill(int canvas, int path, int evenOdd);
void mo_ctx_stroke(int canvas, int path, double width, int cap, int join);
// As mo_ctx_fill and mo_ctx_stroke, in the style the page keeps under `style`;
// 0, drawing nothing, when it keeps none: then set the style and keep it.
int mo_ctx_fill_kept(int canvas, int path, int evenOdd, double style);
int mo_ctx_stroke_kept(int canvas, int path, double width, int cap, int join, double style);
// Keeps the context's current fill (which 0) or stroke (1) style under `style`.
void mo_style_keep(int canvas, int which, double style);
// data: op, then its points' coordinates (0 move x y, 1 line x y, 2 cubic 6 numbers, 3 close).
void mo_path_make(int path, const double* data, int count);
void mo_path_free(int path);
// Resizes the offscreen canvas (clearing it); 0 when the browser refuses that size.
int mo_offscreen(int width, int height);
// Resizes one of the still-art canvases (clearing it); 0 when the browser refuses that size.
int mo_still_canvas(int canvas, int width, int height);
// Draws one canvas onto another at the origin, under the target's clip and transform.
void mo_ctx_draw_canvas(int canvas, int source);
// A new canvas of width x height pixels kept under `layer` (a positive id),
// made kLayerCanvas for drawing into, its opacity `alpha`; 0 when the
// browser refuses that size.
int mo_layer_begin(int layer, int width, int height, double alpha);
// Copies the kept canvas onto `canvas` with its top left at (x, y) under
// the target's clip, transform and opacity (the painter makes those the
// identity and 1, so it goes on whole at device pixel (x, y)).
void mo_layer_draw(int canvas, int layer, int x, int y);
// Lets the kept canvas go.
void mo_layer_free(int layer);
// Has the browser turn what was drawn into the kept canvas into pixels now,
// rather than when it is first copied.
void mo_layer_settle(int layer);
// Clips to the box (l, t, r, b) in device pixels less the box (x0, y0, x1,
// y1), leaving the context's transform the identity.
void mo_ctx_clip_outside(int canvas, double l, double t, double r, double b, double x0, double y0, double x1,
                         double y1);
// Makes kTrailNowCanvas and kTrailFinishedCanvas width x height pixels and
// clear, and the trail's mask over as many: for each of the `passes` (share,
// alpha pairs) a stroke at that opacity, round-capped and round-joined, of
// each run in `runs` (radius, piece count, then x0 y0 x1 y1 a piece), as
// wide as 2 x radius x share, under the transform (a..f). 0 when the
// browser refuses that size.
int mo_trail_begin(int width, int height, double a, double b, double c, double d, double e, double f,
                   const double* runs, int count, const double* passes, int passCount);
// Lays kTrailFinishedCanvas in place of kTrailNowCanvas by the mask's share
// and draws the result onto `canvas` with its top left at device pixel (x, y).
void mo_trail_end(int canvas, int x, int y);
void mo_read_pixels(int canvas, std::uint8_t* out, int width, int height);
// Encodes w x h RGBA pixels; returns the byte count, kept until mo_png_take copies them.
int mo_png_encode(const std::uint8_t* rgba, int width, int height);
void mo_png_take(std::uint8_t* out);
void mo_save_offer(const std::uint8_t* bytes, int count, const char* name, int token);
void mo_open_url(const char* url);
void mo_log(const char* line);
void mo_warn(const char* message);
// The game cannot go on: the page shows why in place of the stage.
void mo_fault(const char* message);
int mo_sound_start(const char* name, double positionMs, int loops);
void mo_sound_stop(int channel);
void mo_cursor(int cursor);
// The runtime answered a press (kind 0) or a drop (1) at stage (x, y): the
// page shows a look there, over the stage.
void mo_answered(double x, double y, int kind);
// A change of scene: the page blends what the stage canvas shows now, before
// the new scene is painted, into what comes.
void mo_scene_changed();
}
