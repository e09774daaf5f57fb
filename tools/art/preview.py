#!/usr/bin/env python3
"""Rough preview of one frame of one library symbol, as PNG (via SVG and rsvg-convert).

    python3 tools/art/preview.py SYMBOL [FRAME] OUT.png [--assets DIR] [--scale S]
                                 [--fit] [--state up|over|down|hit] [--play] [--svg]

When a built game is found (build/*/makeover, or the MAKEOVER_BIN variable)
and the library loads, the frame is drawn by `makeover --render`, which is what
players see (it crops to the symbol's art). Otherwise, or with --svg, --fit,
--state or --play, the approximation below draws it.

The approximation reads the files listed in DIR/library.json (or every DIR/*.json when the
manifest lists none). Nested clips show their frame 1 unless --play is given,
in which case they run along with their parent (wrapping, or holding the last
frame for "loop": false). --fit crops the picture to the symbol's art instead
of the 800x600 stage, which suits small symbols drawn around their origin.
Writing OUT.svg instead of OUT.png keeps the SVG.

It only approximates the runtime: text uses the installed Comfortaa through
SVG <text>, and a reveal becomes a clip rectangle (or circle) over the
element's bounds.
"""
import argparse
import glob
import json
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import artlib  # noqa: E402  (text is measured with the font the game draws it in)
DEFAULT_ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def warn(msg):
    print("preview: " + msg, file=sys.stderr)


def load_library(assets):
    manifest = {}
    mpath = os.path.join(assets, "library.json")
    if os.path.exists(mpath):
        try:
            with open(mpath) as f:
                manifest = json.load(f)
        except (OSError, ValueError) as e:
            warn("%s: %s; reading every file instead" % (mpath, e))
    files = manifest.get("files") or sorted(
        os.path.basename(p) for p in glob.glob(os.path.join(assets, "*.json"))
        if os.path.basename(p) not in ("library.json", "links.json"))
    symbols = {}
    for name in files:
        path = os.path.join(assets, name)
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            warn("%s: %s" % (path, e))
            continue
        syms = data.get("symbols") if isinstance(data, dict) else None
        if not isinstance(syms, dict):
            warn("%s: no \"symbols\" object" % path)
            continue
        for k, v in syms.items():
            if k in symbols:
                warn("%s: symbol %s defined twice" % (path, k))
            symbols[k] = v
    stage = manifest.get("stage", {})
    return symbols, stage


def esc(s):
    return (str(s).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def split_color(c):
    """'#RGB', '#RRGGBB' or '#RRGGBBAA' -> ('#RRGGBB', opacity)."""
    h = c.lstrip("#")
    if len(h) in (3, 4):
        h = "".join(ch * 2 for ch in h)
    a = 1.0
    if len(h) == 8:
        a = int(h[6:8], 16) / 255
        h = h[:6]
    return "#" + h, a


# ---- bounds ---------------------------------------------------------------

_NUM = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_TOK = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
_ARGS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "A": 7, "Z": 0}


def path_points(d):
    """Every end and control point of an SVG path (a conservative hull)."""
    toks = _TOK.findall(d)
    pts, i, cmd = [], 0, None
    x = y = sx = sy = 0.0
    while i < len(toks):
        t = toks[i]
        if t.isalpha():
            cmd = t
            i += 1
            if cmd in "Zz":
                x, y = sx, sy
                continue
        if cmd is None:
            break
        n = _ARGS[cmd.upper()]
        args = [float(v) for v in toks[i:i + n]]
        if len(args) < n:
            break
        i += n
        rel = cmd.islower()
        C = cmd.upper()
        if C == "H":
            x = x + args[0] if rel else args[0]
            pts.append((x, y))
        elif C == "V":
            y = y + args[0] if rel else args[0]
            pts.append((x, y))
        elif C == "A":
            rx, ry = abs(args[0]), abs(args[1])
            nx = x + args[5] if rel else args[5]
            ny = y + args[6] if rel else args[6]
            for px, py in ((x, y), (nx, ny)):
                pts += [(px - rx, py - ry), (px + rx, py + ry)]
            x, y = nx, ny
        else:
            for j in range(0, n, 2):
                px = args[j] + (x if rel else 0)
                py = args[j + 1] + (y if rel else 0)
                pts.append((px, py))
            x, y = pts[-1]
            if C == "M":
                sx, sy = x, y
                cmd = "l" if rel else "L"
    return pts


def _arc_points(x0, y0, rx, ry, phi, large, sweep, x1, y1, steps=24):
    """Points along an SVG arc, from its endpoint form (SVG 1.1, F.6.5)."""
    if rx == 0 or ry == 0 or (x0, y0) == (x1, y1):
        return [(x1, y1)]
    c, s = math.cos(math.radians(phi)), math.sin(math.radians(phi))
    dx, dy = (x0 - x1) / 2, (y0 - y1) / 2
    xp, yp = c * dx + s * dy, -s * dx + c * dy
    lam = (xp / rx) ** 2 + (yp / ry) ** 2
    if lam > 1:
        rx, ry = rx * math.sqrt(lam), ry * math.sqrt(lam)
    num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp
    den = rx * rx * yp * yp + ry * ry * xp * xp
    k = math.sqrt(max(0.0, num / den)) * (-1 if large == sweep else 1)
    cxp, cyp = k * rx * yp / ry, -k * ry * xp / rx
    cx, cy = c * cxp - s * cyp + (x0 + x1) / 2, s * cxp + c * cyp + (y0 + y1) / 2
    a0 = math.atan2((yp - cyp) / ry, (xp - cxp) / rx)
    a1 = math.atan2((-yp - cyp) / ry, (-xp - cxp) / rx)
    da = a1 - a0
    if sweep and da < 0:
        da += 2 * math.pi
    elif not sweep and da > 0:
        da -= 2 * math.pi
    out = []
    for i in range(1, steps + 1):
        a = a0 + da * i / steps
        ex, ey = rx * math.cos(a), ry * math.sin(a)
        out.append((c * ex - s * ey + cx, s * ex + c * ey + cy))
    return out


def outline_points(d, steps=16):
    """Points along an SVG path's outline: curves and arcs followed, not
    their control points, for art sized to the room it is drawn in."""
    toks = _TOK.findall(d)
    pts, i, cmd = [], 0, None
    x = y = sx = sy = 0.0
    last_ctrl = None
    while i < len(toks):
        t = toks[i]
        if t.isalpha():
            cmd = t
            i += 1
            if cmd in "Zz":
                x, y = sx, sy
                last_ctrl = None
                continue
        if cmd is None:
            break
        n = _ARGS[cmd.upper()]
        args = [float(v) for v in toks[i:i + n]]
        if len(args) < n:
            break
        i += n
        rel = cmd.islower()
        C = cmd.upper()
        ox, oy = (x, y) if rel else (0.0, 0.0)
        if C == "H":
            x = args[0] + (x if rel else 0)
            pts.append((x, y))
            last_ctrl = None
        elif C == "V":
            y = args[0] + (y if rel else 0)
            pts.append((x, y))
            last_ctrl = None
        elif C == "A":
            nx, ny = args[5] + ox, args[6] + oy
            pts += _arc_points(x, y, abs(args[0]), abs(args[1]), args[2], int(args[3]), int(args[4]), nx, ny)
            x, y = nx, ny
            last_ctrl = None
        elif C in "CSQT":
            if C == "C":
                c1, c2, e = (args[0] + ox, args[1] + oy), (args[2] + ox, args[3] + oy), (args[4] + ox, args[5] + oy)
            elif C == "S":
                c1 = (2 * x - last_ctrl[0], 2 * y - last_ctrl[1]) if last_ctrl else (x, y)
                c2, e = (args[0] + ox, args[1] + oy), (args[2] + ox, args[3] + oy)
            elif C == "Q":
                q, e = (args[0] + ox, args[1] + oy), (args[2] + ox, args[3] + oy)
            else:
                q = (2 * x - last_ctrl[0], 2 * y - last_ctrl[1]) if last_ctrl else (x, y)
                e = (args[0] + ox, args[1] + oy)
            for k in range(1, steps + 1):
                u = k / steps
                if C in "CS":
                    w = ((1 - u) ** 3, 3 * u * (1 - u) ** 2, 3 * u * u * (1 - u), u ** 3)
                    ps = ((x, y), c1, c2, e)
                else:
                    w = ((1 - u) ** 2, 2 * u * (1 - u), u * u)
                    ps = ((x, y), q, e)
                pts.append((sum(a * p[0] for a, p in zip(w, ps)), sum(a * p[1] for a, p in zip(w, ps))))
            last_ctrl = c2 if C in "CS" else q
            x, y = e
        else:
            x, y = args[0] + ox, args[1] + oy
            pts.append((x, y))
            last_ctrl = None
            if C == "M":
                sx, sy = x, y
                cmd = "l" if rel else "L"
    return pts


def item_extent(it):
    """An item's bounds as drawn: item_bounds with curves followed."""
    if "d" in it:
        pts = outline_points(it["d"])
        if not pts:
            return None
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        b = [min(xs), min(ys), max(xs), max(ys)]
        if it.get("stroke") is not None:
            hw = it.get("width", 1) / 2
            b = [b[0] - hw, b[1] - hw, b[2] + hw, b[3] + hw]
        return b
    return item_bounds(it)


def item_bounds(it):
    if "rect" in it:
        x, y, w, h = it["rect"]
        b = [x, y, x + w, y + h]
    elif "circle" in it:
        cx, cy, r = it["circle"]
        b = [cx - r, cy - r, cx + r, cy + r]
    elif "ellipse" in it:
        cx, cy, rx, ry = it["ellipse"]
        b = [cx - rx, cy - ry, cx + rx, cy + ry]
    elif "text" in it:
        size = it.get("size", 12)
        w = artlib.text_width(str(it["text"]), size, it.get("font", "regular"))
        x, y = it.get("x", 0), it.get("y", 0)
        al = it.get("align", "left")
        x0 = x - w / 2 if al == "center" else (x - w if al == "right" else x)
        b = [x0, y - size * 0.8, x0 + w, y + size * 0.25]
    elif "d" in it:
        pts = path_points(it["d"])
        if not pts:
            return None
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        b = [min(xs), min(ys), max(xs), max(ys)]
    else:
        return None
    if it.get("stroke") is not None:
        hw = it.get("width", 1) / 2
        b = [b[0] - hw, b[1] - hw, b[2] + hw, b[3] + hw]
    return b


def union(a, b):
    if a is None:
        return b
    if b is None:
        return a
    return [min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])]


def transform_bounds(b, tr):
    if b is None:
        return None
    x, y, sx, sy, rot = tr
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = None
    for px, py in ((b[0], b[1]), (b[2], b[1]), (b[0], b[3]), (b[2], b[3])):
        px, py = px * sx, py * sy
        q = (x + px * c - py * s, y + px * s + py * c)
        out = union(out, [q[0], q[1], q[0], q[1]])
    return out


# ---- rendering ------------------------------------------------------------


class Renderer:
    def __init__(self, symbols, play=False, state="up"):
        self.symbols = symbols
        self.play = play
        self.state = state
        self.defs = []
        self.counter = 0
        self.missing = set()
        self.depth = 0

    def uid(self, prefix):
        self.counter += 1
        return "%s%d" % (prefix, self.counter)

    # paint -> attribute text
    def paint(self, p, what):
        if p is None:
            return '%s="none"' % what
        if isinstance(p, str):
            c, a = split_color(p)
            return '%s="%s"%s' % (what, c, (' %s-opacity="%.3f"' % (what, a)) if a < 1 else "")
        gid = self.uid("g")
        stops = "".join(
            '<stop offset="%s" stop-color="%s" stop-opacity="%.3f"/>' % ((o,) + split_color(c))
            for o, c in p.get("stops", []))
        if "linear" in p:
            x1, y1, x2, y2 = p["linear"]
            self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" '
                             'x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                             % (gid, x1, y1, x2, y2, stops))
        else:
            cx, cy, r = p["radial"]
            self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" '
                             'cx="%s" cy="%s" r="%s">%s</radialGradient>' % (gid, cx, cy, r, stops))
        return '%s="url(#%s)"' % (what, gid)

    def item_svg(self, it):
        fill = self.paint(it.get("fill"), "fill")
        stroke = ""
        if it.get("stroke") is not None:
            stroke = " %s stroke-width=\"%s\" stroke-linecap=\"%s\" stroke-linejoin=\"%s\"" % (
                self.paint(it["stroke"], "stroke"), it.get("width", 1), it.get("cap", "round"),
                it.get("join", "round"))
        rule = ' fill-rule="evenodd"' if it.get("rule") == "evenodd" else ""
        if "text" in it:
            anchor = {"center": "middle", "right": "end"}.get(it.get("align", "left"), "start")
            weight = "bold" if it.get("font", "regular") == "bold" else "normal"
            return ('<text x="%s" y="%s" font-family="Comfortaa" font-weight="%s" font-size="%s" '
                    'text-anchor="%s" %s%s>%s</text>' % (
                        it.get("x", 0), it.get("y", 0), weight, it.get("size", 12), anchor, fill,
                        stroke.replace("stroke-linejoin", "paint-order=\"stroke\" stroke-linejoin"),
                        esc(it["text"])))
        if "rect" in it:
            x, y, w, h = it["rect"]
            r = it.get("r", 0)
            return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s%s/>' % (x, y, w, h, r, fill, stroke)
        if "circle" in it:
            cx, cy, r = it["circle"]
            return '<circle cx="%s" cy="%s" r="%s" %s%s/>' % (cx, cy, r, fill, stroke)
        if "ellipse" in it:
            cx, cy, rx, ry = it["ellipse"]
            return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s%s/>' % (cx, cy, rx, ry, fill, stroke)
        if "d" in it:
            return '<path d="%s" %s%s%s/>' % (esc(it["d"]), fill, stroke, rule)
        return ""

    def items(self, items):
        return "".join(self.item_svg(it) for it in items), self.items_bounds(items)

    @staticmethod
    def items_bounds(items):
        b = None
        for it in items:
            b = union(b, item_bounds(it))
        return b

    def content(self, c, frame):
        """CONTENT (symbol name or {"items": ...}) -> (svg, bounds)."""
        if isinstance(c, str):
            return self.symbol(c, frame)
        if isinstance(c, dict) and "items" in c:
            return self.items(c["items"])
        return "", None

    def symbol(self, name, frame=1):
        sym = self.symbols.get(name)
        if sym is None:
            if name not in self.missing:
                warn("symbol %s not in the library; drawn as nothing" % name)
                self.missing.add(name)
            return "", None
        if self.depth > 40:
            warn("symbol %s nests too deep" % name)
            return "", None
        self.depth += 1
        try:
            kind = sym.get("kind")
            if kind == "shape":
                return self.items(sym.get("items", []))
            if kind == "button":
                c = sym.get(self.state) or sym.get("up")
                if self.state == "hit":
                    c = sym.get("hit") or sym.get("up")
                elif self.state in ("over", "down") and self.state not in sym:
                    c = sym.get("up")
                return self.content(c, 1)
            if kind == "clip":
                return self.clip(sym, frame)
            warn("symbol %s has unknown kind %r" % (name, kind))
            return "", None
        finally:
            self.depth -= 1

    def clip(self, sym, frame):
        total = max(1, int(sym.get("frames", 1)))
        frame = max(1, min(total, frame))
        out, bounds = [], None
        for lay in sym.get("layers", []):
            keys = lay.get("keys", [])
            svg, b = self.layer(keys, frame, total)
            out.append(svg)
            bounds = union(bounds, b)
        return "".join(out), bounds

    @staticmethod
    def _starts_element(prev, k):
        if k.get("empty"):
            return True
        has = "symbol" in k or "items" in k
        if not has:
            return prev is None or prev.get("empty", False)
        if prev is not None and "symbol" in k and k.get("symbol") == prev.get("_symbol") \
                and k.get("name") == prev.get("_name") and not prev.get("empty"):
            return False
        return True

    def layer(self, keys, frame, total):
        # Resolve every key into its element and its full property set.
        resolved = []
        prev = None
        for k in keys:
            props = {"x": 0, "y": 0, "sx": 1, "sy": 1, "rot": 0, "alpha": 1, "visible": True,
                     "reveal": None}
            if prev is not None and not self._starts_element(prev, k):
                elem = prev["_elem"]
                props.update({p: prev[p] for p in props})
                sym, items, name = prev["_symbol"], prev["_items"], prev["_name"]
                if "symbol" in k or "items" in k:
                    sym, items = k.get("symbol"), k.get("items")
            else:
                elem = k.get("frame", 1)
                sym, items, name = k.get("symbol"), k.get("items"), k.get("name")
            for p in ("x", "y", "sx", "sy", "rot", "alpha", "visible"):
                if p in k:
                    props[p] = k[p]
            if "reveal" in k:
                props["reveal"] = dict(k["reveal"])
            r = dict(props, _elem=elem, _symbol=sym, _items=items, _name=name,
                     empty=k.get("empty", False), frame=k.get("frame", 1),
                     tween=k.get("tween", False))
            resolved.append(r)
            prev = r
        cur = None
        idx = -1
        for i, r in enumerate(resolved):
            if r["frame"] <= frame:
                cur, idx = r, i
        if cur is None or cur["empty"] or (cur["_symbol"] is None and cur["_items"] is None):
            return "", None
        props = dict(cur)
        nxt = resolved[idx + 1] if idx + 1 < len(resolved) else None
        if cur["tween"] and nxt is not None and nxt["_elem"] == cur["_elem"] and not nxt["empty"]:
            span = nxt["frame"] - cur["frame"]
            t = (frame - cur["frame"]) / span if span > 0 else 0
            for p in ("x", "y", "sx", "sy", "rot", "alpha"):
                props[p] = cur[p] + (nxt[p] - cur[p]) * t
            if cur["reveal"] is not None:
                a0 = cur["reveal"].get("amount", 0)
                a1 = (nxt["reveal"] or cur["reveal"]).get("amount", a0)
                props["reveal"] = dict(cur["reveal"], amount=a0 + (a1 - a0) * t)
        if not props["visible"]:
            return "", None
        if props["_items"] is not None:
            svg, b = self.items(props["_items"])
        else:
            sub = 1
            if self.play:
                sym = self.symbols.get(props["_symbol"], {})
                n = max(1, int(sym.get("frames", 1))) if sym.get("kind") == "clip" else 1
                run = frame - props["_elem"]
                sub = (run % n) + 1 if sym.get("loop", True) else min(n, run + 1)
            svg, b = self.symbol(props["_symbol"], sub)
        if props["reveal"] is not None and b is not None:
            svg, b = self.reveal(svg, b, props["reveal"])
        tr = (props["x"], props["y"], props["sx"], props["sy"], props["rot"])
        attrs = 'transform="translate(%.3f %.3f) rotate(%.3f) scale(%.4f %.4f)"' % (
            tr[0], tr[1], tr[4], tr[2], tr[3])
        if props["alpha"] < 1:
            attrs += ' opacity="%.3f"' % max(0.0, props["alpha"])
        return "<g %s>%s</g>" % (attrs, svg), transform_bounds(b, tr)

    def reveal(self, svg, b, rev):
        amount = max(0.0, min(1.0, rev.get("amount", 0)))
        mode = rev.get("mode", "left")
        x0, y0, x1, y1 = b
        w, h = x1 - x0, y1 - y0
        cid = self.uid("c")
        if mode == "radial":
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            r = amount * math.hypot(w, h) / 2
            shape = '<circle cx="%.3f" cy="%.3f" r="%.3f"/>' % (cx, cy, r)
            nb = [cx - r, cy - r, cx + r, cy + r]
            nb = [max(nb[0], x0), max(nb[1], y0), min(nb[2], x1), min(nb[3], y1)]
        else:
            if mode == "left":
                nb = [x0, y0, x0 + w * amount, y1]
            elif mode == "right":
                nb = [x1 - w * amount, y0, x1, y1]
            elif mode == "up":
                nb = [x0, y1 - h * amount, x1, y1]
            else:
                nb = [x0, y0, x1, y0 + h * amount]
            shape = '<rect x="%.3f" y="%.3f" width="%.3f" height="%.3f"/>' % (
                nb[0], nb[1], nb[2] - nb[0], nb[3] - nb[1])
        self.defs.append('<clipPath id="%s" clipPathUnits="userSpaceOnUse">%s</clipPath>' % (cid, shape))
        if amount <= 0:
            return "", None
        return '<g clip-path="url(#%s)">%s</g>' % (cid, svg), nb


def find_game():
    env = os.environ.get("MAKEOVER_BIN")
    if env:
        return env if os.access(env, os.X_OK) else None
    found = glob.glob(os.path.join(HERE, "..", "..", "build", "*", "makeover"))
    found = [p for p in found if os.access(p, os.X_OK)]
    return max(found, key=os.path.getmtime) if found else None


def render_with_game(symbol, frame, out, scale, assets):
    """Exit status of `makeover --render`, or None when it cannot draw this library yet."""
    game = find_game()
    if not game:
        return None
    cmd = [game, "--render", symbol, str(frame), out, "--scale", str(scale), "--assets", assets]
    try:
        res = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    except (OSError, subprocess.TimeoutExpired) as e:
        warn("%s failed (%s); using the approximation" % (game, e))
        return None
    if res.returncode == 0:
        return 0
    msg = (res.stderr or res.stdout).strip().splitlines()
    warn("%s: %s; using the approximation" % (os.path.relpath(game), msg[0] if msg else "failed"))
    return None


def main(argv):
    ap = argparse.ArgumentParser(description="Preview one frame of one library symbol.")
    ap.add_argument("symbol")
    ap.add_argument("rest", nargs="+", help="[FRAME] OUT.png")
    ap.add_argument("--assets", default=DEFAULT_ASSETS)
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--fit", action="store_true", help="crop to the symbol's art")
    ap.add_argument("--state", default="up", choices=["up", "over", "down", "hit"])
    ap.add_argument("--play", action="store_true", help="run nested clips with the parent")
    ap.add_argument("--svg", action="store_true", help="always use the approximation")
    a = ap.parse_args(argv)
    if len(a.rest) == 1:
        frame, out = 1, a.rest[0]
    elif len(a.rest) == 2:
        try:
            frame = int(a.rest[0])
        except ValueError:
            ap.error("FRAME must be a number, got %r" % a.rest[0])
        out = a.rest[1]
    else:
        ap.error("expected [FRAME] OUT.png")
    if not (a.svg or a.fit or a.play or a.state != "up" or out.endswith(".svg")):
        done = render_with_game(a.symbol, frame, out, a.scale, a.assets)
        if done is not None:
            return done
    symbols, stage = load_library(a.assets)
    if a.symbol not in symbols:
        print("preview: symbol %s is not in %s" % (a.symbol, a.assets), file=sys.stderr)
        return 2
    r = Renderer(symbols, play=a.play, state=a.state)
    body, b = r.symbol(a.symbol, frame)
    if a.fit:
        if b is None:
            b = [0, 0, 10, 10]
        pad = 6
        vx, vy, vw, vh = b[0] - pad, b[1] - pad, b[2] - b[0] + 2 * pad, b[3] - b[1] + 2 * pad
        bg = "#FFFFFF"
    else:
        vx, vy = 0, 0
        vw, vh = stage.get("width", 800), stage.get("height", 600)
        bg = stage.get("color", "#FFF4F8")
    bgc, bga = split_color(bg)
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%.2f %.2f %.2f %.2f">'
           '<defs>%s</defs><rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" fill="%s" fill-opacity="%.3f"/>%s</svg>'
           % (round(vw * a.scale), round(vh * a.scale), vx, vy, vw, vh, "".join(r.defs),
              vx, vy, vw, vh, bgc, bga, body))
    if out.endswith(".svg"):
        with open(out, "w") as f:
            f.write(svg)
        return 0
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg)
        tmp = f.name
    try:
        res = subprocess.run(["rsvg-convert", "-o", out, tmp], capture_output=True, text=True)
    except OSError as e:
        print("preview: cannot run rsvg-convert: %s" % e, file=sys.stderr)
        return 2
    finally:
        os.unlink(tmp)
    if res.returncode != 0:
        print("preview: rsvg-convert failed: %s" % res.stderr.strip(), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
