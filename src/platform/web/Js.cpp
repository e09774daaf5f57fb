/*
 * Lets the C++ side drive canvases, sound, saving and logging through short JavaScript bodies that
 * reach the page's objects on Module.web, naming contexts, paths, pictures and kept styles by
 * number. Arrays cross as pointers into the wasm heap, which the bodies view as doubles or bytes.
 * What one call sets on a context stays for the next, so transform, opacity and style must be in
 * place before the fill, stroke or clip that relies on them.
 */
#include "web/Js.h"

#include <emscripten.h>

// Thin forwards to the page, which owns every browser object; keeping them
// in one place shows the whole boundary at a glance.
EM_JS(void, mo_ctx_save, (int c), { Module.web.ctx[c].save(); });
// Transform, opacity and clip all go back to the matching save, so the painter must reset its own
// record of them too, or syncTo() would skip a call that is needed.
EM_JS(void, mo_ctx_restore, (int c), { Module.web.ctx[c].restore(); });
EM_JS(void, mo_ctx_set_transform, (int c, double a, double b, double cc, double d, double e, double f),
      { Module.web.ctx[c].setTransform(a, b, cc, d, e, f); });
EM_JS(void, mo_ctx_set_alpha, (int c, double alpha), { Module.web.ctx[c].globalAlpha = alpha; });
EM_JS(void, mo_ctx_clip_rect, (int c, double x, double y, double w, double h), {
  const ctx = Module.web.ctx[c];
  ctx.beginPath();
  ctx.rect(x, y, w, h);
  ctx.clip();
});
EM_JS(void, mo_ctx_clip_path, (int c, int path), { Module.web.ctx[c].clip(Module.web.paths.get(path), "nonzero"); });
EM_JS(void, mo_ctx_fill_rect, (int c, double x, double y, double w, double h, double r, double g, double b), {
  const ctx = Module.web.ctx[c];
  ctx.fillStyle = Module.web.rgba(r, g, b, 1);
  ctx.fillRect(x, y, w, h);
});
EM_JS(void, mo_ctx_color, (int c, int which, double r, double g, double b, double a), {
  const style = Module.web.rgba(r, g, b, a);
  if (which) Module.web.ctx[c].strokeStyle = style; else Module.web.ctx[c].fillStyle = style;
});
// Each stop is five doubles: offset, r, g, b, a. Shifting by 3 turns a byte address into an index
// of doubles: two stops at address 4096 are elements 512 to 521.
EM_JS(void, mo_ctx_linear,
      (int c, int which, double x0, double y0, double x1, double y1, const double* stops, int count), {
  const ctx = Module.web.ctx[c];
  const gr = ctx.createLinearGradient(x0, y0, x1, y1);
  Module.web.addStops(gr, HEAPF64.subarray(stops >> 3, (stops >> 3) + count * 5));
  if (which) ctx.strokeStyle = gr; else ctx.fillStyle = gr;
});
EM_JS(void, mo_ctx_radial, (int c, int which, double cx, double cy, double radius, const double* stops, int count), {
  const ctx = Module.web.ctx[c];
  const gr = ctx.createRadialGradient(cx, cy, 0, cx, cy, radius);
  Module.web.addStops(gr, HEAPF64.subarray(stops >> 3, (stops >> 3) + count * 5));
  if (which) ctx.strokeStyle = gr; else ctx.fillStyle = gr;
});
EM_JS(void, mo_ctx_fill, (int c, int path, int evenOdd),
      { Module.web.ctx[c].fill(Module.web.paths.get(path), evenOdd ? "evenodd" : "nonzero"); });
// Canvas ignores a lineWidth that is zero, negative or not finite and keeps the one before, so
// callers must filter those out, as strokes() does.
EM_JS(void, mo_ctx_stroke, (int c, int path, double width, int cap, int join), {
  const ctx = Module.web.ctx[c];
  ctx.lineWidth = width;
  ctx.lineCap = cap == 0 ? "butt" : cap == 2 ? "square" : "round";
  ctx.lineJoin = join == 0 ? "miter" : join == 2 ? "bevel" : "round";
  ctx.miterLimit = 4;
  ctx.stroke(Module.web.paths.get(path));
});
// A return of 0 means nothing was drawn; the caller then sets the style, keeps it and fills
// itself.
EM_JS(int, mo_ctx_fill_kept, (int c, int path, int evenOdd, double style), {
  const s = Module.web.styles.get(style);
  if (s === undefined) return 0;
  const ctx = Module.web.ctx[c];
  ctx.fillStyle = s;
  ctx.fill(Module.web.paths.get(path), evenOdd ? "evenodd" : "nonzero");
  return 1;
});
// Stroke keys are the fill's plus one: item 2 of graphic 3 fills under 1540 and strokes under
// 1541.
EM_JS(int, mo_ctx_stroke_kept, (int c, int path, double width, int cap, int join, double style), {
  const s = Module.web.styles.get(style);
  if (s === undefined) return 0;
  const ctx = Module.web.ctx[c];
  ctx.strokeStyle = s;
  ctx.lineWidth = width;
  ctx.lineCap = cap == 0 ? "butt" : cap == 2 ? "square" : "round";
  ctx.lineJoin = join == 0 ? "miter" : join == 2 ? "bevel" : "round";
  ctx.miterLimit = 4;
  ctx.stroke(Module.web.paths.get(path));
  return 1;
});
// Reads the style back from the context, so it must follow setStyle() before another style is set
// there.
EM_JS(void, mo_style_keep, (int c, int which, double style), {
  const ctx = Module.web.ctx[c];
  Module.web.keepStyle(style, which ? ctx.strokeStyle : ctx.fillStyle);
});
// Here count is doubles, not points, and the array is a view of the heap, good only until that
// memory is reused.
EM_JS(void, mo_path_make, (int path, const double* data, int count), {
  Module.web.makePath(path, HEAPF64.subarray(data >> 3, (data >> 3) + count));
});
EM_JS(void, mo_path_free, (int path), { Module.web.paths.delete(path); });
EM_JS(int, mo_offscreen, (int width, int height), { return Module.web.offscreen(width, height); });
EM_JS(int, mo_still_canvas, (int c, int width, int height), { return Module.web.still(c, width, height); });
EM_JS(void, mo_ctx_draw_canvas, (int c, int source), { Module.web.ctx[c].drawImage(Module.web.ctx[source].canvas, 0, 0); });
EM_JS(int, mo_layer_begin, (int layer, int width, int height, double alpha),
      { return Module.web.layerBegin(layer, width, height, alpha); });
EM_JS(void, mo_layer_draw, (int c, int layer, int x, int y), { Module.web.layerDraw(c, layer, x, y); });
EM_JS(void, mo_layer_free, (int layer), { Module.web.layerFree(layer); });
EM_JS(void, mo_layer_settle, (int layer), { Module.web.layerSettle(layer); });
// Even-odd leaves out what lies in both rectangles, so the inner one must lie within the outer, or
// the part sticking out would be drawn on. The transform stays the identity afterwards, which
// beginTrail() records.
EM_JS(void, mo_ctx_clip_outside,
      (int c, double l, double t, double r, double b, double x0, double y0, double x1, double y1), {
  const ctx = Module.web.ctx[c];
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.beginPath();
  ctx.rect(l, t, r - l, b - t);
  ctx.rect(x0, y0, x1 - x0, y1 - y0);
  ctx.clip("evenodd");
});
// A run is radius, piece count, then four doubles a piece, so two pieces take ten; count is in
// doubles, but passCount is in pairs.
EM_JS(int, mo_trail_begin,
      (int width, int height, double a, double b, double c, double d, double e, double f, const double* runs,
       int count, const double* passes, int passCount), {
  return Module.web.trailBegin(width, height, [ a, b, c, d, e, f ], HEAPF64.subarray(runs >> 3, (runs >> 3) + count),
                               HEAPF64.subarray(passes >> 3, (passes >> 3) + passCount * 2));
});
EM_JS(void, mo_trail_end, (int c, int x, int y), { Module.web.trailEnd(c, x, y); });
// Writes four bytes a pixel, so out needs width * height * 4: 200 for 10 by 5.
EM_JS(void, mo_read_pixels, (int c, std::uint8_t* out, int width, int height), {
  const img = Module.web.ctx[c].getImageData(0, 0, width, height);
  HEAPU8.set(img.data, out);
});
EM_JS(int, mo_png_encode, (const std::uint8_t* rgba, int width, int height),
      {
  return Module.web.encodePng(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// Nothing checks the length, so out must have room for all the bytes; they can be taken once, as
// the page's reference is then cleared.
EM_JS(void, mo_png_take, (std::uint8_t* out), {
  HEAPU8.set(Module.web.png, out);
  Module.web.png = null;
});
// Copies with slice, so the page's bytes outlive the caller's buffer.
EM_JS(void, mo_save_offer, (const std::uint8_t* bytes, int count, const char* name, int token), {
  Module.web.save(HEAPU8.slice(bytes, bytes + count), UTF8ToString(name), token);
});
EM_JS(void, mo_open_url, (const char* url), { Module.web.openUrl(UTF8ToString(url)); });
// The text becomes a JavaScript string before the call returns, so a temporary's c_str() will do.
EM_JS(void, mo_log, (const char* line), { Module.web.log(UTF8ToString(line)); });
EM_JS(void, mo_warn, (const char* message), { Module.web.warn(UTF8ToString(message)); });
EM_JS(void, mo_fault, (const char* message), { Module.web.stopped(UTF8ToString(message)); });
EM_JS(int, mo_sound_start, (const char* name, double positionMs, int loops),
      { return Module.web.audio.start(UTF8ToString(name), positionMs, loops); });
EM_JS(void, mo_sound_stop, (int channel), { Module.web.audio.stop(channel); });
EM_JS(void, mo_cursor, (int cursor), { Module.web.cursor(cursor); });
EM_JS(void, mo_answered, (double x, double y, int kind), { Module.web.feel.answered(x, y, kind); });
EM_JS(void, mo_scene_changed, (), { Module.web.feel.sceneChanged(); });
