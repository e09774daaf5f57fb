#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Graphic.h"

namespace rt {

// The properties a timeline gives a placed element at one frame.
struct Placement {
  double x = 0, y = 0, sx = 1, sy = 1, rot = 0, alpha = 1;
  bool visible = true;
  Reveal reveal;
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct SpanKey {
  int frame = 1;
  Placement props;
  bool tween = false;  // interpolate towards the next key of the span
};

// What a placement shows: a library symbol by name, or inline art.
struct Content {
  std::string symbol;
  GraphicPtr graphic;
};

// One element on one layer over a run of frames: the same object throughout.
struct Span {
  int layer = 0;  // drawing depth among the clip's layers, 0 = bottom
  int first = 1;  // first and last frame that hold it
  int last = 1;
  std::string name;  // instance name, may be empty
  Content content;
  std::vector<SpanKey> keys;  // sorted; keys.front().frame == first
  Placement at(int frame) const;
};

struct ClipSymbol {
  std::string name;
  std::string cls;  // code class, "" for a plain clip
  std::string file;
  int frames = 1;
  bool loop = true;          // false: a playing clip stops on its last frame
  bool autoplay = true;      // false: a new instance stands on frame 1 until asked to play
  std::vector<bool> stopOn;  // stopOn[f - 1]: the clip stops when it shows frame f, as a still control does
  std::vector<Span> spans;   // ordered by layer, then by first frame
  std::vector<std::vector<int>> present;  // present[f - 1]: indices of spans on frame f
  std::vector<std::vector<std::string>> sounds;  // sounds[f - 1]: library sounds that start when frame f shows
  bool blends = false;  // its arrival and its changes of frame are changes of scene (the manifest's "blends")
  // A paint zone: which layers hold its paint (paintLayers[layer]) and the
  // frame that shows that paint finished, which a brush's trail uncovers
  // ahead of the frames; 0 when the clip is no paint zone.
  std::vector<bool> paintLayers;
  int paintFinished = 0;
  // A brush's tip: the part whose path over a paint zone uncovers its paint.
  bool tip = false;
  // overPicture[layer]: the layer's elements are controls laid over the
  // clip's picture, which a picture of the clip leaves out; empty for none.
  std::vector<bool> overPicture;
};

// Library sounds that start when a button changes to a look; empty for none.
struct ButtonSounds {
  std::string up, over, down;
};

struct ButtonSymbol {
  std::string name;
  std::string file;
  Content up, over, down, hit;
  ButtonSounds sounds;
};

struct ShapeSymbol {
  std::string name;
  std::string file;
  GraphicPtr graphic;
};

using Symbol = std::variant<ClipSymbol, ButtonSymbol, ShapeSymbol>;

}  // namespace rt
