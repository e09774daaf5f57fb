"""Small shared helpers for the art generators: colours, shapes, keys and file output.

Each generator module builds plain dicts in the library's JSON format
(docs/asset-format.md) and writes one symbol file with write_symbols().
"""
import colorsys
import json
import math
import os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# The house palette.
BLUSH, PINK, SKY, LAVENDER, MINT = "#FFF4F8", "#FDE2EC", "#E8F4FF", "#EEE8FF", "#E9FBF1"
ROSE, APRICOT, VIOLET, TEAL, SUN = "#FF5C8A", "#FFB347", "#7C5CFF", "#2EC4B6", "#FFD23F"
DEEP_ROSE, DEEP_VIOLET = "#C2185B", "#4B2FB8"
PLUM, WHITE = "#4A2C40", "#FFFFFF"
SKINS = ["#F9D7C3", "#EDB98A", "#C68642", "#8D5524"]
ACCENTS = [ROSE, APRICOT, VIOLET, TEAL, SUN]

# The accents whose outline the art direction names; every other fill's
# outline is worked out by darker().
OUTLINES = {ROSE: DEEP_ROSE, VIOLET: DEEP_VIOLET}
OUTLINE_AMOUNT = 0.35

FONT_FILES = {"regular": "Comfortaa-Regular.ttf", "bold": "Comfortaa-Bold.ttf"}
FONT_DIRS = [os.path.join(ASSETS, "fonts"), "/usr/share/fonts/truetype/comfortaa"]


def _rgb(hexcolor):
    h = hexcolor.lstrip("#")
    if len(h) in (3, 4):
        h = "".join(c * 2 for c in h)
    h = h[:6]
    return tuple(int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))


def _hex(r, g, b):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v * 255))) for v in (r, g, b))


def darker(hexcolor, amount=OUTLINE_AMOUNT):
    """The fill's own hue, darker and a little calmer; by the outline amount, the fill's outline colour."""
    base = _hex(*_rgb(hexcolor))
    if amount == OUTLINE_AMOUNT and base in OUTLINES:
        return OUTLINES[base]
    h, l, s = colorsys.rgb_to_hls(*_rgb(base))
    r, g, b = colorsys.hls_to_rgb(h, l * (1 - amount), s * (1 - amount * 0.85))
    return "#%02X%02X%02X" % tuple(round(v * 255) for v in (r, g, b))


def lighter(hexcolor, amount=0.35):
    h, l, s = colorsys.rgb_to_hls(*_rgb(hexcolor))
    return _hex(*colorsys.hls_to_rgb(h, l + (1 - l) * amount, s))


def alpha(hexcolor, a):
    """#RRGGBB plus an alpha byte."""
    return _hex(*_rgb(hexcolor)) + "%02X" % max(0, min(255, round(a * 255)))


def linear(x1, y1, x2, y2, *stops):
    return {"linear": [x1, y1, x2, y2], "stops": [[o, c] for o, c in stops]}


def radial(cx, cy, r, *stops):
    return {"radial": [cx, cy, r], "stops": [[o, c] for o, c in stops]}


def item(d=None, fill=None, stroke=None, width=None, **extra):
    out = {}
    if d is not None:
        out["d"] = d
    out.update(extra)
    if fill is not None:
        out["fill"] = fill
    if stroke is not None:
        out["stroke"] = stroke
    if width is not None:
        out["width"] = width
    return out


def outlined(d, fill, width=3, **extra):
    """A fill with the darker outline of its own hue (a gradient's by its last stop)."""
    base = fill if isinstance(fill, str) else fill["stops"][-1][1]
    return item(d, fill=fill, stroke=darker(base[:7]), width=width, **extra)


def sparkle_path(cx, cy, r, waist=0.28, curved=False):
    """A four-pointed twinkle; `waist` sets how thin it is between its points.

    Straight sides make a crisp glint; curved ones a softer star."""
    if not curved:
        return star_path(cx, cy, r, r * waist, n=4, rot=-90)
    t = r * waist
    return ("M{0:.2f} {1:.2f} Q{4:.2f} {5:.2f} {2:.2f} {3:.2f} Q{4:.2f} {6:.2f} {0:.2f} {7:.2f} "
            "Q{8:.2f} {6:.2f} {9:.2f} {3:.2f} Q{8:.2f} {5:.2f} {0:.2f} {1:.2f} Z").format(
        cx, cy - r, cx + r, cy, cx + t, cy - t, cy + t, cy + r, cx - t, cx - r)


def sparkle(cx, cy, r, fill=WHITE, edge=None, waist=0.28, curved=False, edge_width=0.8):
    """A twinkle as a drawable item; an edge keeps a white one visible on light ground."""
    out = item(sparkle_path(cx, cy, r, waist, curved), fill=fill)
    if edge:
        out.update(stroke=edge, width=edge_width)
    return out


def rect(x, y, w, h, r=0, **paint):
    return dict({"rect": [x, y, w, h], **({"r": r} if r else {})}, **paint)


def circle(cx, cy, r, **paint):
    return dict({"circle": [cx, cy, r]}, **paint)


def ellipse(cx, cy, rx, ry, **paint):
    return dict({"ellipse": [cx, cy, rx, ry]}, **paint)


def text(s, x, y, size, fill=PLUM, font="bold", align="center", **extra):
    return dict({"text": s, "x": x, "y": y, "size": size, "font": font, "align": align, "fill": fill}, **extra)


def polygon(points):
    return "M" + " L".join("%.2f %.2f" % p for p in points) + " Z"


def star_path(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def heart_path(cx, cy, s):
    """A heart about (cx, cy), s its half width."""
    return ("M{0:.2f} {1:.2f} C{2:.2f} {3:.2f} {4:.2f} {5:.2f} {0:.2f} {6:.2f} "
            "C{7:.2f} {5:.2f} {8:.2f} {3:.2f} {0:.2f} {1:.2f} Z").format(
        cx, cy + s * 0.9, cx - s * 1.6, cy - s * 0.1, cx - s * 0.6, cy - s * 1.3, cy - s * 0.45,
        cx + s * 0.6, cx + s * 1.6)


def shape(*items):
    return {"kind": "shape", "items": list(items)}


def clip(frames, *layers, cls=None, loop=None, sounds=()):
    """`sounds`: (frame, sound) pairs, each sound starting when the clip shows its frame."""
    out = {"kind": "clip", "frames": frames, "layers": list(layers)}
    if cls:
        out["class"] = cls
    if loop is not None:
        out["loop"] = loop
    if sounds:
        out["sounds"] = [{"frame": f, "sound": s} for f, s in sounds]
    return out


def layer(name, *keys):
    return {"name": name, "keys": list(keys)}


def key(frame, symbol=None, name=None, items=None, **props):
    out = {"frame": frame}
    if symbol is not None:
        out["symbol"] = symbol
    if items is not None:
        out["items"] = items
    if name is not None:
        out["name"] = name
    out.update(props)
    return out


# Every button answers a press with the same click.
BUTTON_SOUNDS = {"down": "ButtonClick"}


def button(up, over=None, down=None, hit=None):
    out = {"kind": "button", "up": up}
    for k, v in (("over", over), ("down", down), ("hit", hit)):
        if v is not None:
            out[k] = v
    out["sounds"] = dict(BUTTON_SOUNDS)
    return out


class FontMetrics:
    """Advance widths of one font file, no kerning: enough to make a label fit its button."""

    def __init__(self, path):
        try:
            from fontTools.ttLib import TTFont
        except ImportError:
            raise SystemExit("tools/art needs fontTools to measure text: install python3-fonttools "
                             "(scripts/setup.sh) and run the generators with Debian's python3")
        font = TTFont(path, lazy=True)
        self.units = font["head"].unitsPerEm
        self.cmap = font.getBestCmap() or {}
        self.metrics = font["hmtx"].metrics
        self.notdef = font.getGlyphOrder()[0]

    def width(self, s, size):
        total = 0
        for ch in s:
            glyph = self.cmap.get(ord(ch), self.notdef)
            total += self.metrics[glyph][0]
        return total * size / self.units


_METRICS = {}


def font_metrics(font="bold"):
    if font not in _METRICS:
        for d in FONT_DIRS:
            p = os.path.join(d, FONT_FILES[font])
            if os.path.exists(p):
                _METRICS[font] = FontMetrics(p)
                break
        else:
            raise SystemExit("font %s not found in %s: install fonts-comfortaa (scripts/setup.sh)"
                             % (FONT_FILES[font], ", ".join(FONT_DIRS)))
    return _METRICS[font]


def text_width(s, size, font="bold"):
    return font_metrics(font).width(s, size)


def fit_size(s, size, max_w, font="bold"):
    """The largest size up to `size` at which `s` fits in `max_w`."""
    w = text_width(s, size, font)
    return size if w <= max_w else max(10, math.floor(size * max_w / w))


def write_symbols(filename, symbols):
    """Writes into assets/, or into $ART_OUT when set (scripts/regen.sh compares a fresh copy)."""
    path = os.path.join(os.environ.get("ART_OUT") or ASSETS, filename)
    with open(path, "w") as f:
        json.dump({"symbols": symbols}, f, indent=1, sort_keys=False)
        f.write("\n")
    return path
