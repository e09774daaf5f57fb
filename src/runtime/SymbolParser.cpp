/*
 * Turns JSON symbol definitions into the library's shape, button and clip records, and refuses
 * malformed ones with a message that names the place. parseSymbol() picks the kind; button looks
 * and clip keys lead to parseItems(), which builds the vector art, while parseClip() flattens
 * layers of keys into spans and an index by frame. Symbol names met on the way are only gathered
 * in refs_, but sound, music and blend names are compared at once, so lib_ must hold those before
 * the first symbol is parsed. The code counts on fault() not returning.
 */
#include "runtime/SymbolParser.h"

#include <algorithm>
#include <cmath>

#include "runtime/ArtLimits.h"
#include "runtime/FontOutliner.h"
#include "runtime/JsonFields.h"
#include "runtime/Library.h"
#include "runtime/LoadFault.h"

namespace rt {
namespace {

using json = nlohmann::json;

// Element-frames of one clip: a layer count times a frame count that large
// would take gigabytes to index.
constexpr size_t kMaxClipPresence = size_t{1} << 22;
// Bounds the lists with one entry per frame (stopOn, present, sounds), which are allocated before
// any layer is read.
constexpr int kMaxFrames = 100000;

std::vector<GradientStop> parseStops(const json& j, const std::string& where) {
  auto it = j.find("stops");
  if (it == j.end() || !it->is_array() || it->empty()) fault(where, "a gradient needs a non-empty \"stops\" list");
  std::vector<GradientStop> stops;
  for (const auto& s : *it) {
    if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_string())
      fault(where, "a gradient stop must be [offset, \"#colour\"]");
    // An offset outside 0 to 1 is pulled to the nearer end, so 1.2 becomes 1. Stops keep the order
    // of the list; they are not sorted here.
    stops.push_back({std::clamp(s[0].get<double>(), 0.0, 1.0), JsonFields::color(s[1].get<std::string>(), where)});
  }
  return stops;
}

// A text is a flat colour, an object a gradient. "linear" holds the two end points as x, y, x, y
// and "radial" a centre and a radius; if both are given, "linear" wins.
Paint parsePaint(const json& j, const std::string& where) {
  if (j.is_string()) return JsonFields::color(j.get<std::string>(), where);
  if (!j.is_object()) fault(where, "a paint must be a colour text or a gradient object");
  if (j.contains("linear")) {
    auto v = JsonFields::numbers(j["linear"], 4, kMaxArtCoordinate, "linear", where);
    return LinearGradient{{v[0], v[1]}, {v[2], v[3]}, parseStops(j, where)};
  }
  if (j.contains("radial")) {
    auto v = JsonFields::numbers(j["radial"], 3, kMaxArtCoordinate, "radial", where);
    // A zero or negative radius becomes 0.000001, so the gradient's radius is always above zero.
    return RadialGradient{{v[0], v[1]}, std::max(1e-6, v[2]), parseStops(j, where)};
  }
  fault(where, "a gradient must be \"linear\" or \"radial\"");
}

// Whatever made an outline (path data, a shape, a font), every point of it
// stays where the path, bounds and damage code can work without overflow.
void checkOutline(const Path& path, const std::string& where) {
  for (const auto& c : path.commands()) {
    // A cubic carries three points, a close none, and the other commands one; reading further into
    // c.p would test points the command does not use.
    const int points = c.op == Path::Op::Cubic ? 3 : c.op == Path::Op::Close ? 0 : 1;
    for (int i = 0; i < points; ++i) {
      const Point p = c.p[i];
      // Written as "not within" rather than "beyond" so that a NaN, for which every comparison is
      // false, is refused too.
      if (!(std::abs(p.x) <= kMaxArtCoordinate && std::abs(p.y) <= kMaxArtCoordinate))
        fault(where, "a point of its outline lies at (" + JsonFields::shown(p.x) + ", " + JsonFields::shown(p.y) +
                         "), beyond the " + JsonFields::shown(kMaxArtCoordinate) + " px either way that art may reach");
    }
  }
}

}  // namespace

// Items keep their list order, and messages count them from 0. An empty list still gives a
// Graphic, not null, so a button look of {"items": []} counts as present but without art, unlike a
// look left out.
GraphicPtr SymbolParser::parseItems(const json& items, const std::string& where) {
  if (!items.is_array()) fault(where, "\"items\" must be a list");
  std::vector<GraphicItem> out;
  size_t n = 0;
  for (const auto& it : items) {
    const std::string w = where + ": item " + std::to_string(n++);
    if (!it.is_object()) fault(w, "an item must be an object");
    out.push_back(parseItem(it, w));
    // The outline no longer grows and lives as long as the Graphic, so its spare capacity is given
    // back.
    out.back().path.shrinkToFit();
  }
  out.shrink_to_fit();
  return std::make_shared<Graphic>(std::move(out));
}

Content SymbolParser::parseContent(const json& j, const std::string& where) {
  Content c;
  if (j.is_string()) {
    c.symbol = j.get<std::string>();
    // The name is noted with its place and not looked up, because the symbol may not have been
    // parsed yet.
    refs_.push_back({c.symbol, where});
  } else if (j.is_object() && j.contains("items")) {
    c.graphic = parseItems(j["items"], where);
  } else {
    fault(where, "a look must be a symbol name or {\"items\": [...]}");
  }
  return c;
}

void SymbolParser::parseSymbol(const std::string& name, const json& j, const std::string& file) {
  const std::string where = file + ": symbol " + name;
  if (!j.is_object()) fault(where, "must be an object");
  // Without this check emplace() would keep the first definition and drop the second without a
  // word.
  if (lib_.symbols_.count(name)) fault(where, "is defined twice");
  const std::string kind = JsonFields::text(j, "kind", "", where);
  if (kind == "shape") {
    if (!j.contains("items")) fault(where, "a shape needs \"items\"");
    lib_.symbols_.emplace(name, ShapeSymbol{name, file, parseItems(j["items"], where)});
  } else if (kind == "button") {
    if (!j.contains("up")) fault(where, "a button needs an \"up\" look");
    // Looks the file leaves out stay empty Contents, which SymbolBuilder::build() passes to the
    // Button as null.
    ButtonSymbol b{name, file, parseContent(j["up"], where + ": up"), {}, {}, {}, {}};
    if (j.contains("over")) b.over = parseContent(j["over"], where + ": over");
    if (j.contains("down")) b.down = parseContent(j["down"], where + ": down");
    if (j.contains("hit")) b.hit = parseContent(j["hit"], where + ": hit");
    if (auto s = j.find("sounds"); s != j.end()) b.sounds = parseButtonSounds(*s, where);
    lib_.symbols_.emplace(name, std::move(b));
  } else if (kind == "clip") {
    lib_.symbols_.emplace(name, parseClip(name, j, file, where));
  } else {
    fault(where, "\"kind\" must be \"shape\", \"clip\" or \"button\", not \"" + kind + "\"");
  }
}

// Sounds placed on a clip's frames, as an animation editor places them:
// [{"frame": 3, "sound": "BubblePop"}, ...], any number per frame.
std::vector<std::vector<std::string>> SymbolParser::parseFrameSounds(const json& j, int frames,
                                                                     const std::string& where) {
  const std::string w = where + ": sounds";
  if (!j.is_array()) fault(w, "must be a list of {\"frame\": N, \"sound\": NAME}");
  std::vector<std::vector<std::string>> out(static_cast<size_t>(frames));
  size_t n = 0;
  for (const auto& entry : j) {
    const std::string ew = w + ": entry " + std::to_string(n++);
    if (!entry.is_object()) fault(ew, "must be {\"frame\": N, \"sound\": NAME}");
    auto f = entry.find("frame");
    // Read as long long, so a number past the int range is refused instead of wrapping onto a real
    // frame. A frame written as 3.0 is refused as well, since it is not stored as an integer.
    if (f == entry.end() || !f->is_number_integer() || f->get<long long>() < 1 || f->get<long long>() > frames)
      fault(ew, "\"frame\" must be a whole frame number from 1 to " + std::to_string(frames));
    const std::string sound = JsonFields::text(entry, "sound", "", ew);
    if (sound.empty()) fault(ew, "needs the \"sound\" it plays");
    requireSound(sound, ew);
    // Frame 3 goes to out[2]. Several sounds on one frame stay in the order they are listed.
    out[static_cast<size_t>(f->get<long long>() - 1)].push_back(sound);
  }
  return out;
}

// Sounds on a button's looks: {"down": "ButtonClick"}.
ButtonSounds SymbolParser::parseButtonSounds(const json& j, const std::string& where) {
  const std::string w = where + ": sounds";
  if (!j.is_object()) fault(w, "must be an object of looks, {\"down\": NAME}");
  ButtonSounds out;
  for (const auto& [look, sound] : j.items()) {
    // The look's name selects the field to fill; an unknown look gives null and is refused, so a
    // misspelt one cannot pass as silence.
    std::string* slot = look == "up" ? &out.up : look == "over" ? &out.over : look == "down" ? &out.down : nullptr;
    if (!slot) fault(w, "\"" + look + "\" is no look that plays a sound (up, over or down)");
    if (!sound.is_string()) fault(w + ": " + look, "must be a sound name, not " + JsonFields::describe(sound));
    *slot = sound.get<std::string>();
    requireSound(*slot, w + ": " + look);
  }
  return out;
}

void SymbolParser::requireSound(const std::string& sound, const std::string& where) const {
  if (!lib_.sounds_.count(sound))
    fault(where, "names sound \"" + sound + "\", which the library's \"sounds\" does not have");
  // The game starts and stops the music itself; a second playback started
  // by a frame would run on over the first, and past the music toggle.
  if (sound == lib_.music_)
    fault(where, "names sound \"" + sound + "\", which is the library's \"music\" and is played by the game");
}

// The outline comes from the first of "text", "d", "rect", "circle" and "ellipse" that is present;
// others beside it are ignored. Whatever its source, it then goes through the same bounds check
// and the same paint and stroke fields.
GraphicItem SymbolParser::parseItem(const json& it, const std::string& w) {
  GraphicItem g;
  if (it.contains("text")) {
    if (!it["text"].is_string()) fault(w, "\"text\" must be a text");
    const std::string font = JsonFields::text(it, "font", "regular", w);
    const std::string al = JsonFields::text(it, "align", "left", w);
    TextAlign align = TextAlign::Left;
    if (al == "center")
      align = TextAlign::Center;
    else if (al == "right")
      align = TextAlign::Right;
    else if (al != "left")
      fault(w, "\"align\" must be left, center or right");
    const double size = JsonFields::number(it, "size", 16, 0, kMaxTextSize, w);
    // The range given above includes 0, so a size of zero has to be caught here.
    if (size <= 0) fault(w, "\"size\" must be positive");
    auto path = fonts_.outline(font, it["text"].get<std::string>(), size,
                               {JsonFields::number(it, "x", 0, -kMaxArtCoordinate, kMaxArtCoordinate, w),
                                JsonFields::number(it, "y", 0, -kMaxArtCoordinate, kMaxArtCoordinate, w)},
                               align);
    if (!path) fault(w, path.error());
    g.path = std::move(path.value());
    // Only text gets a default paint: black when neither fill nor stroke is given. With a stroke
    // alone no fill is added, which allows outlined letters.
    if (!it.contains("fill") && !it.contains("stroke")) g.fill = Color{0, 0, 0, 1};
  } else if (it.contains("d")) {
    if (!it["d"].is_string()) fault(w, "\"d\" must be a text");
    auto path = Path::parseSvg(it["d"].get<std::string>());
    if (!path) fault(w, path.error());
    g.path = std::move(path.value());
  } else if (it.contains("rect")) {
    auto v = JsonFields::numbers(it["rect"], 4, kMaxArtCoordinate, "rect", w);
    // The corner radius is held to half the shorter side, so that two corners cannot overlap. A
    // 100 by 40 rect with "r" 30 gets min(30, 50, 20) = 20.
    const double r = std::min({JsonFields::number(it, "r", 0, -kMaxArtLength, kMaxArtLength, w), std::abs(v[2]) / 2,
                               std::abs(v[3]) / 2});
    if (r <= 0) {
      g.path.addRect(Rect{v[0], v[1], v[0] + v[2], v[1] + v[3]});
    } else {
      // k is how far each control point lies from its end of the corner curve, which makes the
      // cubic follow a quarter circle closely. For a 100 by 40 rect at the origin with r = 20, k
      // is about 11.05: the top edge runs from (20, 0) to (80, 0), and the first corner bends
      // through (91.05, 0) and (100, 8.95) to (100, 20).
      const double x = v[0], y = v[1], ww = v[2], hh = v[3], k = 0.5522847498 * r;
      Path& p = g.path;
      p.moveTo({x + r, y});
      p.lineTo({x + ww - r, y});
      p.cubicTo({x + ww - r + k, y}, {x + ww, y + r - k}, {x + ww, y + r});
      p.lineTo({x + ww, y + hh - r});
      p.cubicTo({x + ww, y + hh - r + k}, {x + ww - r + k, y + hh}, {x + ww - r, y + hh});
      p.lineTo({x + r, y + hh});
      p.cubicTo({x + r - k, y + hh}, {x, y + hh - r + k}, {x, y + hh - r});
      p.lineTo({x, y + r});
      p.cubicTo({x, y + r - k}, {x + r - k, y}, {x + r, y});
      p.close();
    }
  } else if (it.contains("circle")) {
    auto v = JsonFields::numbers(it["circle"], 3, kMaxArtCoordinate, "circle", w);
    g.path.addEllipse({v[0], v[1]}, v[2], v[2]);
  } else if (it.contains("ellipse")) {
    auto v = JsonFields::numbers(it["ellipse"], 4, kMaxArtCoordinate, "ellipse", w);
    g.path.addEllipse({v[0], v[1]}, v[2], v[3]);
  } else {
    fault(w, "an item needs \"d\", \"rect\", \"circle\", \"ellipse\" or \"text\"");
  }
  // Checked on the finished outline, because numbers that are each within the limit can add up
  // past it: a rect whose x and width are both at the limit ends at twice the limit.
  checkOutline(g.path, w);
  if (it.contains("fill")) g.fill = parsePaint(it["fill"], w);
  if (it.contains("stroke")) g.stroke = parsePaint(it["stroke"], w);
  g.strokeStyle.width = JsonFields::number(it, "width", 1, 0, kMaxArtLength, w);
  // For "rule", "cap" and "join" the default word assigns nothing, so this relies on a new
  // GraphicItem already being nonzero with round caps and joins. Changing those defaults would
  // change what such files draw.
  const std::string rule = JsonFields::text(it, "rule", "nonzero", w);
  if (rule == "evenodd")
    g.rule = FillRule::EvenOdd;
  else if (rule != "nonzero")
    fault(w, "\"rule\" must be nonzero or evenodd");
  const std::string cap = JsonFields::text(it, "cap", "round", w);
  if (cap == "butt")
    g.strokeStyle.cap = LineCap::Butt;
  else if (cap == "square")
    g.strokeStyle.cap = LineCap::Square;
  else if (cap != "round")
    fault(w, "\"cap\" must be butt, round or square");
  const std::string join = JsonFields::text(it, "join", "round", w);
  if (join == "miter")
    g.strokeStyle.join = LineJoin::Miter;
  else if (join == "bevel")
    g.strokeStyle.join = LineJoin::Bevel;
  else if (join != "round")
    fault(w, "\"join\" must be miter, round or bevel");
  return g;
}

// No text stands for RevealMode::None, so a later key of a span can change an inherited reveal or
// its amount but not remove the mode.
RevealMode SymbolParser::revealMode(const std::string& m, const std::string& w) {
  if (m == "left") return RevealMode::Left;
  if (m == "right") return RevealMode::Right;
  if (m == "up") return RevealMode::Up;
  if (m == "down") return RevealMode::Down;
  if (m == "radial") return RevealMode::Radial;
  fault(w, "reveal \"mode\" must be left, right, up, down or radial");
}

// `p` comes in by value with the values to inherit, and a field the key leaves out keeps them.
// After a key with x 10 and alpha 0.5, a key with only x 20 gives x 20 and alpha 0.5.
Placement SymbolParser::parseProps(const json& k, Placement p, const std::string& w) {
  p.x = JsonFields::number(k, "x", p.x, -kMaxArtCoordinate, kMaxArtCoordinate, w);
  p.y = JsonFields::number(k, "y", p.y, -kMaxArtCoordinate, kMaxArtCoordinate, w);
  p.sx = JsonFields::number(k, "sx", p.sx, -kMaxKeyScale, kMaxKeyScale, w);
  p.sy = JsonFields::number(k, "sy", p.sy, -kMaxKeyScale, kMaxKeyScale, w);
  p.rot = JsonFields::number(k, "rot", p.rot, -kMaxKeyRotation, kMaxKeyRotation, w);
  p.alpha = std::clamp(JsonFields::number(k, "alpha", p.alpha, w), 0.0, 1.0);
  p.visible = JsonFields::boolean(k, "visible", p.visible, w);
  if (k.contains("reveal")) {
    const auto& r = k["reveal"];
    if (!r.is_object()) fault(w, "\"reveal\" must be an object");
    const std::string mode = JsonFields::text(r, "mode", "", w);
    // The mode may be left out once an earlier key of the span has set one, so that a later key
    // can give just the new amount.
    if (!mode.empty())
      p.reveal.mode = revealMode(mode, w);
    else if (p.reveal.mode == RevealMode::None)
      fault(w, "\"reveal\" needs a \"mode\"");
    p.reveal.amount = std::clamp(JsonFields::number(r, "amount", p.reveal.amount, w), 0.0, 1.0);
  }
  return p;
}

ClipSymbol SymbolParser::parseClip(const std::string& name, const json& j, const std::string& file,
                                   const std::string& where) {
  ClipSymbol c;
  c.name = name;
  c.file = file;
  c.cls = JsonFields::text(j, "class", "", where);
  // Read before "stopOn", "sounds" and the layers, which all check their frame numbers against it
  // or size their lists by it.
  c.frames = JsonFields::whole(j, "frames", 1, 1, kMaxFrames, where);
  c.loop = JsonFields::boolean(j, "loop", true, where);
  c.autoplay = JsonFields::boolean(j, "autoplay", true, where);
  c.blends = std::find(lib_.blends_.begin(), lib_.blends_.end(), name) != lib_.blends_.end();
  c.stopOn.assign(static_cast<size_t>(c.frames), false);
  if (auto so = j.find("stopOn"); so != j.end()) {
    if (!so->is_array()) fault(where, "\"stopOn\" must be a list of frame numbers");
    for (const auto& f : *so) {
      // Read as a number first: a frame past the int range must not wrap onto a real one.
      const double v = f.is_number() ? f.get<double>() : 0;
      if (!f.is_number() || v != std::floor(v) || v < 1 || v > c.frames)
        fault(where, "\"stopOn\" must hold whole frame numbers from 1 to " + std::to_string(c.frames));
      c.stopOn[static_cast<size_t>(v) - 1] = true;
    }
  }
  c.present.assign(static_cast<size_t>(c.frames), {});
  if (auto s = j.find("sounds"); s != j.end()) c.sounds = parseFrameSounds(*s, c.frames, where);
  auto lit = j.find("layers");
  if (lit != j.end() && !lit->is_array()) fault(where, "\"layers\" must be a list");
  int layerIndex = 0;
  std::vector<std::string> layerNames;
  if (lit != j.end()) {
    for (const auto& layer : *lit) {
      const std::string lw = where + ": layer " + std::to_string(layerIndex);
      if (!layer.is_object()) fault(lw, "a layer must be an object");
      auto kit = layer.find("keys");
      if (kit == layer.end() || !kit->is_array()) fault(lw, "a layer needs a \"keys\" list");
      // Unnamed layers are added as well, as "", so that a position in layerNames is the layer's
      // index; parseBrush() depends on that.
      layerNames.push_back(JsonFields::text(layer, "name", "", lw));
      if (!JsonFields::boolean(layer, "picture", true, lw)) {
        // The list grows only as far as the last layer marked, so a reader must treat layers past
        // its end as false. With three layers and only layer 1 set to "picture": false, it is
        // {false, true}.
        c.overPicture.resize(static_cast<size_t>(layerIndex) + 1, false);
        c.overPicture.back() = true;
      }
      parseLayer(c, *kit, layerIndex, lw);
      ++layerIndex;
    }
  }
  c.tip = JsonFields::boolean(j, "tip", false, where);
  // Has to follow the layers, since the brush names them and layerNames is complete only now.
  if (auto b = j.find("brush"); b != j.end()) parseBrush(c, *b, layerNames, where);
  // Spans ordered by layer then first frame, so depth order is index order.
  std::stable_sort(c.spans.begin(), c.spans.end(), [](const Span& a, const Span& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.first < b.first;
  });
  // Counts each span once for every frame it covers, so frames 3 to 7 add 5. The total is tested
  // before the index is filled, so a clip over the limit is refused before it takes the memory.
  size_t presence = 0;
  for (const Span& s : c.spans) presence += static_cast<size_t>(s.last - s.first + 1);
  if (presence > kMaxClipPresence)
    fault(where, "holds " + std::to_string(presence) + " element-frames, more than the " +
                     std::to_string(kMaxClipPresence) + " a clip may hold");
  // Must come after the sort, as it stores positions in c.spans. Walking the spans in order leaves
  // each frame's list sorted from the bottom layer up: with span 0 on frames 1 to 3 and span 1 on
  // frames 2 to 5, present[1] is {0, 1}.
  for (size_t i = 0; i < c.spans.size(); ++i)
    for (int f = c.spans[i].first; f <= c.spans[i].last; ++f)
      c.present[static_cast<size_t>(f - 1)].push_back(static_cast<int>(i));
  return c;
}

// A paint zone's "brush": its paint layers by name and the frame that
// shows their paint finished. The trail uncovers each paint element as
// that frame shows it, so each must stand there already.
void SymbolParser::parseBrush(ClipSymbol& c, const json& b, const std::vector<std::string>& layerNames,
                              const std::string& where) {
  const std::string bw = where + ": brush";
  if (!b.is_object()) fault(bw, "\"brush\" must be an object");
  // Required, because a paintFinished of 0 means the clip is no paint zone.
  if (!b.contains("finished")) fault(bw, "\"finished\" must name the frame that shows the paint finished");
  c.paintFinished = JsonFields::whole(b, "finished", 0, 1, c.frames, bw);
  auto pl = b.find("paint");
  if (pl == b.end() || !pl->is_array() || pl->empty()) fault(bw, "\"paint\" must list the paint layers by name");
  c.paintLayers.assign(layerNames.size(), false);
  for (const auto& n : *pl) {
    // An entry that is not a text is treated like an unknown name. If layers share a name, the
    // search finds the first of them.
    const auto at =
        n.is_string() ? std::find(layerNames.begin(), layerNames.end(), n.get<std::string>()) : layerNames.end();
    if (at == layerNames.end()) fault(bw, "\"paint\" names no layer of the clip: " + n.dump());
    const auto i = static_cast<size_t>(at - layerNames.begin());
    if (c.paintLayers[i]) fault(bw, "\"paint\" names layer " + n.dump() + " twice");
    c.paintLayers[i] = true;
  }
}

// Walks the keys with `open` as the element now on the layer; a key ends it, continues it or
// starts another. In a clip of 10 frames, key 1 with symbol A, key 4 with only an x, key 6 "empty"
// and key 8 with symbol B give two spans: A on frames 1 to 5 with keys at 1 and 4, and B on frames
// 8 to 10.
void SymbolParser::parseLayer(ClipSymbol& c, const json& keys, int layer, const std::string& lw) {
  Span* open = nullptr;
  std::vector<Span> spans;
  int lastFrame = 0;
  size_t ki = 0;
  for (const auto& k : keys) {
    const std::string kw = lw + ": key " + std::to_string(ki++);
    if (!k.is_object()) fault(kw, "a key must be an object");
    const double fr = JsonFields::number(k, "frame", -1, kw);
    // A missing "frame" reads as -1 and fails here too. The test is made on the double, before the
    // cast to int.
    if (fr != std::floor(fr) || fr < 1 || fr > c.frames)
      fault(kw, "\"frame\" must be a whole number from 1 to " + std::to_string(c.frames));
    const int frame = static_cast<int>(fr);
    // Equal frames are refused as well. This keeps each span's keys sorted and its last frame from
    // falling before its first.
    if (frame <= lastFrame) fault(kw, "keys must come in increasing frame order");
    lastFrame = frame;
    // Ends the element just before this key for now; if the key turns out to continue it, the end
    // goes back to the clip's last frame below.
    if (open) open->last = frame - 1;
    if (JsonFields::boolean(k, "empty", false, kw)) {
      open = nullptr;
      continue;
    }
    const bool hasSymbol = k.contains("symbol"), hasItems = k.contains("items");
    if (hasSymbol && hasItems) fault(kw, "a key has either \"symbol\" or \"items\"");
    // Without a "name" the open element's name carries over, even to a different element: if A is
    // named "arm" and the next key starts B without a name, B is "arm" too. After an empty key
    // there is nothing to carry over.
    const std::string instName = JsonFields::text(k, "name", open ? open->name : "", kw);
    // Inline art always starts a new element. A repeated symbol continues the open one only if the
    // name matches too, and a key with neither symbol nor items continues whatever is open.
    bool continues = open && !hasItems;
    if (continues && hasSymbol) {
      const std::string sym = JsonFields::text(k, "symbol", "", kw);
      continues = sym == open->content.symbol && instName == open->name;
    }
    if (continues) {
      // Properties carry on from the previous key, but "tween" does not: each key that should move
      // towards the next has to say so.
      SpanKey key{frame, parseProps(k, open->keys.back().props, kw), JsonFields::boolean(k, "tween", false, kw)};
      open->keys.push_back(key);
      open->last = c.frames;
      continue;
    }
    if (!hasSymbol && !hasItems) fault(kw, "a key that starts an element needs \"symbol\" or \"items\"");
    Span s;
    s.layer = layer;
    s.first = frame;
    s.last = c.frames;
    s.name = instName;
    if (hasSymbol) {
      s.content.symbol = JsonFields::text(k, "symbol", "", kw);
      refs_.push_back({s.content.symbol, kw});
    } else {
      s.content.graphic = parseItems(k["items"], kw);
    }
    // A new element starts from the default Placement and takes no position, scale or reveal from
    // the one it replaces.
    s.keys.push_back(SpanKey{frame, parseProps(k, Placement{}, kw), JsonFields::boolean(k, "tween", false, kw)});
    spans.push_back(std::move(s));
    // push_back() may have moved the spans, so the old pointer is not used again; `open` is set
    // anew after each one is added.
    open = &spans.back();
  }
  for (auto& s : spans) c.spans.push_back(std::move(s));
}

}  // namespace rt
