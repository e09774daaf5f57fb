/*
 * Reads a library folder, its library.json and the symbol files listed there, into a Library, and
 * gives back either the finished library or one error message. The helpers throw LoadFault at the
 * first thing wrong, and LibraryLoader::load catches it. Worker threads in SymbolFiles parse the
 * symbol files ahead, while load checks fonts and sounds, then takes the documents in manifest
 * order and hands their symbols to SymbolParser. The order of steps matters: sounds are known
 * before symbols are parsed, symbol names are resolved after the last file, and the nesting and
 * class checks rely on both.
 */
#include "runtime/LibraryLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "runtime/BoundedFile.h"
#include "runtime/ClassRegistry.h"
#include "runtime/FontOutliner.h"
#include "runtime/JsonText.h"
#include "runtime/WavData.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Deeper chains of clips in clips than any art needs; building follows the
// chain recursively, so the limit also bounds the stack that building takes.
constexpr int kMaxNesting = 64;
// Element-frames of one clip: a layer count times a frame count that large
// would take gigabytes to index.
constexpr size_t kMaxClipPresence = size_t{1} << 22;
// A clip gets tables with one entry per frame even when it has no layers, so this limit is applied
// before they are allocated.
constexpr int kMaxFrames = 100000;
// Pictures and screenshots are cut to this size too.
constexpr int kMaxStageSide = 4096;

// A fault found while reading; caught at the loader's boundary and turned
// into the Result's message.
struct LoadFault {
  // What the caller gets to read, with the place in front of the fault.
  std::string message;
};

// Being noreturn, it may end a function that returns a value, as in parseColor and parsePaint, and
// code after a failed test can rely on the test.
[[noreturn]] void fault(const std::string& where, const std::string& what) { throw LoadFault{where + ": " + what}; }

std::string describe(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a text";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    // Signed, unsigned and floating values have separate types in the JSON library; all of them
    // are told as a number.
    default:
      return "a number";
  }
}

// An absent key gives def, but a key that is there with null is a fault. find on something other
// than an object also finds nothing, so callers check is_object first; otherwise a misplaced list
// would read as all defaults.
double number(const json& obj, const char* key, double def, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_number()) fault(where, std::string("\"") + key + "\" must be a number, not " + describe(*it));
  const double v = it->get<double>();
  // NaN compares false with everything, so it would slip past later tests such as size <= 0.
  if (!std::isfinite(v)) fault(where, std::string("\"") + key + "\" is not a finite number");
  return v;
}

std::string text(const json& obj, const char* key, const std::string& def, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_string()) fault(where, std::string("\"") + key + "\" must be a text, not " + describe(*it));
  return it->get<std::string>();
}

bool boolean(const json& obj, const char* key, bool def, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_boolean()) fault(where, std::string("\"") + key + "\" must be true or false, not " + describe(*it));
  return it->get<bool>();
}

// A whole number from lo to hi, checked before it is narrowed.
int whole(const json& obj, const char* key, int def, int lo, int hi, const std::string& where) {
  const double v = number(obj, key, def, where);
  // 3 and 3.0 pass, 3.5 differs from its floor, and 1e12 is caught while still a double, since
  // casting it to int would be undefined. def goes through the same test, so it must lie in the
  // range too.
  if (v != std::floor(v) || v < lo || v > hi)
    fault(where, std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi));
  return static_cast<int>(v);
}

// Unlike the readers above, this has no default: optional sections are tested with contains before
// the call. The reference points into obj, which must outlive its use.
const json& object(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) fault(where, std::string("\"") + key + "\" is missing");
  if (!it->is_object()) fault(where, std::string("\"") + key + "\" must be an object, not " + describe(*it));
  return *it;
}

// Channels come out from 0 to 1, with alpha 1 unless eight digits are given. The length is tested
// before the digits are indexed, and hex faults on a character that is no hex digit.
Color parseColor(const std::string& s, const std::string& where) {
  auto hex = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    fault(where, "colour \"" + s + "\" is not #RGB, #RRGGBB or #RRGGBBAA");
  };
  if (s.empty() || s[0] != '#') fault(where, "colour \"" + s + "\" is not #RGB, #RRGGBB or #RRGGBBAA");
  const std::string h = s.substr(1);
  // One digit over 15 equals that digit doubled over 255: in #F80 the 8 gives 8/15, the same as
  // 0x88 = 136/255.
  if (h.size() == 3) return Color{hex(h[0]) / 15.0, hex(h[1]) / 15.0, hex(h[2]) / 15.0, 1};
  if (h.size() == 6 || h.size() == 8) {
    // i is the place of a pair's first digit. In #FF8000 byte(2) reads "80": (8 * 16 + 0) / 255,
    // about 0.502.
    auto byte = [&](size_t i) { return (hex(h[i]) * 16 + hex(h[i + 1])) / 255.0; };
    return Color{byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0};
  }
  fault(where, "colour \"" + s + "\" is not #RGB, #RRGGBB or #RRGGBBAA");
}

std::vector<GradientStop> parseStops(const json& j, const std::string& where) {
  auto it = j.find("stops");
  if (it == j.end() || !it->is_array() || it->empty()) fault(where, "a gradient needs a non-empty \"stops\" list");
  std::vector<GradientStop> stops;
  for (const auto& s : *it) {
    // The order of these tests matters: indexing a const JSON list past its end is undefined, so
    // the size is settled before s[0] and s[1] are touched.
    if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_string())
      fault(where, "a gradient stop must be [offset, \"#colour\"]");
    stops.push_back({std::clamp(s[0].get<double>(), 0.0, 1.0), parseColor(s[1].get<std::string>(), where)});
  }
  return stops;
}

// The list must have exactly n entries, which lets callers index the result up to n - 1 without
// testing again.
std::vector<double> numbers(const json& j, size_t n, const char* what, const std::string& where) {
  if (!j.is_array() || j.size() != n)
    fault(where, std::string("\"") + what + "\" must be a list of " + std::to_string(n) + " numbers");
  std::vector<double> out;
  for (const auto& v : j) {
    if (!v.is_number()) fault(where, std::string("\"") + what + "\" must hold numbers only");
    out.push_back(v.get<double>());
  }
  return out;
}

Paint parsePaint(const json& j, const std::string& where) {
  if (j.is_string()) return parseColor(j.get<std::string>(), where);
  if (!j.is_object()) fault(where, "a paint must be a colour text or a gradient object");
  // Indexing a const JSON object by a key it lacks is undefined, hence contains first. An object
  // with both keys is taken as linear.
  if (j.contains("linear")) {
    auto v = numbers(j["linear"], 4, "linear", where);
    // [0, 0, 0, 100] runs from point (0, 0) to point (0, 100).
    return LinearGradient{{v[0], v[1]}, {v[2], v[3]}, parseStops(j, where)};
  }
  if (j.contains("radial")) {
    auto v = numbers(j["radial"], 3, "radial", where);
    // The third number is the radius; zero or a negative one is raised to 1e-6, so the gradient's
    // radius is positive.
    return RadialGradient{{v[0], v[1]}, std::max(1e-6, v[2]), parseStops(j, where)};
  }
  fault(where, "a gradient must be \"linear\" or \"radial\"");
}

}  // namespace

// Turns the JSON of symbols into entries of the library. One parser serves all the files of a
// load, so that duplicates are noticed across files and refs_ gathers the symbol names to resolve
// at the end. It holds references to the library and the fonts, which must outlive it.
class SymbolParser {
 public:
  SymbolParser(Library& lib, FontOutliner& fonts) : lib_(lib), fonts_(fonts) {}

  // Items keep their listed order. An empty list still gives a Graphic, not a null pointer, and so
  // still counts as a drawing where code tests content.graphic.
  GraphicPtr parseItems(const json& items, const std::string& where) {
    if (!items.is_array()) fault(where, "\"items\" must be a list");
    std::vector<GraphicItem> out;
    size_t n = 0;
    for (const auto& it : items) {
      const std::string w = where + ": item " + std::to_string(n++);
      if (!it.is_object()) fault(w, "an item must be an object");
      out.push_back(parseItem(it, w));
    }
    return std::make_shared<Graphic>(std::move(out));
  }

  // Sets either the symbol name or the graphic. A name is only recorded in refs_, because the
  // symbol may be defined further on or in a later file.
  Content parseContent(const json& j, const std::string& where) {
    Content c;
    if (j.is_string()) {
      c.symbol = j.get<std::string>();
      refs_.push_back({c.symbol, where});
    } else if (j.is_object() && j.contains("items")) {
      c.graphic = parseItems(j["items"], where);
    } else {
      fault(where, "a look must be a symbol name or {\"items\": [...]}");
    }
    return c;
  }

  void parseSymbol(const std::string& name, const json& j, const std::string& file) {
    const std::string where = file + ": symbol " + name;
    if (!j.is_object()) fault(where, "must be an object");
    // Names are shared by all files. emplace leaves an existing entry alone, so without this test
    // a second definition would be dropped without a word.
    if (lib_.symbols_.count(name)) fault(where, "is defined twice");
    const std::string kind = text(j, "kind", "", where);
    if (kind == "shape") {
      if (!j.contains("items")) fault(where, "a shape needs \"items\"");
      lib_.symbols_.emplace(name, ShapeSymbol{name, file, parseItems(j["items"], where)});
    } else if (kind == "button") {
      if (!j.contains("up")) fault(where, "a button needs an \"up\" look");
      // Only "up" is required. A look that is not given stays an empty Content, with neither
      // symbol nor graphic.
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

  // A symbol name with the place that uses it, so that a name found missing after the last file
  // can still be reported where it was written.
  struct Ref {
    std::string symbol, where;
  };
  const std::vector<Ref>& refs() const { return refs_; }

 private:
  // Sounds placed on a clip's frames, as an animation editor places them:
  // [{"frame": 3, "sound": "BubblePop"}, ...], any number per frame.
  std::vector<std::vector<std::string>> parseFrameSounds(const json& j, int frames, const std::string& where) {
    const std::string w = where + ": sounds";
    if (!j.is_array()) fault(w, "must be a list of {\"frame\": N, \"sound\": NAME}");
    // One list per frame, at index frame - 1: a sound on frame 3 goes to out[2]. Sounds on the
    // same frame keep their listed order.
    std::vector<std::vector<std::string>> out(static_cast<size_t>(frames));
    size_t n = 0;
    for (const auto& entry : j) {
      const std::string ew = w + ": entry " + std::to_string(n++);
      if (!entry.is_object()) fault(ew, "must be {\"frame\": N, \"sound\": NAME}");
      auto f = entry.find("frame");
      // The tests run left to right, so f is read only once it is known to be there. Only JSON
      // integers pass: 3.0 is refused here, though whole() would take it.
      if (f == entry.end() || !f->is_number_integer() || f->get<long long>() < 1 || f->get<long long>() > frames)
        fault(ew, "\"frame\" must be a whole frame number from 1 to " + std::to_string(frames));
      const std::string sound = text(entry, "sound", "", ew);
      if (sound.empty()) fault(ew, "needs the \"sound\" it plays");
      requireSound(sound, ew);
      out[static_cast<size_t>(f->get<long long>() - 1)].push_back(sound);
    }
    return out;
  }

  // Sounds on a button's looks: {"down": "ButtonClick"}.
  ButtonSounds parseButtonSounds(const json& j, const std::string& where) {
    const std::string w = where + ": sounds";
    if (!j.is_object()) fault(w, "must be an object of looks, {\"down\": NAME}");
    ButtonSounds out;
    for (const auto& [look, sound] : j.items()) {
      // "hit" has no slot, so a sound on it is refused like an unknown word, although a button may
      // have a hit look.
      std::string* slot = look == "up" ? &out.up : look == "over" ? &out.over : look == "down" ? &out.down : nullptr;
      if (!slot) fault(w, "\"" + look + "\" is no look that plays a sound (up, over or down)");
      if (!sound.is_string()) fault(w + ": " + look, "must be a sound name, not " + describe(sound));
      *slot = sound.get<std::string>();
      requireSound(*slot, w + ": " + look);
    }
    return out;
  }

  // Sounds can be checked at once, unlike symbol names, because load fills sounds_ before the
  // first symbol is parsed. If that moved later, each sound named here would be a fault.
  void requireSound(const std::string& sound, const std::string& where) const {
    if (!lib_.sounds_.count(sound))
      fault(where, "names sound \"" + sound + "\", which the library's \"sounds\" does not have");
  }

  // The first of text, d, rect, circle and ellipse that is present decides the outline, and the
  // others are ignored. Text becomes a path as well, so the paint and line settings below apply to
  // all five alike.
  GraphicItem parseItem(const json& it, const std::string& w) {
    GraphicItem g;
    if (it.contains("text")) {
      if (!it["text"].is_string()) fault(w, "\"text\" must be a text");
      const std::string font = text(it, "font", "regular", w);
      const std::string al = text(it, "align", "left", w);
      TextAlign align = TextAlign::Left;
      if (al == "center")
        align = TextAlign::Center;
      else if (al == "right")
        align = TextAlign::Right;
      else if (al != "left")
        fault(w, "\"align\" must be left, center or right");
      const double size = number(it, "size", 16, w);
      if (size <= 0) fault(w, "\"size\" must be positive");
      auto path = fonts_.outline(font, it["text"].get<std::string>(), size,
                                 {number(it, "x", 0, w), number(it, "y", 0, w)}, align);
      if (!path) fault(w, path.error());
      g.path = std::move(path.value());
      // Text with no paint named is black; the other outlines get no such default here. Text with
      // just a stroke stays unfilled by this line.
      if (!it.contains("fill") && !it.contains("stroke")) g.fill = Color{0, 0, 0, 1};
    } else if (it.contains("d")) {
      if (!it["d"].is_string()) fault(w, "\"d\" must be a text");
      auto path = Path::parseSvg(it["d"].get<std::string>());
      if (!path) fault(w, path.error());
      g.path = std::move(path.value());
    } else if (it.contains("rect")) {
      auto v = numbers(it["rect"], 4, "rect", w);
      // The corner radius is cut to half the shorter side so that corners cannot overlap: a 40 by
      // 10 rectangle with "r" 8 gets min(8, 20, 5) = 5. A side of zero gives 0, and with it the
      // plain rectangle.
      const double r = std::min({number(it, "r", 0, w), std::abs(v[2]) / 2, std::abs(v[3]) / 2});
      if (r <= 0) {
        g.path.addRect(Rect{v[0], v[1], v[0] + v[2], v[1] + v[3]});
      } else {
        // Control points lie k along the edges from a corner's two ends, the distance at which a
        // cubic curve closely follows a quarter circle. With r = 10, k is about 5.52.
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
      auto v = numbers(it["circle"], 3, "circle", w);
      g.path.addEllipse({v[0], v[1]}, v[2], v[2]);
    } else if (it.contains("ellipse")) {
      auto v = numbers(it["ellipse"], 4, "ellipse", w);
      g.path.addEllipse({v[0], v[1]}, v[2], v[3]);
    } else {
      fault(w, "an item needs \"d\", \"rect\", \"circle\", \"ellipse\" or \"text\"");
    }
    if (it.contains("fill")) g.fill = parsePaint(it["fill"], w);
    if (it.contains("stroke")) g.stroke = parsePaint(it["stroke"], w);
    // Read whether or not the item has a stroke, so a bad width, cap or join is a fault even on an
    // item that is only filled.
    g.strokeStyle.width = number(it, "width", 1, w);
    if (g.strokeStyle.width < 0) fault(w, "\"width\" must not be negative");
    // For the words nonzero here and round below nothing is assigned: they stand for the values a
    // new GraphicItem starts with, and the two must stay in step.
    const std::string rule = text(it, "rule", "nonzero", w);
    if (rule == "evenodd")
      g.rule = FillRule::EvenOdd;
    else if (rule != "nonzero")
      fault(w, "\"rule\" must be nonzero or evenodd");
    const std::string cap = text(it, "cap", "round", w);
    if (cap == "butt")
      g.strokeStyle.cap = LineCap::Butt;
    else if (cap == "square")
      g.strokeStyle.cap = LineCap::Square;
    else if (cap != "round")
      fault(w, "\"cap\" must be butt, round or square");
    const std::string join = text(it, "join", "round", w);
    if (join == "miter")
      g.strokeStyle.join = LineJoin::Miter;
    else if (join == "bevel")
      g.strokeStyle.join = LineJoin::Bevel;
    else if (join != "round")
      fault(w, "\"join\" must be miter, round or bevel");
    return g;
  }

  // There is no word for RevealMode::None, so within one element a reveal that has been set can
  // change its mode but cannot be taken away by a later key.
  static RevealMode revealMode(const std::string& m, const std::string& w) {
    if (m == "left") return RevealMode::Left;
    if (m == "right") return RevealMode::Right;
    if (m == "up") return RevealMode::Up;
    if (m == "down") return RevealMode::Down;
    if (m == "radial") return RevealMode::Radial;
    fault(w, "reveal \"mode\" must be left, right, up, down or radial");
  }

  // p comes in as the state to start from, and fields the key leaves out keep it. After a key with
  // x 10 and y 5, a key with just x 50 gives x 50, y 5. A key that starts an element begins from a
  // fresh Placement.
  Placement parseProps(const json& k, Placement p, const std::string& w) {
    p.x = number(k, "x", p.x, w);
    p.y = number(k, "y", p.y, w);
    p.sx = number(k, "sx", p.sx, w);
    p.sy = number(k, "sy", p.sy, w);
    p.rot = number(k, "rot", p.rot, w);
    p.alpha = std::clamp(number(k, "alpha", p.alpha, w), 0.0, 1.0);
    p.visible = boolean(k, "visible", p.visible, w);
    if (k.contains("reveal")) {
      const auto& r = k["reveal"];
      if (!r.is_object()) fault(w, "\"reveal\" must be an object");
      const std::string mode = text(r, "mode", "", w);
      // The mode may be left out only when an earlier key of the element set one: after {"mode":
      // "left"}, {"amount": 0.5} goes on from the left. An empty text counts as left out.
      if (!mode.empty())
        p.reveal.mode = revealMode(mode, w);
      else if (p.reveal.mode == RevealMode::None)
        fault(w, "\"reveal\" needs a \"mode\"");
      p.reveal.amount = std::clamp(number(r, "amount", p.reveal.amount, w), 0.0, 1.0);
    }
    return p;
  }

  ClipSymbol parseClip(const std::string& name, const json& j, const std::string& file, const std::string& where) {
    ClipSymbol c;
    c.name = name;
    c.file = file;
    c.cls = text(j, "class", "", where);
    // Read before the rest, because stopOn, the sounds, the presence table and the layers are all
    // sized or checked by it.
    c.frames = whole(j, "frames", 1, 1, kMaxFrames, where);
    c.loop = boolean(j, "loop", true, where);
    c.autoplay = boolean(j, "autoplay", true, where);
    c.stopOn.assign(static_cast<size_t>(c.frames), false);
    if (auto so = j.find("stopOn"); so != j.end()) {
      if (!so->is_array()) fault(where, "\"stopOn\" must be a list of frame numbers");
      for (const auto& f : *so) {
        // Read as a number first: a frame past the int range must not wrap onto a real one.
        const double v = f.is_number() ? f.get<double>() : 0;
        if (!f.is_number() || v != std::floor(v) || v < 1 || v > c.frames)
          fault(where, "\"stopOn\" must hold whole frame numbers from 1 to " + std::to_string(c.frames));
        // Index 0 is frame 1. A frame listed twice just sets the same flag again.
        c.stopOn[static_cast<size_t>(v) - 1] = true;
      }
    }
    // present[f - 1] is to list the elements on frame f as indexes into spans. It is filled at the
    // end, because sorting the spans would make earlier indexes wrong.
    c.present.assign(static_cast<size_t>(c.frames), {});
    if (auto s = j.find("sounds"); s != j.end()) c.sounds = parseFrameSounds(*s, c.frames, where);
    auto lit = j.find("layers");
    if (lit != j.end() && !lit->is_array()) fault(where, "\"layers\" must be a list");
    int layerIndex = 0;
    if (lit != j.end()) {
      for (const auto& layer : *lit) {
        // Layers, keys and items are counted from 0 in messages.
        const std::string lw = where + ": layer " + std::to_string(layerIndex);
        if (!layer.is_object()) fault(lw, "a layer must be an object");
        auto kit = layer.find("keys");
        if (kit == layer.end() || !kit->is_array()) fault(lw, "a layer needs a \"keys\" list");
        parseLayer(c, *kit, layerIndex, lw);
        ++layerIndex;
      }
    }
    // Spans ordered by layer then first frame, so depth order is index order.
    std::stable_sort(c.spans.begin(), c.spans.end(), [](const Span& a, const Span& b) {
      return a.layer != b.layer ? a.layer < b.layer : a.first < b.first;
    });
    size_t presence = 0;
    // first and last are both inside the span, hence the + 1: frames 3 to 7 are 5. Keys come in
    // increasing order, so last is not below first and the sum cannot wrap.
    for (const Span& s : c.spans) presence += static_cast<size_t>(s.last - s.first + 1);
    // Tested before the indexing loop takes the memory: 50 layers filled over 100000 frames make
    // 5000000, more than the 4194304 allowed.
    if (presence > kMaxClipPresence)
      fault(where, "holds " + std::to_string(presence) + " element-frames, more than the " +
                       std::to_string(kMaxClipPresence) + " a clip may hold");
    // Going through the spans in order leaves the indexes in a frame's list ascending, lowest
    // layer first. Spans of one layer do not overlap, so a layer adds at most one index to a
    // frame.
    for (size_t i = 0; i < c.spans.size(); ++i)
      for (int f = c.spans[i].first; f <= c.spans[i].last; ++f)
        c.present[static_cast<size_t>(f - 1)].push_back(static_cast<int>(i));
    return c;
  }

  // Turns a layer's keys into spans, a span being one element's unbroken stay. In a clip of 20
  // frames, keys at 1 (symbol A), 8 (x 50) and 15 (empty) give one span from 1 to 14 with two
  // keys. A span runs to the clip's end until a later key cuts it short.
  void parseLayer(ClipSymbol& c, const json& keys, int layer, const std::string& lw) {
    // The span still running, or nullptr before the first element and after an empty key.
    Span* open = nullptr;
    std::vector<Span> spans;
    int lastFrame = 0;
    size_t ki = 0;
    for (const auto& k : keys) {
      const std::string kw = lw + ": key " + std::to_string(ki++);
      if (!k.is_object()) fault(kw, "a key must be an object");
      // The default -1 lets a missing "frame" fail the range test below with the same message.
      const double fr = number(k, "frame", -1, kw);
      if (fr != std::floor(fr) || fr < 1 || fr > c.frames)
        fault(kw, "\"frame\" must be a whole number from 1 to " + std::to_string(c.frames));
      const int frame = static_cast<int>(fr);
      // lastFrame starts at 0, so frame 1 is accepted first. Two keys on one frame are refused:
      // the next step would end the open span before it began.
      if (frame <= lastFrame) fault(kw, "keys must come in increasing frame order");
      lastFrame = frame;
      // Ends the open element just before this key. If the key turns out to continue it, the end
      // is put back to the clip's last frame.
      if (open) open->last = frame - 1;
      // The rest of an empty key is not read. The key after it must name its content again, even
      // to show the same symbol.
      if (boolean(k, "empty", false, kw)) {
        open = nullptr;
        continue;
      }
      const bool hasSymbol = k.contains("symbol"), hasItems = k.contains("items");
      if (hasSymbol && hasItems) fault(kw, "a key has either \"symbol\" or \"items\"");
      // A key without a name takes the open element's, so a symbol that replaces another keeps the
      // instance name by default.
      const std::string instName = text(k, "name", open ? open->name : "", kw);
      // A key with neither symbol nor items moves the open element on. One that names a symbol
      // does so only if symbol and name are both unchanged; otherwise, and with "items", a new
      // span starts.
      bool continues = open && !hasItems;
      if (continues && hasSymbol) {
        const std::string sym = text(k, "symbol", "", kw);
        continues = sym == open->content.symbol && instName == open->name;
      }
      if (continues) {
        // Placement carries over from the previous key but "tween" does not: it is false unless
        // this key sets it.
        SpanKey key{frame, parseProps(k, open->keys.back().props, kw), boolean(k, "tween", false, kw)};
        open->keys.push_back(key);
        open->last = c.frames;
        continue;
      }
      // Without symbol and items, this point is reached only when no element is open, so there is
      // nothing to continue.
      if (!hasSymbol && !hasItems) fault(kw, "a key that starts an element needs \"symbol\" or \"items\"");
      Span s;
      s.layer = layer;
      s.first = frame;
      s.last = c.frames;
      s.name = instName;
      if (hasSymbol) {
        s.content.symbol = text(k, "symbol", "", kw);
        // Recorded once per span, since keys that continue it can name only the same symbol.
        refs_.push_back({s.content.symbol, kw});
      } else {
        s.content.graphic = parseItems(k["items"], kw);
      }
      s.keys.push_back(SpanKey{frame, parseProps(k, Placement{}, kw), boolean(k, "tween", false, kw)});
      spans.push_back(std::move(s));
      // push_back may move the spans to new memory, so the pointer is taken afresh after it.
      open = &spans.back();
    }
    for (auto& s : spans) c.spans.push_back(std::move(s));
  }

  Library& lib_;
  FontOutliner& fonts_;
  std::vector<Ref> refs_;
};

namespace {

// The messages of these two already start with `where`.
std::string readFile(const fs::path& p, const std::string& where) {
  auto body = readBoundedFile(p, kMaxDataFileBytes, where);
  if (!body) throw LoadFault{body.error()};
  return std::move(body.value());
}

json parseJson(const std::string& body, const std::string& where) {
  auto doc = parseJsonText(body, where);
  if (!doc) throw LoadFault{doc.error()};
  return std::move(doc.value());
}

// The symbol files, read and parsed beside the rest of the loading: that
// is most of the time loading takes, and no file's text depends on another.
// A fault in a file is told when the loading reaches that file, as if it
// had been read only then, so a library's first fault stays its first.
class SymbolFiles {
 public:
  SymbolFiles(const fs::path& dir, const json& manifest, const std::string& mw) {
    auto fit = manifest.find("files");
    // Nothing is reported here. load tests the same list when it gets to the symbol files and
    // tells the fault then.
    if (fit == manifest.end() || !fit->is_array()) return;
    for (const auto& f : *fit) {
      if (!f.is_string()) break;  // the loading stops there
      const std::string file = f.get<std::string>();
      files_.push_back(File{dir / file, mw + ": files: " + file, file, json(), nullptr});
    }
    done_ = std::vector<bool>(files_.size(), false);
    // Leaves one core to the loading thread and uses from 1 to 4 workers: 8 cores give min(7, 4) =
    // 4. hardware_concurrency may return 0 when it does not know, which counts as 2 and gives 1.
    const unsigned threads = std::min<size_t>(std::max(std::thread::hardware_concurrency(), 2u) - 1, 4);
    try {
      for (unsigned i = 0; i < threads && i < files_.size(); ++i) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // No threads to be had: what is not parsed beside is parsed when asked for.
    }
  }
  // Moving next_ to the end lets a worker finish the file in hand and begin no other, so a fault
  // elsewhere need not wait for the remaining files.
  ~SymbolFiles() {
    {
      std::lock_guard lock(mutex_);
      next_ = files_.size();
    }
    // The lock is released by now, because a worker needs it to finish. Joining is a must:
    // destroying a running std::thread ends the program, and the workers use the members.
    for (auto& w : workers_) w.join();
  }
  // The workers hold this object's address, so it must not be copied.
  SymbolFiles(const SymbolFiles&) = delete;
  SymbolFiles& operator=(const SymbolFiles&) = delete;

  // The n-th file's document, in the order the manifest lists them; throws
  // the file's fault.
  json take(size_t n) {
    // Call it with 0, 1, 2 and so on, once for each. The document is moved out, so a second call
    // would not get it again; skipping ahead past files not yet begun would leave them with no one
    // to parse them, and a later call for one would wait forever.
    std::unique_lock lock(mutex_);
    if (n >= next_) {
      // Not begun by a worker (or none there): parsed here, as it would be there.
      next_ = std::max(next_, n + 1);
      // parse locks the mutex itself, and a std::mutex cannot be locked twice by one thread.
      // Releasing it also lets the workers begin later files meanwhile.
      lock.unlock();
      parse(n);
      lock.lock();
    }
    // Passes at once when the file is already parsed, here or by a worker. The predicate also
    // covers wake-ups meant for another file.
    ready_.wait(lock, [&] { return done_[n]; });
    File& f = files_[n];
    // The exception keeps its type across threads, so load's handlers see a LoadFault just as if
    // it had been thrown here.
    if (f.fault) std::rethrow_exception(f.fault);
    return std::move(f.doc);
  }

 private:
  struct File {
    fs::path path;
    // A failed read is reported at the manifest's entry (where), a parse fault under the file's
    // own name.
    std::string where, name;
    json doc;
    // Null unless reading or parsing failed.
    std::exception_ptr fault;
  };

  // Claiming and advancing next_ under one lock gives each file to a single thread; the slow
  // parsing is done unlocked.
  void work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      if (next_ >= files_.size()) return;
      const size_t n = next_++;
      lock.unlock();
      parse(n);
    }
  }

  void parse(size_t n) {
    File& f = files_[n];
    try {
      f.doc = parseJson(readFile(f.path, f.where), f.name);
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is kept for take to
      // rethrow.
      f.fault = std::current_exception();
    }
    // Marked after doc or fault is written, under the lock that take waits with; that order makes
    // the result visible to the taking thread.
    std::lock_guard lock(mutex_);
    done_[n] = true;
    ready_.notify_all();
  }

  // Filled before the first worker starts and not resized afterwards, so parse can hold a
  // reference into it without the lock. An entry is written only by the thread that claimed it.
  std::vector<File> files_;
  std::mutex mutex_;  // guards next_ and done_
  std::condition_variable ready_;
  size_t next_ = 0;  // the first file no one has begun
  // vector<bool> packs its flags, so setting one touches its neighbours; that is why it needs the
  // lock even though the threads work on different files.
  std::vector<bool> done_;
  std::vector<std::thread> workers_;
};

std::string fontPath(const fs::path& dir, const std::vector<std::string>& folders, const std::string& file) {
  // The library's own folders come before the given ones, and the first regular file wins. An
  // absolute file name replaces the folder when joined, so it stands for itself.
  std::vector<fs::path> candidates = {dir / "fonts" / file, dir / file};
  for (const auto& f : folders) candidates.push_back(fs::path(f) / file);
  for (const auto& c : candidates) {
    std::error_code ec;
    // The form with an error code does not throw, so a candidate that cannot be looked at is
    // passed over like a missing one. With none left the result is empty.
    if (fs::is_regular_file(c, ec)) return c.string();
  }
  return {};
}

// The element `path` (dotted instance names) on frame `frame` of `clip`:
// the symbol it shows, or nullptr when absent.
const Symbol* findElement(const Library& lib, const ClipSymbol& clip, const std::string& path, int frame,
                          const Content** content) {
  // There are two ways to get nullptr: with *content set, the element is there but is a drawing
  // from "items"; with *content untouched, it is absent. Callers tell presence by content.
  const auto dot = path.find('.');
  const std::string head = path.substr(0, dot);
  if (frame < 1 || frame > clip.frames) return nullptr;
  // The list runs from the lowest layer up, and the first element with the name decides, even if a
  // higher one shares it.
  for (int idx : clip.present[static_cast<size_t>(frame - 1)]) {
    const Span& s = clip.spans[static_cast<size_t>(idx)];
    if (s.name != head) continue;
    if (s.content.graphic) {
      if (dot == std::string::npos) {
        *content = &s.content;
        return nullptr;
      }
      return nullptr;
    }
    const Symbol* sym = lib.find(s.content.symbol);
    if (!sym) return nullptr;
    if (dot == std::string::npos) {
      *content = &s.content;
      return sym;
    }
    const auto* inner = std::get_if<ClipSymbol>(sym);
    // The given frame applies to the first name only, and inner names are looked up on frame 1:
    // "a.b" on frame 7 means a on frame 7, then b on a's first frame. A button or shape has no
    // named elements, so a path through one counts as absent.
    return inner ? findElement(lib, *inner, path.substr(dot + 1), 1, content) : nullptr;
  }
  return nullptr;
}

}  // namespace

// The first fault ends the load and the half-filled library is dropped. A check that looks up
// symbols belongs after the loop over the files, and one that follows them from clip to clip after
// the nesting check.
Result<std::shared_ptr<const Library>> LibraryLoader::load() {
  auto lib = std::make_shared<Library>();
  try {
    // Made absolute first, so the sound and config paths built from it still hold if the working
    // directory changes later.
    const fs::path dir = fs::absolute(dir_);
    lib->dir_ = dir.string();
    const std::string mw = (dir / "library.json").string();
    const json manifest = parseJson(readFile(dir / "library.json", mw), mw);
    if (!manifest.is_object()) fault(mw, "must be an object");
    const json& stage = object(manifest, "stage", mw);
    lib->width_ = whole(stage, "width", 800, 1, kMaxStageSide, mw + ": stage");
    lib->height_ = whole(stage, "height", 600, 1, kMaxStageSide, mw + ": stage");
    lib->fps_ = number(stage, "fps", 30, mw + ": stage");
    // Fractional rates such as 29.97 are accepted.
    if (lib->fps_ <= 0 || lib->fps_ > 240) fault(mw + ": stage", "\"fps\" must be positive and at most 240");
    lib->background_ = parseColor(text(stage, "color", "#FFFFFF", mw + ": stage"), mw + ": stage");
    lib->root_ = text(manifest, "root", "", mw);
    if (lib->root_.empty()) fault(mw, "\"root\" names no symbol");
    // Started as soon as the manifest is known, so the files are parsed while the fonts and sounds
    // below are checked. If a fault leaves this block, its destructor stops and joins the workers.
    SymbolFiles symbolFiles(dir, manifest, mw);

    FontOutliner fonts;
    if (manifest.contains("fonts")) {
      for (const auto& [name, file] : object(manifest, "fonts", mw).items()) {
        if (!file.is_string()) fault(mw + ": fonts: " + name, "must be a file name");
        const std::string p = fontPath(dir, options_.fontFolders, file.get<std::string>());
        if (p.empty()) fault(mw + ": fonts: " + name, "font file " + file.get<std::string>() + " not found");
        if (auto r = fonts.addFont(name, p); !r) fault(mw + ": fonts: " + name, r.error());
      }
    }
    // Turns a section of names and file names into names and full paths, with a missing file as a
    // fault. A section that is left out gives an empty map.
    auto relative = [&](const char* section) {
      std::map<std::string, std::string> out;
      if (!manifest.contains(section)) return out;
      for (const auto& [name, file] : object(manifest, section, mw).items()) {
        const std::string w = mw + ": " + section + ": " + name;
        if (!file.is_string()) fault(w, "must be a file name");
        const fs::path p = dir / file.get<std::string>();
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) fault(w, "file " + file.get<std::string>() + " not found");
        out[name] = p.string();
      }
      return out;
    };
    lib->sounds_ = relative("sounds");
    lib->configs_ = relative("configs");
    // Read as the front ends read them, so a sound the game could not play
    // stops start-up here instead of going silent later. The library's
    // sounds are WAV files; the browser build's packer hands its front end
    // compressed copies, made from the WAV files it checked itself.
    for (const auto& [name, path] : lib->sounds_) {
      std::string ext = fs::path(path).extension().string();
      // Makes "Song.WAV" count as .wav too. The parameter is unsigned char because tolower is
      // undefined for the negative values a plain char can hold.
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if (ext != ".wav") continue;
      // The headers settle whether it plays; the samples are the player's to read.
      if (auto wav = WavData::check(path); !wav) fault(mw + ": sounds: " + name, wav.error());
    }

    // Left out or empty means no music, which is no fault.
    lib->music_ = text(manifest, "music", "", mw);
    if (!lib->music_.empty() && !lib->sounds_.count(lib->music_))
      fault(mw, "\"music\" names sound \"" + lib->music_ + "\", which \"sounds\" does not have");

    SymbolParser parser(*lib, fonts);
    auto fit = manifest.find("files");
    if (fit == manifest.end() || !fit->is_array()) fault(mw, "\"files\" must be a list of symbol files");
    // Counts in step with SymbolFiles, which queued the same list in the same order up to the
    // first entry that is not a text. This loop faults at that entry, so it asks for no index
    // beyond the queue.
    size_t fileIndex = 0;
    for (const auto& f : *fit) {
      if (!f.is_string()) fault(mw, "\"files\" must hold file names");
      const std::string file = f.get<std::string>();
      const json doc = symbolFiles.take(fileIndex++);
      if (!doc.is_object() || !doc.contains("symbols") || !doc["symbols"].is_object())
        fault(file, "must be an object with a \"symbols\" object");
      for (const auto& [name, sym] : doc["symbols"].items()) parser.parseSymbol(name, sym, file);
    }

    // Waits for the last file, since a symbol may be used before the file that defines it. The
    // walk below counts on it: visit uses what find returns without testing for nullptr.
    for (const auto& r : parser.refs())
      if (!lib->find(r.symbol)) fault(r.where, "names symbol \"" + r.symbol + "\", which the library does not have");

    // A clip that shows itself, directly or further down, would never finish
    // building, and one nested too deeply would exhaust the stack doing it.
    // height[name]: the levels of symbols below and including name, once known.
    // The walk stops at the nesting limit, so it cannot exhaust the stack itself.
    std::map<std::string, int> height;
    std::vector<std::string> chain;
    std::function<int(const std::string&)> visit = [&](const std::string& name) -> int {
      if (auto known = height.find(name); known != height.end()) {
        // 0 marks a symbol whose walk is still going on, so meeting it again closes a loop. If A
        // shows B and B shows A, visiting A leads to B and back to A, which is still 0.
        if (known->second == 0) {
          const Symbol* sym = lib->find(name);
          fault(std::visit([](const auto& s) { return s.file; }, *sym) + ": symbol " + name, "contains itself");
        }
        return known->second;
      }
      const Symbol* sym = lib->find(name);
      // chain holds the symbols being walked, outermost first. With 64 on it, name would be the
      // 65th level.
      if (static_cast<int>(chain.size()) >= kMaxNesting) {
        const std::string& top = chain.front();
        const Symbol* topSym = lib->find(top);
        fault(std::visit([](const auto& s) { return s.file; }, *topSym) + ": symbol " + top,
              "nests symbols more than " + std::to_string(kMaxNesting) + " levels deep (through " + chain.back() +
                  " and " + name + ")");
      }
      // Must be set before going down, or a loop would not be recognised.
      height[name] = 0;
      chain.push_back(name);
      int below = 0;
      if (const auto* c = std::get_if<ClipSymbol>(sym)) {
        for (const auto& s : c->spans)
          if (!s.content.symbol.empty()) below = std::max(below, visit(s.content.symbol));
      } else if (const auto* b = std::get_if<ButtonSymbol>(sym)) {
        for (const Content* look : {&b->up, &b->over, &b->down, &b->hit})
          if (!look->symbol.empty()) below = std::max(below, visit(look->symbol));
      }
      chain.pop_back();
      // Needed besides the test on chain, because a height already known cuts the walk short.
      // Above a symbol of known height 40, the chain may hold just 25 names, yet the 25th level
      // above it comes to 65.
      if (below + 1 > kMaxNesting)
        fault(std::visit([](const auto& s) { return s.file; }, *sym) + ": symbol " + name,
              "nests symbols " + std::to_string(below + 1) + " levels deep, more than the " +
                  std::to_string(kMaxNesting) + " allowed");
      height[name] = below + 1;
      return below + 1;
    };
    // Starts from each symbol and not just the root, so a loop the root does not reach is found
    // too. Heights are kept, so a shared symbol is walked once.
    for (const auto& [name, sym] : lib->symbols_) visit(name);

    // The std::get on root further down relies on this test.
    const Symbol* root = lib->find(lib->root_);
    if (!root || !std::holds_alternative<ClipSymbol>(*root))
      fault(mw, "root \"" + lib->root_ + "\" is not a clip of the library");

    // What the code needs of each symbol that runs one of its classes.
    for (const auto& [name, sym] : lib->symbols_) {
      const auto* c = std::get_if<ClipSymbol>(&sym);
      if (!c || c->cls.empty()) continue;
      const std::string where = c->file + ": symbol " + name;
      const ClassSpec* spec = classes_.find(c->cls);
      if (!spec) fault(where, "names class \"" + c->cls + "\", which the code does not have");
      // An exactFrames of 0 means no exact count is asked for; minFrames is tested either way.
      if (spec->exactFrames && c->frames != spec->exactFrames)
        fault(where, "class " + c->cls + " needs exactly " + std::to_string(spec->exactFrames) + " frames, not " +
                         std::to_string(c->frames));
      if (c->frames < spec->minFrames)
        fault(where, "class " + c->cls + " needs at least " + std::to_string(spec->minFrames) + " frames, not " +
                         std::to_string(c->frames));
      for (const auto& req : spec->elements) {
        for (int f : req.frames) {
          // Reset for each frame, because findElement leaves it untouched when the element is
          // absent.
          const Content* content = nullptr;
          const Symbol* el = findElement(*lib, *c, req.path, f, &content);
          if (!content) fault(where, "element \"" + req.path + "\" is missing on frame " + std::to_string(f));
          // el is null for an element drawn from items: it is present, but neither a clip nor a
          // button.
          const bool isClip = el && std::holds_alternative<ClipSymbol>(*el);
          const bool isButton = el && std::holds_alternative<ButtonSymbol>(*el);
          if (req.kind == ElementKind::Clip && !isClip)
            fault(where, "element \"" + req.path + "\" on frame " + std::to_string(f) + " must be a clip");
          if (req.kind == ElementKind::Button && !isButton)
            fault(where, "element \"" + req.path + "\" on frame " + std::to_string(f) + " must be a button");
          // The frame count is asked of clips only; isClip also keeps std::get from throwing on
          // another kind.
          if (req.minFrames > 0 && isClip && std::get<ClipSymbol>(*el).frames < req.minFrames)
            fault(where, "element \"" + req.path + "\" needs at least " + std::to_string(req.minFrames) + " frames");
        }
      }
    }
    // The symbols, sounds and configs needed below are asked only of a library whose root runs the
    // game's root class, or of any library when no such class is set. The per-class checks above
    // apply either way.
    const bool gameLibrary =
        classes_.gameRootClass().empty() || std::get<ClipSymbol>(*root).cls == classes_.gameRootClass();
    for (const auto& need : gameLibrary ? classes_.requiredSymbols() : std::vector<ClassRegistry::SymbolNeed>{}) {
      const Symbol* sym = lib->find(need.name);
      if (!sym) fault(mw, "the library has no symbol \"" + need.name + "\", which the game creates");
      const bool kindOk = need.kind == SymbolKind::Any ||
                          (need.kind == SymbolKind::Clip && std::holds_alternative<ClipSymbol>(*sym)) ||
                          (need.kind == SymbolKind::Button && std::holds_alternative<ButtonSymbol>(*sym)) ||
                          (need.kind == SymbolKind::Shape && std::holds_alternative<ShapeSymbol>(*sym));
      const std::string file = std::visit([](const auto& s) { return s.file; }, *sym);
      if (!kindOk) fault(file + ": symbol " + need.name, "is of the wrong kind for what the game does with it");
      if (!need.cls.empty()) {
        const auto* c = std::get_if<ClipSymbol>(sym);
        // A need that names a class can be met only by a clip, whatever kind it asks for.
        if (!c || c->cls != need.cls) fault(file + ": symbol " + need.name, "must run class " + need.cls);
      }
    }
    for (const auto& s : gameLibrary ? classes_.requiredSounds() : std::vector<std::string>{})
      if (!lib->sounds_.count(s)) fault(mw, "the library has no sound \"" + s + "\"");
    for (const auto& s : gameLibrary ? classes_.requiredConfigs() : std::vector<std::string>{})
      if (!lib->configs_.count(s)) fault(mw, "the library names no \"" + s + "\" file under \"configs\"");
  } catch (const LoadFault& f) {
    // LoadFault does not derive from std::exception, so it needs its own handler. Its message
    // already names the place.
    return Error{f.message};
  } catch (const std::exception& e) {
    // Exceptions from the standard or JSON library do not name the place, so the folder is put in
    // front.
    return Error{dir_ + ": " + e.what()};
  }
  // Runs last, on a library that has passed the checks above, and can still refuse it through its
  // result.
  if (options_.prepare)
    if (auto prepared = options_.prepare(*lib); !prepared) return Error{prepared.error()};
  return std::shared_ptr<const Library>(std::move(lib));
}

Result<std::shared_ptr<const Library>> Library::load(const std::string& dir, const ClassRegistry& classes,
                                                     const LoadOptions& options) {
  return LibraryLoader(dir, classes, options).load();
}

// Gives a pointer into the library itself, to be used only while the library lives; nullptr when
// there is no such name.
const Symbol* Library::find(const std::string& name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : &it->second;
}

// nullptr means either that the name is unknown or that the symbol is a shape or a button.
const ClipSymbol* Library::findClip(const std::string& name) const {
  const Symbol* s = find(name);
  return s ? std::get_if<ClipSymbol>(s) : nullptr;
}

}  // namespace rt
