/*
 * Loads font files into FreeType faces kept by name and turns a line of text into one vector path.
 * A font must be added before outline() can use it. Text is decoded to code points, laid out along
 * a pen position in a first pass, then shifted for its alignment and traced glyph by glyph through
 * the callbacks into the path.
 */
#include "runtime/FontOutliner.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <vector>

#include "runtime/BoundedFile.h"

namespace rt {

struct FontOutliner::Impl {
  FT_Library lib = nullptr;
  std::map<std::string, FT_Face> faces;
  // A memory face reads its bytes for as long as it lives.
  std::map<std::string, std::unique_ptr<std::string>> data;
};

// The return code is not looked at here; addFont() reports a null library instead.
FontOutliner::FontOutliner() : impl_(std::make_unique<Impl>()) { FT_Init_FreeType(&impl_->lib); }

FontOutliner::~FontOutliner() {
  // Faces go before the library that owns them, and their bytes in impl_ are freed only after this
  // body has run.
  for (auto& [name, face] : impl_->faces) FT_Done_Face(face);
  if (impl_->lib) FT_Done_FreeType(impl_->lib);
}

Result<void> FontOutliner::addFont(const std::string& name, const std::string& path) {
  if (!impl_->lib) return Error{"the font engine could not start"};
  // Read through the loader's own reader, so a pipe or a device among the
  // font folders cannot hang start-up and a huge file is refused by size.
  auto bytes = readBoundedFile(path, kMaxFontFileBytes, "font file " + path);
  if (!bytes) return Error{bytes.error()};
  // The bytes get their final heap address before the face is opened on them, so moving the
  // pointer into the map leaves the face's view valid.
  auto buffer = std::make_unique<std::string>(std::move(bytes.value()));
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(impl_->lib, reinterpret_cast<const FT_Byte*>(buffer->data()),
                         static_cast<FT_Long>(buffer->size()), 0, &face) != 0)
    return Error{"font file " + path + ": not a font FreeType can read"};
  // The old face is closed before its buffer is replaced below. As the new face is already open, a
  // file that fails to load leaves the earlier font in place.
  if (auto it = impl_->faces.find(name); it != impl_->faces.end()) FT_Done_Face(it->second);
  impl_->faces[name] = face;
  impl_->data[name] = std::move(buffer);
  return {};
}

bool FontOutliner::hasFont(const std::string& name) const { return impl_->faces.count(name) != 0; }

namespace {

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length. A stray continuation byte gets 0 and,
    // like a sequence cut off by the end, yields one '?' and moves on a single byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    // Each further byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

struct Decompose {
  Path* path;
  double ox, oy, scale;
  // Font y runs up and stage y runs down, hence the minus. With scale 0.02 and origin (100, 50),
  // font point (500, 700) lands on (110, 36).
  Point map(const FT_Vector* v) const { return Point{ox + v->x * scale, oy - v->y * scale}; }
  Point last;
};

int moveTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  // FreeType announces only the start of a contour, so the one before is closed here and the last
  // one by outline(). Returning 0 lets the decomposition go on.
  if (!d->path->empty()) d->path->close();
  d->last = d->map(to);
  d->path->moveTo(d->last);
  return 0;
}
int lineTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  d->last = d->map(to);
  d->path->lineTo(d->last);
  return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  d->last = d->map(to);
  d->path->quadTo(d->map(c), d->last);
  return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  d->last = d->map(to);
  d->path->cubicTo(d->map(c1), d->map(c2), d->last);
  return 0;
}

}  // namespace

Result<Path> FontOutliner::outline(const std::string& font, std::string_view utf8, double size, Point anchor,
                                   TextAlign align) {
  auto it = impl_->faces.find(font);
  if (it == impl_->faces.end()) return Error{"unknown font \"" + font + "\""};
  FT_Face face = it->second;
  // Outlines in font units, scaled by hand: no hinting, the same at any zoom.
  const double scale = size / static_cast<double>(face->units_per_EM);
  const auto chars = decodeUtf8(utf8);
  struct Glyph {
    FT_UInt index;
    double x;
  };
  std::vector<Glyph> glyphs;
  double pen = 0;
  FT_UInt prev = 0;
  for (char32_t ch : chars) {
    const FT_UInt gi = FT_Get_Char_Index(face, ch);
    // Index 0 means the font lacks the character, so no kerning is sought next to it.
    if (prev && gi && FT_HAS_KERNING(face)) {
      FT_Vector k;
      if (FT_Get_Kerning(face, prev, gi, FT_KERNING_UNSCALED, &k) == 0) pen += k.x * scale;
    }
    // A glyph that fails to load adds no advance and does not become the kerning partner of the
    // next.
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
    glyphs.push_back({gi, pen});
    pen += face->glyph->advance.x * scale;
    prev = gi;
  }
  // The total advance must be known first: with pen 80 and anchor 200, the text starts at 200, 160
  // or 120 for Left, Center or Right.
  const double start = align == TextAlign::Left     ? anchor.x
                       : align == TextAlign::Center ? anchor.x - pen / 2
                                                    : anchor.x - pen;
  Path path;
  FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
  for (const auto& g : glyphs) {
    // The face has a single glyph slot that each load overwrites, so the glyph is loaded again for
    // tracing.
    if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    Path glyphPath;
    Decompose d{&glyphPath, start + g.x, anchor.y, scale, {}};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &d);
    if (!glyphPath.empty()) glyphPath.close();
    // The points are already in place, so the identity matrix is enough.
    path.append(glyphPath, Matrix{});
  }
  return path;
}

}  // namespace rt
