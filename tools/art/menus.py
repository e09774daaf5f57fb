#!/usr/bin/env python3
"""Root, studio intro and menu screens: writes assets/root.json and assets/menus.json.

    python3 tools/art/menus.py

root.json holds the root timeline, the studio intro and the music toggle;
menus.json the title, help and model-selection screens, the post-save dialog
and the small link clips (studio logo, "More apps" badge).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
from artlib import (APRICOT, BLUSH, LAVENDER, PINK, PLUM, ROSE, SKY, SUN, TEAL, VIOLET,  # noqa: E402
                    WHITE, alpha, circle, clip, darker, ellipse, fit_size, heart_path, item, key, layer,
                    lighter, linear, outlined, polygon, radial, rect, shape, sparkle_path, star_path, text,
                    text_width, write_symbols)
from artlib import button as button_symbol  # noqa: E402

W, H = 800, 600
# How far the backdrops reach past the stage's sides: a phone as wide as 21:9
# shows a 1400 px wide strip around the 800 px stage.
WIDE_L, WIDE_R = -300, 1100


def sparkle(cx, cy, r, color=WHITE, a=1.0):
    """The menus' twinkles are the soft, curved kind."""
    return A.sparkle(cx, cy, r, fill=alpha(color, a) if a < 1 else color, waist=0.18, curved=True)


def shadow_text(s, x, y, size, fill=WHITE, shade=None, font="bold", align="center", dy=2):
    """Text with a soft drop copy below it (outlines on glyphs look heavy at small sizes)."""
    out = []
    if shade:
        out.append(text(s, x, y + dy, size, fill=shade, font=font, align=align))
    out.append(text(s, x, y, size, fill=fill, font=font, align=align))
    return out


def backdrop(top, bottom, accent, seed=0):
    """A full-stage background: vertical gradient, soft bokeh and a few twinkles,
    drawn on past the stage's sides for wide screens."""
    out = [rect(WIDE_L, 0, WIDE_R - WIDE_L, H, fill=linear(0, 0, 0, H, (0, top), (1, bottom)))]
    rnd = _Rand(seed)
    for _ in range(9):
        r = rnd.uniform(40, 120)
        cx, cy = rnd.uniform(r, W - r), rnd.uniform(r, H - r)
        out.append(circle(cx, cy, r, fill=radial(cx, cy, r, (0, alpha(WHITE, 0.55)), (1, alpha(WHITE, 0)))))
    for _ in range(5):
        r = rnd.uniform(30, 70)
        cx, cy = rnd.uniform(r, W - r), rnd.uniform(r, H - r)
        out.append(circle(cx, cy, r, fill=alpha(accent, 0.07)))
    for _ in range(14):
        out.append(sparkle(rnd.uniform(10, W - 10), rnd.uniform(10, H - 10), rnd.uniform(4, 9),
                           WHITE, rnd.uniform(0.5, 0.9)))
    # the margins get their own bokeh and twinkles, the stage's stay as they were
    side = _Rand(seed + 101)
    for x0, x1 in ((WIDE_L, 0), (W, WIDE_R)):
        for _ in range(3):
            r = side.uniform(50, 110)
            cx, cy = side.uniform(x0 + r * 0.5, x1 - r * 0.5), side.uniform(r, H - r)
            out.append(circle(cx, cy, r, fill=radial(cx, cy, r, (0, alpha(WHITE, 0.55)), (1, alpha(WHITE, 0)))))
        for _ in range(2):
            r = side.uniform(30, 60)
            cx, cy = side.uniform(x0 + r, x1 - r), side.uniform(r, H - r)
            out.append(circle(cx, cy, r, fill=alpha(accent, 0.07)))
        for _ in range(5):
            out.append(sparkle(side.uniform(x0 + 12, x1 - 12), side.uniform(10, H - 10), side.uniform(4, 9),
                               WHITE, side.uniform(0.5, 0.9)))
    # A gentle scalloped hem along the bottom edge keeps the stage from looking flat.
    hem = "M%d %d " % (WIDE_L, H - 36)
    for i in range(WIDE_L, WIDE_R, 50):
        hem += "Q%d %d %d %d " % (i + 25, H - 58, i + 50, H - 36)
    hem += "L%d %d L%d %d Z" % (WIDE_R, H, WIDE_L, H)
    out.append(item(hem, fill=alpha(accent, 0.12)))
    return out


class _Rand:
    """A tiny deterministic generator so the art is the same on every run."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.s = (1103515245 * self.s + 12345) & 0x7FFFFFFF
        return self.s / 0x7FFFFFFF

    def uniform(self, a, b):
        return a + (b - a) * self.next()


def card(x, y, w, h, fill=WHITE, edge=ROSE, r=22, shade=0.18):
    """A rounded white card with a soft drop shadow and a tinted rim."""
    return [
        rect(x + 2, y + 6, w, h, r=r, fill=alpha(PLUM, shade)),
        rect(x, y, w, h, r=r, fill=linear(0, y, 0, y + h, (0, WHITE), (1, fill)),
             stroke=lighter(edge, 0.35), width=3),
    ]


def ribbon(cx, cy, w, h, color, label, size, fill=WHITE):
    """A banner with folded tails, the label centred on it."""
    d = darker(color, 0.12)
    x0, x1, y0, y1 = cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2
    tail = h * 0.55
    out = [
        item(polygon([(x0 - tail * 1.4, y0 + 8), (x0 + 14, y0 + 8), (x0 + 14, y1 + 8),
                      (x0 - tail * 1.4, y1 + 8), (x0 - tail * 0.7, (y0 + y1) / 2 + 8)]),
             fill=d, stroke=darker(color, 0.35), width=2),
        item(polygon([(x1 + tail * 1.4, y0 + 8), (x1 - 14, y0 + 8), (x1 - 14, y1 + 8),
                      (x1 + tail * 1.4, y1 + 8), (x1 + tail * 0.7, (y0 + y1) / 2 + 8)]),
             fill=d, stroke=darker(color, 0.35), width=2),
        rect(x0, y0, w, h, r=8, fill=linear(0, y0, 0, y1, (0, lighter(color, 0.25)), (1, color)),
             stroke=darker(color), width=3),
    ]
    out += shadow_text(label, cx, cy + size * 0.36, size, fill=fill, shade=darker(color, 0.3))
    return out


# ---- buttons ----------------------------------------------------------------

def pill_art(w, h, color, label, size, icon=None, press=0.0, shade=0.0, light=0.0):
    """Pill button art centred on the origin. press moves it down, shade/light tint it."""
    base = color
    if light:
        base = lighter(base, light)
    if shade:
        base = darker(base, shade)
    r = h / 2
    y = -h / 2 + press
    out = [rect(-w / 2, -h / 2 + 5, w, h, r=r, fill=alpha(darker(color, 0.4), 0.45 if not press else 0.3))]
    out.append(rect(-w / 2, y, w, h, r=r, fill=linear(0, y, 0, y + h, (0, lighter(base, 0.3)), (1, base)),
                    stroke=darker(color), width=3))
    # gloss along the top
    out.append(rect(-w / 2 + r * 0.55, y + 5, w - r * 1.1, h * 0.32, r=h * 0.16, fill=alpha(WHITE, 0.35)))
    label_w = w - h * 0.8
    icon_w = 0
    if icon:
        icon_w = h * 0.55
        label_w -= icon_w + 8
    s = fit_size(label, size, label_w)
    tw = text_width(label, s)
    total = tw + (icon_w + 8 if icon else 0)
    x0 = -total / 2
    if icon:
        out += icon(x0 + icon_w / 2, press, icon_w, darker(color, 0.3))
        x0 += icon_w + 8
    out += shadow_text(label, x0 + tw / 2, press + s * 0.36, s, fill=WHITE, shade=darker(color, 0.3))
    return out


def pill_button(w, h, color, label, size, icon=None):
    return button_symbol(
        {"items": pill_art(w, h, color, label, size, icon)},
        over={"items": pill_art(w, h, color, label, size, icon, light=0.18)},
        down={"items": pill_art(w, h, color, label, size, icon, press=2, shade=0.12)},
        hit={"items": [rect(-w / 2, -h / 2, w, h + 5, r=h / 2, fill=alpha(WHITE, 0.01))]},
    )


def icon_play(cx, cy, s, shade):
    return [item(polygon([(cx - s * 0.32, cy - s * 0.42), (cx + s * 0.45, cy), (cx - s * 0.32, cy + s * 0.42)]),
                 fill=WHITE, stroke=WHITE, width=4)]


def icon_question(cx, cy, s, shade):
    return [circle(cx, cy, s * 0.48, fill=WHITE),
            text("?", cx, cy + s * 0.3, s * 0.8, fill=VIOLET)]


def icon_grid(cx, cy, s, shade):
    out = []
    c = s * 0.36
    for i in range(2):
        for j in range(2):
            out.append(rect(cx - c * 1.1 + i * c * 1.2, cy - c * 1.1 + j * c * 1.2, c, c, r=c * 0.3, fill=WHITE))
    return out


def icon_arrow_right(cx, cy, s, shade):
    return [item("M%.1f %.1f L%.1f %.1f M%.1f %.1f L%.1f %.1f L%.1f %.1f" % (
        cx - s * 0.4, cy, cx + s * 0.35, cy, cx + s * 0.05, cy - s * 0.32, cx + s * 0.38, cy,
        cx + s * 0.05, cy + s * 0.32), stroke=WHITE, width=s * 0.17)]


# ---- studio logo ----------------------------------------------------------

PETAL_COLORS = [lighter(ROSE, 0.25), lighter(APRICOT, 0.2), lighter(SUN, 0.1), lighter(TEAL, 0.3),
                lighter(VIOLET, 0.35)]
HEART_CELLS = [".XX.XX.", "XXXXXXX", "XXXXXXX", ".XXXXX.", "..XXX..", "...X..."]


def petal_items(length, width, color):
    """A petal pointing up from the origin."""
    d = ("M0 0 C{0:.1f} {1:.1f} {2:.1f} {3:.1f} 0 {3:.1f} C{4:.1f} {3:.1f} {5:.1f} {1:.1f} 0 0 Z").format(
        -width, -length * 0.38, -width * 0.55, -length, width * 0.55, width)
    return [item(d, fill=linear(0, 0, 0, -length, (0, lighter(color, 0.55)), (1, color)),
                 stroke=darker(color, 0.3), width=max(1.5, length / 40)),
            item("M0 %.1f Q%.1f %.1f 0 %.1f" % (-length * 0.2, width * 0.12, -length * 0.55, -length * 0.82),
                 stroke=alpha(WHITE, 0.7), width=max(1, length / 45))]


def pixel_heart_items(cell, gap=None):
    """Our pixel heart, centred on the origin: one outline around all cells, then the cells."""
    cols, rows = len(HEART_CELLS[0]), len(HEART_CELLS)
    x0, y0 = -cols * cell / 2, -rows * cell / 2 + cell * 0.2
    gap = cell * 0.1 if gap is None else gap
    ow = max(1.2, cell * 0.16)
    cells = [(i, j) for j, row in enumerate(HEART_CELLS) for i, ch in enumerate(row) if ch == "X"]
    out = []
    for i, j in cells:
        out.append(rect(x0 + i * cell - ow, y0 + j * cell - ow, cell + 2 * ow, cell + 2 * ow, r=ow,
                        fill=darker(ROSE, 0.3)))
    for i, j in cells:
        out.append(rect(x0 + i * cell - 0.3, y0 + j * cell - 0.3, cell + 0.6, cell + 0.6, fill=darker(ROSE, 0.1)))
    for i, j in cells:
        shine = (i, j) in ((1, 1), (2, 1), (1, 2))
        deep = j >= 3 and (i + j) % 2 == 0 or i == 6 or (i, j) == (3, 5)
        fill = lighter(ROSE, 0.65) if shine else (darker(ROSE, 0.08) if deep else ROSE)
        out.append(rect(x0 + i * cell + gap / 2, y0 + j * cell + gap / 2, cell - gap, cell - gap,
                        r=cell * 0.16, fill=fill))
    return out


def flower_items(cx, cy, petal_len, cell, gap=None):
    out = []
    for i, c in enumerate(PETAL_COLORS):
        a = math.radians(i * 72)
        # petals as rotated paths: rotate the petal outline about the flower centre
        for it in petal_items(petal_len, petal_len * 0.5, c):
            out.append(dict(it, d=_rotate_path(it["d"], a, cx, cy)))
    out.append(circle(cx, cy, petal_len * 0.42, fill=WHITE))
    for it in pixel_heart_items(cell, gap):
        x, y, w_, h_ = it["rect"]
        out.append(dict(it, rect=[x + cx, y + cy, w_, h_]))
    return out


def _rotate_path(d, a, cx, cy):
    """Rotates and moves a path made of absolute M/C/Q/L commands and number pairs."""
    toks = d.replace(",", " ").split()
    out, nums = [], []
    c, s = math.cos(a), math.sin(a)

    def flush():
        for k in range(0, len(nums), 2):
            x, y = nums[k], nums[k + 1]
            out.append("%.2f %.2f" % (cx + x * c - y * s, cy + x * s + y * c))
        nums.clear()

    for t in toks:
        if t[0].isalpha():
            flush()
            out.append(t[0])
            if len(t) > 1:
                nums.append(float(t[1:]))
        else:
            nums.append(float(t))
    flush()
    return " ".join(out)


def small_logo_items(cx=0.0, cy=0.0):
    """The small studio logo (~112x48) centred on (cx, cy): a tiny flower, "Petal Pixel"."""
    out = [rect(cx - 56, cy - 24, 112, 48, r=14, fill=linear(0, cy - 24, 0, cy + 24, (0, WHITE), (1, PINK)),
                stroke=lighter(ROSE, 0.2), width=2.5)]
    out += flower_items(cx - 31, cy + 1, 18, 2.9, gap=0)
    out.append(text("Petal", cx + 16, cy - 2, 15, fill=ROSE))
    out.append(text("Pixel", cx + 16, cy + 15, 15, fill=VIOLET))
    return out


# ---- root file --------------------------------------------------------------

def intro_symbols():
    syms = {}
    cx, cy = 400, 240
    syms["IntroBackdrop"] = shape(
        rect(WIDE_L, 0, WIDE_R - WIDE_L, H, fill=radial(400, 260, 560, (0, WHITE), (0.45, BLUSH),
                                                         (1, lighter(LAVENDER, 0.1)))),
        *[circle(x, y, r, fill=radial(x, y, r, (0, alpha(c, 0.22)), (1, alpha(c, 0))))
          for x, y, r, c in ((150, 150, 150, ROSE), (630, 170, 170, VIOLET), (170, 430, 170, TEAL),
                             (640, 440, 160, APRICOT), (-150, 200, 160, VIOLET), (-160, 470, 150, APRICOT),
                             (950, 180, 160, TEAL), (960, 460, 150, ROSE))])
    for i, c in enumerate(PETAL_COLORS):
        syms["IntroPetal%d" % (i + 1)] = shape(*petal_items(118, 62, c))
    syms["IntroHeart"] = shape(circle(0, 0, 66, fill=radial(0, 0, 66, (0, WHITE), (0.7, alpha(WHITE, 0.9)), (1, alpha(WHITE, 0)))),
                               *pixel_heart_items(17))
    ring = []
    for k in range(20):
        a = math.radians(k * 18)
        r = 165
        x, y = r * math.cos(a), r * math.sin(a)
        ring.append(circle(x, y, 5 if k % 2 else 3.5, fill=alpha(PETAL_COLORS[k % 5], 0.9)))
    syms["IntroRing"] = shape(*ring)
    syms["IntroName"] = shape(*shadow_text("Petal Pixel", 0, 0, 62, fill=PLUM, shade=alpha(ROSE, 0.35), dy=4))
    syms["IntroStudio"] = shape(
        rect(-118, -24, 236, 40, r=20, fill=linear(-118, 0, 118, 0, (0, ROSE), (1, VIOLET))),
        text("S T U D I O", 0, 4, 22, fill=WHITE))
    syms["IntroTagline"] = shape(text("games made with a sprinkle of love", 0, 0, 18, fill=alpha(PLUM, 0.75),
                                      font="regular"))
    syms["IntroTwinkle"] = shape(item(sparkle_path(0, 0, 22, 0.18, curved=True), fill=SUN, stroke=darker(SUN, 0.25), width=2),
                                 circle(0, 0, 4, fill=WHITE))

    out_a, out_b = 300, 335  # everything fades out over these frames
    layers = [layer("backdrop", key(1, "IntroBackdrop"))]
    layers.append(layer("ring",
                        key(52, "IntroRing", x=cx, y=cy, sx=0.5, sy=0.5, alpha=0, rot=-30, tween=True),
                        key(80, sx=1, sy=1, alpha=1, rot=0, tween=True),
                        key(out_a, rot=40, tween=True), key(out_b, alpha=0, sx=1.15, sy=1.15, rot=46)))
    for i in range(5):
        f0 = 8 + 7 * i
        layers.append(layer("petal%d" % (i + 1),
                            key(f0, "IntroPetal%d" % (i + 1), x=cx, y=cy, rot=i * 72 - 50, sx=0.05, sy=0.05,
                                alpha=0, tween=True),
                            key(f0 + 24, rot=i * 72 + 6, sx=1.08, sy=1.08, alpha=1, tween=True),
                            key(f0 + 32, rot=i * 72, sx=1, sy=1),
                            key(out_a, tween=True),
                            key(out_b, rot=i * 72 + 20, sx=0.8, sy=0.8, alpha=0)))
    # The heart's tiles overlap their outline and grout, and alpha applies to each
    # drawn item on its own, so a see-through heart shows dark dots where they
    # overlap: it pops in by scale alone and fades out under the backdrop, which
    # fades over the whole picture at once.
    layers.append(layer("heart",
                        key(58, "IntroHeart", x=cx, y=cy, sx=0, sy=0, tween=True),
                        key(70, sx=1.35, sy=1.35, tween=True),
                        key(77, sx=0.9, sy=0.9, tween=True),
                        key(83, sx=1, sy=1),
                        key(170, tween=True), key(177, sx=1.14, sy=1.14, tween=True),
                        key(185, sx=1, sy=1),
                        key(235, tween=True), key(242, sx=1.14, sy=1.14, tween=True),
                        key(250, sx=1, sy=1),
                        key(out_a, tween=True), key(out_b, sx=1.3, sy=1.3)))
    layers.append(layer("name",
                        key(92, "IntroName", x=cx - 60, y=468, alpha=0, tween=True),
                        key(122, x=cx, alpha=1),
                        key(out_a, tween=True), key(out_b, y=460, alpha=0)))
    layers.append(layer("studio",
                        key(118, "IntroStudio", x=cx + 60, y=516, alpha=0, tween=True),
                        key(146, x=cx, alpha=1),
                        key(out_a, tween=True), key(out_b, y=508, alpha=0)))
    layers.append(layer("tagline",
                        key(150, "IntroTagline", x=cx, y=575, alpha=0, tween=True),
                        key(178, y=566, alpha=1),
                        key(out_a - 10, tween=True), key(out_b - 10, alpha=0)))
    for n, (x, y, f0) in enumerate(((250, 130, 84), (560, 110, 96), (585, 330, 108), (215, 350, 120),
                                    (640, 445, 190), (160, 440, 205))):
        layers.append(layer("twinkle%d" % (n + 1),
                            key(f0, "IntroTwinkle", x=x, y=y, sx=0, sy=0, rot=0, tween=True),
                            key(f0 + 10, sx=1, sy=1, rot=45, tween=True),
                            key(f0 + 24, sx=0.55, sy=0.55, rot=90, alpha=0.8, tween=True),
                            key(f0 + 60, sx=0.9, sy=0.9, rot=135, alpha=1, tween=True),
                            key(out_a, sx=0.7, sy=0.7, rot=220, tween=True),
                            key(out_b, sx=0, sy=0, rot=260, alpha=0)))
    layers.append(layer("fade", key(1, empty=True), key(out_a, "IntroBackdrop", alpha=0, tween=True),
                        key(out_b, alpha=1)))
    syms["Intro_2"] = clip(360, *layers, cls="Intro_2")
    return syms


def music_toggle_items(on):
    col = ROSE if on else "#A99AA4"
    out = [circle(0, 3, 25, fill=alpha(darker(col, 0.4), 0.35)),
           circle(0, 0, 25, fill=radial(-6, -8, 34, (0, WHITE), (1, lighter(col, 0.55))),
                  stroke=darker(col, 0.2), width=3)]
    note = col if on else "#8E8089"
    # two beamed eighth notes
    out.append(item("M-7 9 L-7 -10 L9 -14 L9 5", stroke=darker(note, 0.15), width=3.5, cap="round", join="round"))
    out.append(item("M-7 -10 L9 -14 L9 -8 L-7 -4 Z", fill=darker(note, 0.15)))
    out.append(ellipse(-11, 9, 5.5, 4.5, fill=note, stroke=darker(note, 0.3), width=1.5))
    out.append(ellipse(5, 5, 5.5, 4.5, fill=note, stroke=darker(note, 0.3), width=1.5))
    if on:
        out.append(sparkle(14, -15, 5, SUN))
    else:
        out.append(item("M-15 -15 L15 15", stroke=WHITE, width=8))
        out.append(item("M-15 -15 L15 15", stroke="#E0475F", width=4.5))
    return out


def root_symbols():
    syms = intro_symbols()
    syms["Container"] = clip(1)
    # The toggle holds still on the look it shows; only its handler moves it.
    syms["mc_sond"] = clip(2, layer("look", key(1, items=music_toggle_items(True)),
                                    key(2, items=music_toggle_items(False))))
    syms["mc_sond"]["stopOn"] = [1, 2]
    syms["Main"] = clip(
        3,
        layer("intro", key(1, "Intro_2", name="intro_2"), key(2, empty=True)),
        layer("screens", key(1, empty=True), key(3, "Container", name="container")),
        layer("music", key(1, empty=True), key(3, "mc_sond", name="songs_btn", x=32, y=30)),
        cls="Main")
    return syms


# ---- menus file -------------------------------------------------------------

MIRROR = (205, 368)
MIRROR_PORTRAIT_SCALE = 0.4


def ellipse_path(cx, cy, rx, ry):
    return "M%.1f %.1f A%.1f %.1f 0 1 0 %.1f %.1f A%.1f %.1f 0 1 0 %.1f %.1f Z" % (
        cx - rx, cy, rx, ry, cx + rx, cy, rx, ry, cx - rx, cy)


def mirror_back():
    """The table, the stand and the glass of the vanity mirror; a model's portrait goes over the glass."""
    out = []
    mx, my = MIRROR
    # table top
    out.append(rect(40, 505, 330, 26, r=13, fill=linear(0, 505, 0, 531, (0, lighter(APRICOT, 0.55)),
                                                          (1, lighter(APRICOT, 0.2))),
                    stroke=darker(APRICOT, 0.2), width=3))
    # mirror stand
    out.append(outlined("M%d 470 L%d 505 L%d 505 L%d 470 Z" % (mx - 16, mx - 36, mx + 36, mx + 16),
                        linear(0, 470, 0, 505, (0, lighter(VIOLET, 0.5)), (1, lighter(VIOLET, 0.2)))))
    out.append(ellipse(mx, my, 90, 104, fill=linear(mx - 90, my - 104, mx + 90, my + 104,
                                                    (0, "#F4FBFF"), (0.55, lighter(SKY, 0.1)),
                                                    (1, "#CFE6FA"))))
    return out


def mirror_front():
    """The mirror's frame ring (it hides whatever of the portrait lies off the glass), shine, bulbs,
    and the things on the table."""
    out = []
    mx, my = MIRROR
    out.append(item(ellipse_path(mx, my, 112, 126) + " " + ellipse_path(mx, my, 90, 104), rule="evenodd",
                    fill=linear(0, my - 126, 0, my + 126, (0, lighter(VIOLET, 0.45)), (1, lighter(VIOLET, 0.1)))))
    out.append(ellipse(mx, my, 112, 126, stroke=darker(VIOLET, 0.2), width=4))
    out.append(ellipse(mx, my, 90, 104, fill=alpha(SKY, 0.12), stroke=darker(SKY, 0.35), width=3))
    out.append(item("M%d %d Q%d %d %d %d" % (mx - 58, my - 30, mx - 52, my - 78, mx - 14, my - 92),
                    stroke=alpha(WHITE, 0.9), width=9))
    out.append(item("M%d %d L%d %d" % (mx - 62, my - 5, mx - 61, my + 8), stroke=alpha(WHITE, 0.9), width=9))
    out.append(sparkle(mx + 58, my + 58, 14, WHITE))
    out.append(sparkle(mx + 64, my - 60, 9, WHITE, 0.9))
    # bulbs around the frame
    for k in range(10):
        a = math.radians(-90 + k * 36)
        bx, by = mx + 112 * math.cos(a), my + 126 * math.sin(a)
        out.append(circle(bx, by, 13, fill=alpha(SUN, 0.3)))
        out.append(circle(bx, by, 8, fill=radial(bx - 2, by - 2, 9, (0, WHITE), (1, SUN)),
                          stroke=darker(SUN, 0.3), width=2))
    # brush cup with brushes
    out.append(outlined("M300 420 L308 506 L352 506 L360 420 Z",
                        linear(0, 420, 0, 506, (0, lighter(TEAL, 0.45)), (1, lighter(TEAL, 0.1)))))
    for (x0, y0, x1, y1, tip) in ((312, 424, 296, 330, ROSE), (330, 424, 334, 318, APRICOT),
                                  (348, 424, 372, 336, VIOLET)):
        out.append(item("M%d %d L%d %d" % (x0, y0, x1, y1), stroke=darker("#C9A27E", 0.3), width=13))
        out.append(item("M%d %d L%d %d" % (x0, y0, x1, y1), stroke="#E7C39C", width=8))
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy)
        ux, uy = dx / L, dy / L
        out.append(item("M%.1f %.1f L%.1f %.1f" % (x1 - ux * 6, y1 - uy * 6, x1 + ux * 4, y1 + uy * 4),
                        stroke="#C9CCD6", width=14, cap="butt"))
        out.append(item("M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (
            x1 + ux * 3 - uy * 9, y1 + uy * 3 + ux * 9,
            x1 + ux * 40, y1 + uy * 40,
            x1 + ux * 3 + uy * 9, y1 + uy * 3 - ux * 9,
            x1 + ux * 6, y1 + uy * 6,
            x1 + ux * 3 - uy * 9, y1 + uy * 3 + ux * 9), fill=tip, stroke=darker(tip), width=2))
    # lipstick
    out.append(outlined("M72 470 L72 448 Q72 432 86 424 L96 418 L96 470 Z", ROSE, width=2.5))
    out.append(outlined("M66 468 L102 468 L102 506 L66 506 Z",
                        linear(66, 0, 102, 0, (0, "#E9D8F0"), (1, "#B9A2C8")), width=2.5))
    out.append(rect(68, 480, 32, 6, fill=alpha(WHITE, 0.5)))
    # compact
    out.append(ellipse(130, 500, 30, 10, fill=lighter(ROSE, 0.45), stroke=darker(ROSE, 0.1), width=2.5))
    out.append(ellipse(130, 496, 24, 6, fill=lighter(APRICOT, 0.35), stroke=darker(APRICOT, 0.2), width=1.5))
    return out


def title_items():
    """The big "Glow Up Makeover" title, centred on the top of the title screen."""
    out = []
    s = 92
    label = "Glow Up"
    tw = text_width(label, s)
    cx, base = 400, 132
    out.append(text(label, cx, base + 6, s, fill=darker(ROSE, 0.45)))
    out.append(text(label, cx, base, s, fill=linear(0, base - s * 0.75, 0, base, (0, "#FF8FB0"), (1, ROSE))))
    out.append(item("M%.0f %.0f Q%.0f %.0f %.0f %.0f" % (cx - tw / 2 + 12, base - 56, cx - tw / 2 + 24,
                                                         base - 70, cx - tw / 2 + 46, base - 70),
                    stroke=alpha(WHITE, 0.7), width=5))
    out.append(sparkle(cx + tw / 2 + 14, base - 66, 20, SUN))
    out.append(sparkle(cx + tw / 2 - 6, base - 86, 9, SUN))
    out.append(sparkle(cx - tw / 2 - 16, base - 20, 12, lighter(VIOLET, 0.3)))
    out += ribbon(cx, base + 46, 290, 52, VIOLET, "Makeover", 36)
    return out


SPLASH_FRAMES = 90
TWINKLE_FRAMES = 48


def twinkle_symbols():
    """Three looping twinkles, out of step with each other, that play by themselves."""
    syms = {"TwinkleStar": shape(item(sparkle_path(0, 0, 14, 0.18, curved=True), fill=SUN, stroke=darker(SUN, 0.15), width=1.5),
                                 circle(0, 0, 3, fill=WHITE))}
    for name, peak in (("A", 10), ("B", 26), ("C", 40)):
        keys = [key(1, "TwinkleStar", sx=0.25, sy=0.25, alpha=0.4, rot=0)]
        keys.append(key(max(2, peak - 8), tween=True))
        keys.append(key(peak, sx=1, sy=1, alpha=1, rot=45, tween=True))
        keys.append(key(min(TWINKLE_FRAMES, peak + 8), sx=0.25, sy=0.25, alpha=0.4, rot=90))
        syms["Twinkle" + name] = clip(TWINKLE_FRAMES, layer("star", *keys))
    return syms


def twinkle_layers(spots):
    """A layer per twinkle: (x, y, variant, scale) each."""
    return [layer("twinkle%d" % (i + 1), key(1, "Twinkle" + v, x=x, y=y, sx=sc, sy=sc))
            for i, (x, y, v, sc) in enumerate(spots)]


def splash_symbols():
    syms = {}
    syms["SplashBackground"] = shape(*backdrop("#FFE3EE", "#F3E9FF", ROSE, seed=3))
    syms["SplashMirrorBack"] = shape(*mirror_back())
    syms["SplashArt"] = shape(*mirror_front(), *title_items())
    syms["PlayButton"] = pill_button(230, 84, ROSE, "Play", 46, icon=icon_play)
    syms["HowToPlayButton"] = pill_button(230, 62, VIOLET, "How to play", 28, icon=icon_question)
    syms["MoreGamesButton"] = pill_button(200, 54, TEAL, "More games", 24, icon=icon_grid)
    syms["PrivacyPolicyLink"] = clip(1, layer("link", key(1, items=[
        rect(-80, -24, 160, 48, r=12, fill=alpha(WHITE, 0.01)),
        text("Privacy policy", 0, 5, 16, fill=darker(VIOLET, 0.1), font="bold"),
        item("M%.1f 10 L%.1f 10" % (-text_width("Privacy policy", 16) / 2, text_width("Privacy policy", 16) / 2),
             stroke=alpha(VIOLET, 0.6), width=1.5)])))
    syms.update(twinkle_symbols())
    syms["SplashScreen"] = clip(
        SPLASH_FRAMES,
        layer("background", key(1, "SplashBackground")),
        layer("mirror", key(1, "SplashMirrorBack")),
        # our first model smiles out of the mirror
        layer("reflection", key(1, "ModelPortrait1", x=MIRROR[0] - 300 * MIRROR_PORTRAIT_SCALE,
                                y=MIRROR[1] + 4 - 300 * MIRROR_PORTRAIT_SCALE,
                                sx=MIRROR_PORTRAIT_SCALE, sy=MIRROR_PORTRAIT_SCALE)),
        layer("art", key(1, "SplashArt")),
        *twinkle_layers([(108, 60, "A", 1.0), (690, 150, "B", 0.8), (440, 262, "C", 0.7),
                         (330, 245, "A", 0.6), (48, 330, "B", 0.7), (760, 420, "C", 0.9)]),
        # the title screen plays freely: a gentle pulse invites the first tap
        layer("play", key(1, "PlayButton", name="playBtn", x=585, y=300, tween=True),
              key(SPLASH_FRAMES // 2, sx=1.06, sy=1.06, tween=True), key(SPLASH_FRAMES, sx=1, sy=1)),
        layer("help", key(1, "HowToPlayButton", name="help_btn", x=585, y=392)),
        layer("more", key(1, "MoreGamesButton", name="Morebtn", x=585, y=468)),
        layer("privacy", key(1, "PrivacyPolicyLink", name="privacy_policy", x=585, y=560)),
        layer("logo", key(1, "Your_Logo_smllcopy", name="studioLogo", x=730, y=560)),
        cls="SplashScreen")
    return syms


# help screen pictures: each drawn around the centre of its card's picture area

def hand_items(x, y, s=1.0):
    """A pointing hand whose fingertip is at (x, y)."""
    skin, edge = "#FFD9C2", "#D9987A"
    def P(px, py):
        return "%.1f %.1f" % (x + px * s, y + py * s)
    palm = ("M%s Q%s %s Q%s %s L%s Q%s %s L%s Z" % (P(-8, 26), P(-22, 30), P(-20, 50), P(-16, 72), P(4, 74),
                                                  P(20, 70), P(30, 56), P(30, 36), P(8, 26)))
    return [
        item(palm, fill=skin, stroke=edge, width=2.5),
        rect(x - 7 * s, y - 2 * s, 14 * s, 40 * s, r=7 * s, fill=skin, stroke=edge, width=2.5),
        item("M%s Q%s %s" % (P(8, 42), P(16, 40), P(24, 44)), stroke=edge, width=2),
        item("M%s Q%s %s" % (P(10, 54), P(18, 52), P(26, 56)), stroke=edge, width=2),
        rect(x - 4 * s, y + 1 * s, 8 * s, 7 * s, r=3 * s, fill=alpha(WHITE, 0.6))]


def bubble(cx, cy, r, color):
    return [circle(cx, cy, r, fill=radial(cx - r * 0.35, cy - r * 0.35, r * 1.3, (0, WHITE),
                                          (0.5, alpha(lighter(color, 0.5), 0.8)), (1, alpha(color, 0.85))),
                   stroke=darker(color, 0.2), width=2.5),
            ellipse(cx - r * 0.35, cy - r * 0.4, r * 0.28, r * 0.18, fill=alpha(WHITE, 0.9))]


def brush_items(tx, ty, length, handle, tip):
    """A make-up brush whose bristle tip touches (tx, ty), the handle up-right."""
    ux, uy = math.cos(math.radians(-45)), math.sin(math.radians(-45))
    nx, ny = -uy, ux

    def P(a, b):
        return "%.1f %.1f" % (tx + ux * a + nx * b, ty + uy * a + ny * b)
    return [
        item("M%s L%s" % (P(26, 0), P(26 + length, 0)), stroke=darker(handle, 0.25), width=12),
        item("M%s L%s" % (P(26, 0), P(26 + length, 0)), stroke=lighter(handle, 0.3), width=7),
        item("M%s L%s" % (P(20, 0), P(30, 0)), stroke="#C9CCD6", width=15, cap="butt"),
        item("M%s L%s" % (P(20, -7.5), P(30, -7.5)), stroke="#9EA3B3", width=1.5),
        item("M%s Q%s %s Q%s %s Q%s %s Z" % (P(0, 0), P(8, -10), P(21, -8), P(24, 0), P(21, 8), P(8, 10), P(0, 0)),
             fill=tip, stroke=darker(tip), width=2),
    ]


# Which model's head each help picture shows, its centre about the picture's centre, and its scale.
HELP_HEADS = {2: (2, -14, 0, 0.34), 4: (4, 0, -10, 0.18)}
HEAD_CENTRE = (300, 290)  # the middle of a model's bust (hair top to the cut at y 500) in her own coordinates


def help_head_layers(cxs, cy):
    """The models' heads in the help pictures, drawn by the game's own portraits."""
    out = []
    for pic, (n, dx, dy, s) in sorted(HELP_HEADS.items()):
        x, y = cxs[pic - 1] + dx - HEAD_CENTRE[0] * s, cy + dy - HEAD_CENTRE[1] * s
        out.append(layer("head%d" % pic, key(1, "ModelBust%d" % n, x=x, y=y, sx=s, sy=s)))
    return out


def help_picture(n, cx, cy):
    out = []
    if n == 1:  # tap the bubbles
        out += bubble(cx - 36, cy - 30, 24, TEAL)
        out += bubble(cx + 40, cy - 44, 18, VIOLET)
        out += bubble(cx + 4, cy + 10, 30, ROSE)
    elif n == 2:  # brush the make-up on
        out.append(sparkle(cx + 52, cy + 52, 10, SUN))
        out.append(sparkle(cx - 58, cy - 48, 8, SUN))
    elif n == 3:  # stickers
        out.append(rect(cx - 62, cy - 56, 124, 112, r=16, fill=lighter(LAVENDER, 0.3),
                        stroke=lighter(VIOLET, 0.4), width=2.5))
        out.append(item(star_path(cx - 30, cy - 22, 20, 9), fill=SUN, stroke=darker(SUN), width=2.5))
        out.append(item(heart_path(cx + 28, cy - 24, 14), fill=ROSE, stroke=darker(ROSE), width=2.5))
        # bow
        out.append(item("M%.1f %.1f L%.1f %.1f L%.1f %.1f Z M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (
            cx - 4, cy + 26, cx - 30, cy + 12, cx - 30, cy + 40, cx + 4, cy + 26, cx + 30, cy + 12, cx + 30, cy + 40),
            fill=lighter(VIOLET, 0.25), stroke=darker(VIOLET), width=2.5))
        out.append(circle(cx, cy + 26, 7, fill=VIOLET, stroke=darker(VIOLET), width=2))
        out.append(item("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx + 36, cy + 6, cx + 60, cy - 8, cx + 54, cy - 40),
                        stroke=alpha(PLUM, 0.35), width=3))
    else:  # save the picture
        out.append(rect(cx - 46, cy - 58, 92, 96, r=10, fill=lighter(APRICOT, 0.45),
                        stroke=darker(APRICOT, 0.2), width=3))
        out.append(rect(cx - 36, cy - 48, 72, 76, r=6, fill=lighter(SKY, 0.2), stroke=darker(SKY, 0.3), width=2))
        out.append(sparkle(cx - 50, cy + 44, 10, SUN))
    return out


HELP_FRAMES = 60
HELP_STEPS = [("Tap", "the bubbles", ROSE), ("Brush", "on make-up", VIOLET),
              ("Decorate", "with stickers", APRICOT), ("Save", "your picture", TEAL)]


def help_symbols():
    syms = {}
    syms["HelpBackground"] = shape(*backdrop("#E6F2FF", "#F4EDFF", VIOLET, seed=7))
    art = []
    art += shadow_text("How to play", 400, 74, 52, fill=VIOLET, shade=alpha(darker(VIOLET, 0.4), 0.35), dy=4)
    art.append(sparkle(248, 46, 14, SUN))
    art.append(sparkle(552, 40, 10, ROSE))
    cw, ch, gap = 176, 280, 14
    x0 = (W - (4 * cw + 3 * gap)) / 2
    for i, (big, small, col) in enumerate(HELP_STEPS):
        x = x0 + i * (cw + gap)
        y = 120
        art += card(x, y, cw, ch, fill=lighter(col, 0.85), edge=col)
        art.append(circle(x + 30, y + 30, 20, fill=linear(0, y + 10, 0, y + 50, (0, lighter(col, 0.3)), (1, col)),
                          stroke=darker(col), width=2.5))
        art.append(text(str(i + 1), x + 30, y + 39, 24, fill=WHITE))
        art += help_picture(i + 1, x + cw / 2, y + 122)
        art.append(text(big, x + cw / 2, y + 230, fit_size(big, 28, cw - 20), fill=darker(col, 0.25)))
        art.append(text(small, x + cw / 2, y + 258, fit_size(small, 18, cw - 16, "bold"), fill=PLUM))
        if i < 3:
            ax, ay = x + cw + gap / 2, y + ch / 2
            art.append(circle(ax, ay, 11, fill=WHITE, stroke=lighter(VIOLET, 0.3), width=2))
            art.append(item("M%.1f %.1f L%.1f %.1f L%.1f %.1f" % (ax - 3, ay - 6, ax + 3, ay, ax - 3, ay + 6),
                            stroke=VIOLET, width=3))
    syms["HelpArt"] = shape(*art)
    syms["LetsGoButton"] = pill_button(250, 76, ROSE, "Let's go!", 38, icon=icon_arrow_right)

    # The moving parts of the pictures loop with the screen's own timeline
    # (the help screen plays freely; named elements span every frame, so they stay put).
    syms["HelpHand"] = shape(*hand_items(0, 0, 0.72))
    rays = []
    for a in range(0, 360, 45):
        c, s_ = math.cos(math.radians(a)), math.sin(math.radians(a))
        rays.append(item("M%.1f %.1f L%.1f %.1f" % (c * 38, s_ * 38, c * 50, s_ * 50), stroke=SUN, width=4))
    syms["HelpTapRays"] = shape(*rays)
    syms["HelpBrush"] = shape(*brush_items(0, 0, 62, VIOLET, ROSE))
    syms["HelpSaveBadge"] = shape(
        circle(0, 0, 22, fill=linear(0, -22, 0, 22, (0, lighter(TEAL, 0.3)), (1, TEAL)), stroke=darker(TEAL), width=3),
        item("M0 -12 L0 10 M-9 1 L0 10 L9 1", stroke=WHITE, width=4.5))
    cxs = [x0 + i * (cw + gap) + cw / 2 for i in range(4)]
    cy = 120 + 122
    F = HELP_FRAMES
    movers = [
        layer("tapRays",
              key(1, "HelpTapRays", x=cxs[0] + 4, y=cy + 10, sx=0.7, sy=0.7, alpha=0),
              key(12, sx=0.8, sy=0.8, alpha=1, tween=True), key(26, sx=1.2, sy=1.2, alpha=0),
              key(42, sx=0.8, sy=0.8, alpha=1, tween=True), key(56, sx=1.2, sy=1.2, alpha=0)),
        layer("tapHand",
              key(1, "HelpHand", x=cxs[0] + 12, y=cy + 32, tween=True), key(10, y=cy + 20, tween=True),
              key(16, y=cy + 32, tween=True), key(40, y=cy + 20, tween=True), key(46, y=cy + 32)),
        layer("brush",
              key(1, "HelpBrush", x=cxs[1] + 6, y=cy + 22, rot=0, tween=True),
              key(F // 2, x=cxs[1] + 20, y=cy + 30, rot=-8, tween=True),
              key(F, x=cxs[1] + 6, y=cy + 22, rot=0)),
        layer("stickerHand",
              key(1, "HelpHand", x=cxs[2] + 40, y=cy + 14, tween=True),
              key(F // 2, x=cxs[2] + 30, y=cy + 2, tween=True),
              key(F, x=cxs[2] + 40, y=cy + 14)),
        layer("saveBadge",
              key(1, "HelpSaveBadge", x=cxs[3] + 38, y=cy + 42, tween=True),
              key(F // 2, y=cy + 36, tween=True), key(F, y=cy + 42)),
    ]
    syms["HelpScreen"] = clip(
        F,
        layer("background", key(1, "HelpBackground")),
        layer("art", key(1, "HelpArt")),
        *help_head_layers(cxs, cy),
        *movers,
        layer("go", key(1, "LetsGoButton", name="help_btn", x=400, y=482)),
        layer("more", key(1, "btn_more", name="moreApps", x=690, y=548)),
        cls="HelpScreen")
    return syms


MODELS = [("Mia", ROSE), ("Zoe", VIOLET), ("Aisha", TEAL), ("Nia", APRICOT)]
PORTRAIT_SCALE = 0.43


def rrect_path(x, y, w, h, r):
    """A rounded rectangle as path data (for rings cut with the even-odd rule)."""
    return ("M%.1f %.1f L%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f L%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f "
            "L%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f L%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f Z") % (
        x + r, y, x + w - r, y, r, r, x + w, y + r, x + w, y + h - r, r, r, x + w - r, y + h,
        x + r, y + h, r, r, x, y + h - r, x, y + r, r, r, x + r, y)


def panel_symbol(n, name, col):
    pw, ph = 172, 312
    x, y = -pw / 2, -ph / 2
    win = (x + 12, y + 12, pw - 24, ph - 86, 18)  # the picture window
    back = card(x, y, pw, ph, fill=lighter(col, 0.8), edge=col, r=26)
    back.append(rect(*win[:4], r=win[4], fill=radial(0, -30, 150, (0, WHITE), (1, lighter(col, 0.6)))))
    # The card's rim drawn again over the portrait: it frames the window and hides
    # whatever of the portrait (shoulders, hair) reaches past it.
    rim = [item(rrect_path(x, y, pw, ph, 26) + " " + rrect_path(*win), rule="evenodd",
                fill=linear(0, y, 0, y + ph, (0, WHITE), (1, lighter(col, 0.8)))),
           rect(x, y, pw, ph, r=26, stroke=lighter(col, 0.35), width=3),
           rect(*win[:4], r=win[4], stroke=alpha(col, 0.35), width=2),
           sparkle(x + 30, y + 32, 8, WHITE), sparkle(x + pw - 28, y + 56, 6, WHITE)]
    rim += [rect(x + 14, y + ph - 66, pw - 28, 50, r=25,
                 fill=linear(0, y + ph - 66, 0, y + ph - 16, (0, lighter(col, 0.25)), (1, col)),
                 stroke=darker(col), width=3)]
    rim += shadow_text(name, 0, y + ph - 31, fit_size(name, 28, pw - 50), fill=WHITE, shade=darker(col, 0.3))
    rim.append(item(heart_path(x + pw - 30, y + ph - 96, 8), fill=col, stroke=darker(col), width=2))
    cx, cy = 0, -30  # where the portrait's face centre goes
    return clip(1,
                layer("card", key(1, items=back)),
                layer("portrait", key(1, "ModelPortrait%d" % n, x=cx - 300 * PORTRAIT_SCALE,
                                      y=cy - 300 * PORTRAIT_SCALE, sx=PORTRAIT_SCALE, sy=PORTRAIT_SCALE)),
                layer("rim", key(1, items=rim)))


def back_button_items():
    col = APRICOT
    out = [rect(-62, -26, 124, 57, r=28, fill=alpha(darker(col, 0.4), 0.4)),
           rect(-62, -30, 124, 56, r=28, fill=linear(0, -30, 0, 26, (0, lighter(col, 0.3)), (1, col)),
                stroke=darker(col), width=3),
           rect(-44, -25, 88, 16, r=8, fill=alpha(WHITE, 0.35)),
           item("M-40 -2 L-20 -2 M-30 -12 L-40 -2 L-30 8", stroke=WHITE, width=5)]
    out += shadow_text("Back", 16, 7, 24, fill=WHITE, shade=darker(col, 0.3))
    return out


def gameplay_symbols():
    syms = {}
    syms["GamePlayBackground"] = shape(*backdrop("#FFEAF2", "#E5F8EE", TEAL, seed=11))
    art = shadow_text("Choose your model", 400, 80, 46, fill=ROSE, shade=alpha(darker(ROSE, 0.4), 0.35), dy=4)
    art += [sparkle(150, 52, 14, SUN), sparkle(654, 44, 11, VIOLET), sparkle(676, 76, 7, SUN)]
    hint = "Tap a model to start her makeover"
    art.append(rect(400 - text_width(hint, 20) / 2 - 34, 478, text_width(hint, 20) + 68, 40, r=20,
                    fill=alpha(WHITE, 0.75), stroke=alpha(ROSE, 0.35), width=2))
    art.append(text(hint, 400, 505, 20, fill=PLUM))
    art.append(item(heart_path(400 - text_width(hint, 20) / 2 - 16, 497, 6), fill=ROSE))
    art.append(item(heart_path(400 + text_width(hint, 20) / 2 + 16, 497, 6), fill=ROSE))
    syms["GamePlayArt"] = shape(*art)
    for n, (name, col) in enumerate(MODELS, start=1):
        syms["ModelPanel%d" % n] = panel_symbol(n, name, col)
    syms["BackArrow"] = clip(1, layer("look", key(1, items=back_button_items())))
    gap = 190
    layers = [layer("background", key(1, "GamePlayBackground")), layer("art", key(1, "GamePlayArt"))]
    for n in range(1, 5):
        layers.append(layer("panel%d" % n, key(1, "ModelPanel%d" % n, name="Panle_mc%d" % n,
                                               x=400 + (n - 2.5) * gap, y=300)))
    layers.append(layer("back", key(1, "BackArrow", name="Back_btn", x=84, y=548)))
    syms["GamePlay"] = clip(1, *layers, cls="GamePlay")
    return syms


def link_symbols():
    syms = {}
    syms["StudioLogoSmall"] = shape(*small_logo_items())
    syms["LogoArea"] = clip(1, layer("logo", key(1, "StudioLogoSmall")))
    syms["Your_Logo_smllcopy"] = clip(1, layer("area", key(1, "LogoArea", name="logo_area")),
                                      cls="Your_Logo_smllcopy")
    col = VIOLET
    badge = [rect(-66, -22, 132, 50, r=25, fill=alpha(darker(col, 0.4), 0.35)),
             rect(-66, -25, 132, 50, r=25, fill=linear(0, -25, 0, 25, (0, lighter(col, 0.35)), (1, col)),
                  stroke=darker(col), width=3),
             rect(-46, -20, 92, 12, r=6, fill=alpha(WHITE, 0.28))]
    for i in range(2):
        for j in range(2):
            c = [ROSE, SUN, TEAL, APRICOT][i * 2 + j]
            badge.append(rect(-52 + i * 12, -12 + j * 12, 10, 10, r=3, fill=c, stroke=WHITE, width=1.5))
    s = fit_size("More apps", 18, 84)
    badge += shadow_text("More apps", -24 + text_width("More apps", s) / 2, 6, s, fill=WHITE, shade=darker(col, 0.3))
    syms["MoreAppsBadge"] = clip(1, layer("look", key(1, items=badge)))
    syms["btn_more"] = clip(2, layer("badge", key(1, "MoreAppsBadge", name="area_intro_more")), cls="btn_more")
    return syms


def save_dialog_symbols():
    syms = {}
    cx, cy = 400, 300
    cw, ch = 440, 300
    x0, y0 = cx - cw / 2, cy - ch / 2 + 10
    art = [rect(WIDE_L, 0, WIDE_R - WIDE_L, H, fill=alpha(PLUM, 0.5))]
    art += card(x0, y0, cw, ch, fill=PINK, edge=ROSE, r=30, shade=0.3)
    # a confetti sprinkle on the card
    for (dx, dy, c) in ((40, 40, SUN), (cw - 44, 52, TEAL), (64, ch - 60, VIOLET), (cw - 70, ch - 44, ROSE)):
        art.append(sparkle(x0 + dx, y0 + dy, 10, c))
    # a badge with a tick, half over the top edge
    art.append(circle(cx, y0 + 4, 46, fill=alpha(darker(TEAL, 0.4), 0.3)))
    art.append(circle(cx, y0, 44, fill=linear(0, y0 - 44, 0, y0 + 44, (0, lighter(TEAL, 0.35)), (1, TEAL)),
                      stroke=darker(TEAL), width=4))
    art.append(item("M%.1f %.1f L%.1f %.1f L%.1f %.1f" % (cx - 20, y0 + 2, cx - 5, y0 + 17, cx + 22, y0 - 14),
                    stroke=WHITE, width=9))
    art += shadow_text("Saved!", cx, y0 + 104, 50, fill=ROSE, shade=alpha(darker(ROSE, 0.4), 0.3), dy=3)
    msg = "Your picture is in your gallery"
    art.append(text(msg, cx, y0 + 148, fit_size(msg, 22, cw - 60, "bold"), fill=PLUM))
    syms["SaveDialogArt"] = shape(*art)
    close = [circle(0, 4, 27, fill=alpha(darker(ROSE, 0.4), 0.4)),
             circle(0, 0, 27, fill=linear(0, -27, 0, 27, (0, lighter(ROSE, 0.3)), (1, ROSE)),
                    stroke=darker(ROSE), width=3),
             item("M-9 -9 L9 9 M9 -9 L-9 9", stroke=WHITE, width=6)]
    syms["CloseRound"] = clip(1, layer("look", key(1, items=close)))
    syms["DialogLogo"] = clip(1, layer("logo", key(1, "StudioLogoSmall")))
    syms["SaveDialog"] = clip(
        1,
        layer("art", key(1, "SaveDialogArt")),
        layer("close", key(1, "CloseRound", name="closeBtn", x=x0 + cw - 18, y=y0 + 18)),
        layer("logo", key(1, "DialogLogo", name="yourLogoSmll", x=x0 + 100, y=y0 + ch - 62)),
        layer("more", key(1, "MoreGamesButton", name="Morebtn", x=x0 + cw - 130, y=y0 + ch - 62)),
        cls="SaveDialog", sounds=[(1, "Shutter")])
    return syms


def menu_symbols():
    syms = {}
    for part in (splash_symbols, help_symbols, gameplay_symbols, link_symbols, save_dialog_symbols):
        syms.update(part())
    return syms


def main():
    root = root_symbols()
    menus = menu_symbols()
    clash = set(root) & set(menus)
    assert not clash, clash
    print(write_symbols("root.json", root))
    print(write_symbols("menus.json", menus))


if __name__ == "__main__":
    main()
