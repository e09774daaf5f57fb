"""Finish-stage art: buttons, studio logo, sibling-app buttons, gallery icons and the picture frame.

Writes assets/finish.json. Controls are drawn centred on their origin so the
makeover clip can place them by their centre; the picture frame is drawn in
stage coordinates around the portrait.
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import (APRICOT, BUTTON_SOUNDS, PINK, PLUM, ROSE, SUN, TEAL, VIOLET, WHITE, alpha, circle,
                    clip, darker, ellipse, heart_path, item, key, layer, lighter, linear, polygon, radial,
                    rect, shape, star_path, text, write_symbols)
from stickers import GOLD, GOLD_EDGE, arrow_head, glint, line, shine

# ---- moving art --------------------------------------------------------------------------

_NUM = r"-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def shift_path(d, dx, dy):
    """Absolute path data moved by (dx, dy)."""
    out = []
    for cmd, args in re.findall(r"([MLHVCSQTAZmlhvcsqtaz])([^MLHVCSQTAZmlhvcsqtaz]*)", d):
        nums = [float(v) for v in re.findall(_NUM, args)]
        assert cmd.isupper() or cmd in "zZ", "shift_path takes absolute commands only: " + d
        if cmd == "H":
            nums = [v + dx for v in nums]
        elif cmd == "V":
            nums = [v + dy for v in nums]
        elif cmd == "A":
            nums = [v + (dx if i % 7 == 5 else dy if i % 7 == 6 else 0) for i, v in enumerate(nums)]
        elif cmd != "Z":
            nums = [v + (dx if i % 2 == 0 else dy) for i, v in enumerate(nums)]
        out.append(cmd + " ".join("%g" % round(v, 3) for v in nums))
    return " ".join(out)


def shift_paint(p, dx, dy):
    if not isinstance(p, dict):
        return p
    p = dict(p)
    if "linear" in p:
        x1, y1, x2, y2 = p["linear"]
        p["linear"] = [x1 + dx, y1 + dy, x2 + dx, y2 + dy]
    else:
        cx, cy, r = p["radial"]
        p["radial"] = [cx + dx, cy + dy, r]
    return p


def shift(items, dx, dy):
    """Every item moved by (dx, dy): used for the pressed look of a button."""
    out = []
    for it in items:
        it = dict(it)
        if "d" in it:
            it["d"] = shift_path(it["d"], dx, dy)
        for k in ("rect", "circle", "ellipse"):
            if k in it:
                v = list(it[k])
                v[0] += dx
                v[1] += dy
                it[k] = v
        if "text" in it:
            it["x"] += dx
            it["y"] += dy
        for k in ("fill", "stroke"):
            if k in it:
                it[k] = shift_paint(it[k], dx, dy)
        out.append(it)
    return out


# ---- buttons -----------------------------------------------------------------------------

def label(s, x, y, size, color=WHITE, shadow=None, align="center", font="bold"):
    """Text with a soft drop so white lettering stays legible on bright fills."""
    out = []
    if shadow:
        out.append(text(s, x, y + 1.6, size, fill=alpha(shadow, 0.55), font=font, align=align))
    out.append(text(s, x, y, size, fill=color, font=font, align=align))
    return out


def pill_body(w, h, base, r=None, shadow=True):
    r = h / 2 if r is None else r
    x, y = -w / 2, -h / 2
    out = []
    if shadow:
        out.append(rect(x, y + 3.5, w, h, r, fill=alpha(darker(base, 0.55), 0.35)))
    out += [rect(x, y, w, h, r, fill=linear(0, y, 0, y + h, (0, lighter(base, 0.4)), (0.55, base),
                                          (1, darker(base, 0.12))),
                 stroke=darker(base, 0.38), width=2.2),
            rect(x + 7, y + 4, w - 14, h * 0.36, min(r, h * 0.18), fill=alpha(WHITE, 0.32))]
    return out


def button_looks(w, h, base, face):
    """Up, over and down looks of a pill button; face(base) draws the icon and label."""
    up = pill_body(w, h, base) + face(base)
    over_base = lighter(base, 0.2)
    over = pill_body(w, h, over_base) + face(over_base)
    down_base = darker(base, 0.12)
    down = shift(pill_body(w, h, down_base, shadow=False) + face(down_base), 0, 2)
    return {"kind": "button", "up": {"items": up}, "over": {"items": over}, "down": {"items": down},
            "sounds": dict(BUTTON_SOUNDS)}


def next_face(base):
    cx = 34.0
    return ([circle(cx, 0, 15, fill=alpha(WHITE, 0.95), stroke=darker(base, 0.25), width=1.2),
             line("M%g 0 L%g 0" % (cx - 7, cx + 3), darker(base, 0.2), 3.6),
             arrow_head(cx + 3, 0, 0, 6, darker(base, 0.2))]
            + label("Next", -12, 7.5, 21, shadow=darker(base, 0.5)))


def more_face(base):
    out = []
    for ix in range(2):
        for iy in range(2):
            c = [WHITE, lighter(SUN, 0.3), lighter(SUN, 0.3), WHITE][ix * 2 + iy]
            out.append(rect(-36 + ix * 9.5, -9 + iy * 9.5, 8, 8, 2.4, fill=c, stroke=darker(base, 0.3), width=1))
    return out + label("More", 10, 6.5, 18, shadow=darker(base, 0.5))


def save_face(base):
    cx, cy = -88.0, -1.0
    arrow = polygon([(cx - 3, cy - 10), (cx + 3, cy - 10), (cx + 3, cy), (cx + 7.5, cy), (cx, cy + 7.5),
                     (cx - 7.5, cy), (cx - 3, cy)])
    return ([circle(cx, cy + 1, 15, fill=alpha(darker(base, 0.3), 0.35)),
             item(arrow, fill=WHITE, stroke=WHITE, width=1.2, join="round"),
             line("M%g %g L%g %g L%g %g L%g %g" % (cx - 10, cy + 5, cx - 10, cy + 10.5, cx + 10, cy + 10.5,
                                                   cx + 10, cy + 5), WHITE, 2.8)]
            + label("Save your picture!", 14, 6, 17, shadow=darker(base, 0.5)))


# ---- the finish stage's dock --------------------------------------------------------------

# The links and Restart stand in a dock along the bottom edge, below the
# saved picture: a tile's side, with its outline just over the 48 px a finger needs.
DOCK = 47.0


def dock_square(base, light=0.45, edge=0.3):
    h = DOCK / 2
    return [rect(-h, -h, DOCK, DOCK, 12, fill=linear(0, -h, 0, h, (0, lighter(base, light)), (1, base)),
                 stroke=darker(base, edge), width=1.4),
            rect(-h + 5, -h + 3, DOCK - 10, DOCK * 0.3, 8, fill=alpha(WHITE, 0.26))]


def tile_looks(base, icon):
    """A dock tile that darkens in place when pressed, so it never reaches past its room."""
    def look(b):
        return {"items": dock_square(b) + icon(b)}
    return {"kind": "button", "up": look(base), "over": look(lighter(base, 0.15)), "down": look(darker(base, 0.12)),
            "sounds": dict(BUTTON_SOUNDS)}


# Restart is no link: a round glossy button in the house rose, not a pastel
# square tile, and taller than the strip below the saved picture. It stands
# on a layer over the picture, which the saved picture leaves out.
RESTART_R = 28.5
RESTART_SHADOW = 3.5


def restart_looks(base):
    """Restart's looks: a disc with a white back-to-the-start mark; pressed, it darkens in place."""
    def look(b, shadow=True):
        return {"items": restart_disc(b, shadow) + restart_icon(b)}
    return {"kind": "button", "up": look(base), "over": look(lighter(base, 0.15)),
            "down": look(darker(base, 0.12), shadow=False), "sounds": dict(BUTTON_SOUNDS)}


def restart_disc(base, shadow):
    r = RESTART_R
    out = []
    if shadow:
        out.append(circle(0, RESTART_SHADOW, r, fill=alpha(darker(base, 0.55), 0.35)))
    out += [circle(0, 0, r, fill=linear(0, -r, 0, r, (0, lighter(base, 0.4)), (0.55, base), (1, darker(base, 0.12))),
                   stroke=darker(base, 0.38), width=2.2),
            ellipse(0, -r * 0.5, r * 0.68, r * 0.32, fill=alpha(WHITE, 0.32))]
    return out


def restart_icon(base):
    """Back to the start: a bar and two heads pointing at it, as a player's
    rewind-to-the-beginning button has them. No circle arrow, so it cannot
    be taken for the sticker tools' turns."""
    ink = alpha(darker(base, 0.5), 0.45)

    def glyph(dy, color):
        h = 10.0
        heads = [item(polygon([(x0, dy), (x0 + 10.5, dy - h), (x0 + 10.5, dy + h)]), fill=color, stroke=color,
                      width=2.4, join="round") for x0 in (-7.3, 2.7)]
        return [rect(-14.3, dy - h - 0.6, 4.6, 2 * h + 1.2, 2.0, fill=color)] + heads

    # a soft drop under the white glyph, so it reads on the light top of the disc
    return glyph(2.2, ink) + glyph(1.0, WHITE)


def more_icon(base):
    out = []
    for ix in range(2):
        for iy in range(2):
            c = [WHITE, lighter(SUN, 0.3), lighter(SUN, 0.3), WHITE][ix * 2 + iy]
            out.append(rect(-12 + ix * 13, -12 + iy * 13, 11, 11, 3, fill=c, stroke=darker(base, 0.3), width=1.2))
    return out


def logo_tile():
    return dock_square(PINK, light=0.9, edge=0.2) + petal_mark(0, 0, 16)


def sibling_tile(base, icon):
    return (dock_square(lighter(base, 0.7), light=0.9, edge=0.55)
            + [circle(0, 0, 19, fill=radial(-5, -7, 26, (0, lighter(base, 0.55)), (1, lighter(base, 0.15))),
                      stroke=darker(base, 0.3), width=1.4)]
            + icon(0, 1))


# ---- studio logo -------------------------------------------------------------------------

def petal_mark(cx, cy, s):
    """Four petals in the house accents around a pixel square: the studio's mark."""
    out = []
    for i, c in enumerate((ROSE, APRICOT, TEAL, VIOLET)):
        a = math.radians(-90 + 90 * i)
        px, py = cx + math.cos(a) * s * 0.62, cy + math.sin(a) * s * 0.62
        out.append(circle(px, py, s * 0.5, fill=radial(px - s * 0.2, py - s * 0.25, s * 0.8, (0, lighter(c, 0.5)),
                                                        (1, c)), stroke=darker(c, 0.35), width=1.1))
    q = s * 0.3
    out.append(rect(cx - q, cy - q, 2 * q, 2 * q, q * 0.3, fill=SUN, stroke=darker(APRICOT, 0.35), width=1.1))
    out.append(rect(cx - q * 0.55, cy - q * 0.55, q * 0.6, q * 0.6, 0.5, fill=alpha(WHITE, 0.85)))
    return out


def logo_small():
    w, h = 96.0, 48.0
    return ([rect(-w / 2, -h / 2 + 3, w, h, 14, fill=alpha(darker(ROSE, 0.5), 0.25)),
             rect(-w / 2, -h / 2, w, h, 14, fill=linear(0, -h / 2, 0, h / 2, (0, WHITE), (1, PINK)),
                  stroke=darker(ROSE, 0.2), width=2)]
            + petal_mark(-27, 0, 15.5)
            + [text("Petal", 14, -2, 15, fill=ROSE), text("Pixel", 14, 15, 15, fill=VIOLET)])


# ---- sibling apps ------------------------------------------------------------------------

def pet_doctor_icon(cx, cy):
    fur, ear = "#E8B07A", "#B87340"
    return [ellipse(cx - 10, cy - 3, 5, 8.5, fill=ear, stroke=darker(ear, 0.3), width=1),
            ellipse(cx + 10, cy - 3, 5, 8.5, fill=ear, stroke=darker(ear, 0.3), width=1),
            circle(cx, cy + 1, 11, fill=radial(cx - 3, cy - 3, 14, (0, lighter(fur, 0.4)), (1, fur)),
                   stroke=darker(fur, 0.35), width=1.2),
            ellipse(cx, cy + 5.5, 5.5, 4, fill=lighter(fur, 0.55)),
            circle(cx - 4, cy - 1, 1.7, fill=PLUM), circle(cx + 4, cy - 1, 1.7, fill=PLUM),
            ellipse(cx, cy + 3.6, 2.2, 1.6, fill=PLUM),
            circle(cx + 9, cy - 10, 6, fill=WHITE, stroke=ROSE, width=1.2),
            rect(cx + 7.8, cy - 14, 2.4, 8, 0.6, fill=ROSE), rect(cx + 5, cy - 11.2, 8, 2.4, 0.6, fill=ROSE)]


def dress_icon(cx, cy):
    c = "#FF6FAE"
    d = ("M{a} {t} L{b} {t} L{c} {w} L{e} {bt} L{f} {bt} L{g} {w} Z").format(
        a=cx - 4, b=cx + 4, t=cy - 13, c=cx + 3, w=cy - 2, e=cx + 12, bt=cy + 13, f=cx - 12, g=cx - 3)
    return [item(d, fill=linear(cx, cy - 13, cx, cy + 13, (0, lighter(c, 0.3)), (1, c)), stroke=darker(c, 0.4), width=1.3),
            line("M%g %g L%g %g" % (cx - 4, cy - 13, cx - 6, cy - 17), darker(c, 0.4), 1.3),
            line("M%g %g L%g %g" % (cx + 4, cy - 13, cx + 6, cy - 17), darker(c, 0.4), 1.3),
            rect(cx - 4, cy - 3.5, 8, 3, 1.2, fill=SUN, stroke=darker(APRICOT, 0.3), width=0.8),
            line("M%g %g Q%g %g %g %g" % (cx - 10, cy + 9, cx, cy + 12, cx + 10, cy + 9), alpha(WHITE, 0.8), 1.4),
            circle(cx - 2, cy + 5, 1.1, fill=WHITE), circle(cx + 3, cy + 7, 1.1, fill=WHITE)]


def difference_icon(cx, cy):
    out = []
    for ox, c in ((-7, "#9DE0FF"), (5, "#FFE08A")):
        out.append(rect(cx + ox - 7, cy - 11, 14, 16, 3, fill=c, stroke=darker(c, 0.4), width=1.1))
    out += [circle(cx - 7, cy - 3, 2.6, fill=ROSE), circle(cx + 5, cy - 3, 2.6, fill=TEAL),
            circle(cx + 3, cy + 4, 7, fill=alpha(WHITE, 0.55), stroke=PLUM, width=2.4),
            line("M%g %g L%g %g" % (cx + 8, cy + 9, cx + 13, cy + 14), PLUM, 3.6),
            shine(cx + 0.5, cy + 1.5, 2, 1.2, 0.9)]
    return out


def van_icon(cx, cy):
    body = "#4FC3F7"
    return [rect(cx - 14, cy - 9, 28, 17, 5, fill=linear(cx, cy - 9, cx, cy + 8, (0, WHITE), (0.45, WHITE), (0.46, body),
                                                         (1, darker(body, 0.1))), stroke=darker(body, 0.45), width=1.3),
            rect(cx + 5, cy - 6.5, 6.5, 5, 1.5, fill="#C8ECFF", stroke=darker(body, 0.45), width=0.9),
            rect(cx - 10.5, cy - 6.5, 6, 5, 1.5, fill="#C8ECFF", stroke=darker(body, 0.45), width=0.9),
            rect(cx - 2.5, cy - 6.5, 5, 5, 1.5, fill="#C8ECFF", stroke=darker(body, 0.45), width=0.9),
            rect(cx - 9, cy - 13, 18, 4, 1.5, fill=APRICOT, stroke=darker(APRICOT, 0.4), width=1),
            circle(cx - 7.5, cy + 8.5, 3.6, fill=PLUM, stroke=darker(PLUM, 0.3), width=1),
            circle(cx + 7.5, cy + 8.5, 3.6, fill=PLUM, stroke=darker(PLUM, 0.3), width=1),
            circle(cx - 7.5, cy + 8.5, 1.3, fill="#D9D2E9"), circle(cx + 7.5, cy + 8.5, 1.3, fill="#D9D2E9"),
            circle(cx + 13, cy + 2, 1.4, fill=SUN)]


SIBLINGS = [
    (("Pet", "Doctor"), TEAL, pet_doctor_icon),
    (("Dress", "Studio"), ROSE, dress_icon),
    (("Spot the", "Difference"), VIOLET, difference_icon),
    (("Van", "Life"), APRICOT, van_icon),
]


# ---- gallery of other apps ---------------------------------------------------------------

GALLERY_ART_SCALE = 0.84  # the pictures are drawn for a 56 px tile


def tile(bg, body):
    """A gallery image: a dock tile with its picture over it."""
    return clip(1, layer("tile", key(1, items=dock_square(bg))),
                layer("art", key(1, items=body, sx=GALLERY_ART_SCALE, sy=GALLERY_ART_SCALE)))


def cupcake():
    liner = "#FF8FA3"
    return [item("M-13 2 L13 2 L9.5 18 L-9.5 18 Z", fill=linear(-13, 0, 13, 0, (0, lighter(liner, 0.2)), (1, liner)),
                 stroke=darker(liner, 0.4), width=1.4),
            line("M-5 3 L-4 17 M0 3 L0 17 M5 3 L4 17", alpha(darker(liner, 0.3), 0.6), 1),
            item("M-15 3 C-18 -4 -11 -9 -7 -8 C-6 -15 6 -15 7 -8 C11 -9 18 -4 15 3 Z",
                 fill=radial(-4, -8, 18, (0, WHITE), (1, "#FFE1EC")), stroke="#E39AB5", width=1.4),
            circle(0, -15, 4, fill="#F0284A", stroke=darker("#F0284A", 0.4), width=1),
            circle(-1.3, -16.3, 1.1, fill=WHITE),
            rect(-8, -4, 3.5, 1.5, 0.7, fill=TEAL), rect(3, -6, 3.5, 1.5, 0.7, fill=SUN),
            rect(-2, -1, 3.5, 1.5, 0.7, fill=VIOLET), rect(8, -2, 3.5, 1.5, 0.7, fill=ROSE)]


def nail_polish():
    c = "#E8305A"
    return [rect(-5, -19, 10, 13, 2.5, fill=linear(-5, 0, 5, 0, (0, "#6B4A60"), (1, PLUM)), stroke=darker(PLUM, 0.3), width=1),
            rect(-11, -7, 22, 25, 7, fill=radial(-4, 0, 20, (0, lighter(c, 0.45)), (0.6, c), (1, darker(c, 0.2))),
                 stroke=darker(c, 0.45), width=1.4),
            rect(-7, -3, 4, 14, 2, fill=alpha(WHITE, 0.5)),
            item(heart_path(3, 6, 4.2), fill=alpha(WHITE, 0.85)),
            glint(15, -13, 5)]


def puppy():
    fur, ear = "#F2C48D", "#9C5B2E"
    return [ellipse(-13, -3, 6, 11, fill=ear, stroke=darker(ear, 0.3), width=1.2),
            ellipse(13, -3, 6, 11, fill=ear, stroke=darker(ear, 0.3), width=1.2),
            circle(0, 1, 15, fill=radial(-4, -4, 18, (0, lighter(fur, 0.45)), (1, fur)), stroke=darker(fur, 0.4), width=1.4),
            ellipse(0, 8, 8, 6, fill=lighter(fur, 0.6)),
            circle(-5.5, -1.5, 2.4, fill=PLUM), circle(5.5, -1.5, 2.4, fill=PLUM),
            circle(-6.2, -2.3, 0.8, fill=WHITE), circle(4.8, -2.3, 0.8, fill=WHITE),
            ellipse(0, 5, 3, 2.2, fill=PLUM),
            item("M-3 9 Q0 12 3 9", stroke=PLUM, width=1.2),
            ellipse(0, 13, 2.4, 2.8, fill="#FF6F91"),
            item(heart_path(13, -15, 4), fill=ROSE, stroke=WHITE, width=1)]


def castle():
    wall = "#F5E9FF"
    edge = "#8A6FC4"
    roof = ROSE
    out = [rect(-14, -4, 28, 21, 1.5, fill=wall, stroke=edge, width=1.3),
           rect(-18, -10, 8, 27, 1.5, fill=wall, stroke=edge, width=1.3),
           rect(10, -10, 8, 27, 1.5, fill=wall, stroke=edge, width=1.3),
           rect(-5, -14, 10, 10, 1.5, fill=wall, stroke=edge, width=1.3),
           item(polygon([(-19.5, -10), (-14, -21), (-8.5, -10)]), fill=roof, stroke=darker(roof, 0.4), width=1.2),
           item(polygon([(8.5, -10), (14, -21), (19.5, -10)]), fill=roof, stroke=darker(roof, 0.4), width=1.2),
           item(polygon([(-6.5, -14), (0, -25), (6.5, -14)]), fill=VIOLET, stroke=darker(VIOLET, 0.4), width=1.2),
           item("M-5 17 L-5 8 Q0 2 5 8 L5 17 Z", fill="#B07BE0", stroke=edge, width=1.2),
           circle(0, -9, 2, fill=SUN), rect(-16, -5, 4, 4, 1.5, fill="#B07BE0"), rect(12, -5, 4, 4, 1.5, fill="#B07BE0"),
           item("M0 -25 L0 -29 L4 -27.5 Z", fill=SUN, stroke=darker(SUN, 0.4), width=0.8)]
    return shift(out, 0, 2.5)


def ice_cream():
    cone = "#E5A25A"
    return [item("M-9 -1 L9 -1 L0 21 Z", fill=linear(-9, 0, 9, 0, (0, lighter(cone, 0.3)), (1, cone)),
                 stroke=darker(cone, 0.4), width=1.3),
            line("M-6 3 L3 14 M-2 -1 L6 6 M6 3 L-3 14 M2 -1 L-6 6", alpha(darker(cone, 0.35), 0.7), 0.9),
            circle(-6, -5, 8, fill=radial(-8, -8, 10, (0, WHITE), (1, "#FFB3CF")), stroke="#E07AA3", width=1.3),
            circle(6, -5, 8, fill=radial(4, -8, 10, (0, WHITE), (1, "#B8F0D8")), stroke="#57B98F", width=1.3),
            circle(0, -13, 8, fill=radial(-2, -16, 10, (0, WHITE), (1, "#FFE08A")), stroke="#D9A93A", width=1.3),
            circle(0, -22, 3.2, fill="#F0284A", stroke=darker("#F0284A", 0.4), width=0.9),
            rect(-3, -14, 3, 1.3, 0.6, fill=ROSE), rect(2, -11, 3, 1.3, 0.6, fill=TEAL), rect(-6, -3, 3, 1.3, 0.6, fill=VIOLET)]


def hair_salon():
    blade = "#D6DCE8"
    edge = "#5E6A85"
    return [item("M-3 2 L14 -20 L16 -18 L1 4 Z", fill=linear(0, -20, 0, 4, (0, WHITE), (1, blade)), stroke=edge, width=1.2),
            item("M3 2 L-14 -20 L-16 -18 L-1 4 Z", fill=linear(0, -20, 0, 4, (0, WHITE), (1, blade)), stroke=edge, width=1.2),
            circle(-7, 11, 6, fill=alpha(WHITE, 0.3), stroke=VIOLET, width=3.2),
            circle(7, 11, 6, fill=alpha(WHITE, 0.3), stroke=VIOLET, width=3.2),
            line("M-3 5.5 L-1 3 M3 5.5 L1 3", VIOLET, 3),
            circle(0, 2, 1.8, fill=SUN, stroke=darker(SUN, 0.4), width=0.8),
            glint(15, 5, 4.5)]


def garden():
    pot = "#E0784A"
    out = [item("M-11 8 L11 8 L8 21 L-8 21 Z", fill=linear(-11, 0, 11, 0, (0, lighter(pot, 0.25)), (1, pot)),
                stroke=darker(pot, 0.4), width=1.3),
           rect(-13, 5, 26, 5, 2, fill=lighter(pot, 0.15), stroke=darker(pot, 0.4), width=1.2),
           line("M0 5 C0 -2 1 -6 0 -10", "#3F9A3A", 2.2),
           item("M0 0 C-7 -2 -11 2 -12 5 C-6 6 -2 4 0 0 Z", fill="#6CCB5F", stroke="#3F8A35", width=1),
           item("M0 -3 C7 -6 11 -2 12 1 C6 3 2 1 0 -3 Z", fill="#6CCB5F", stroke="#3F8A35", width=1)]
    for i in range(6):
        a = math.radians(i * 60)
        px, py = 6 * math.cos(a), -14 + 6 * math.sin(a)
        out.append(circle(px, py, 4.6, fill=lighter(SUN, 0.2), stroke=darker(APRICOT, 0.3), width=1))
    out += [circle(0, -14, 4, fill="#FF7A59", stroke=darker("#FF7A59", 0.35), width=1),
            circle(15, -19, 3, fill=alpha(WHITE, 0.9)), circle(-15, -17, 2, fill=alpha(WHITE, 0.8))]
    return out


def fashion_show():
    shoe = ROSE
    return [item("M-20 22 L-8 -2 L8 -2 L20 22 Z", fill=linear(0, -2, 0, 22, (0, alpha(WHITE, 0.25)), (1, alpha(WHITE, 0.6)))),
            item("M-12 -24 L12 -24 L5 8 L-5 8 Z", fill=alpha(lighter(SUN, 0.5), 0.35)),
            item("M-15 8 C-15 2 -11 -1 -7 1 L5 7 C9 9 14 8 16 10 C17 13 14 15 10 15 L-11 15 C-14 15 -15 13 -15 8 Z",
                 fill=linear(0, -1, 0, 15, (0, lighter(shoe, 0.3)), (1, shoe)), stroke=darker(shoe, 0.45), width=1.4),
            item("M-15 9 L-15 20 L-12 20 L-11 14 Z", fill=darker(shoe, 0.25), stroke=darker(shoe, 0.45), width=1.2),
            line("M-10 5 C-6 4 0 7 4 9", alpha(WHITE, 0.7), 1.4),
            item(star_path(11, -13, 5.5, 2.3), fill=SUN, stroke=darker(APRICOT, 0.3), width=0.9),
            glint(-12, -12, 4.5)]


GALLERY = [("#FFC2D6", cupcake), ("#C9B6FF", nail_polish), ("#9EE2C9", puppy), ("#FFB8DE", castle),
           ("#A8E4FF", ice_cream), ("#FFD59E", hair_salon), ("#B9EFA8", garden), ("#B49CFF", fashion_show)]


# ---- picture frame -----------------------------------------------------------------------

# Wider than the widest hair (the puffs reach 124 to 476) and drawn behind
# the model, so the posts stand behind the hair, never through it.
# Its top keeps below the top edge of the saved picture (the palette's first row, 50 px down).
FRAME = (104.0, 58.0, 496.0, 584.0)
BORDER = 15.0


def frame_flower(cx, cy, s):
    out = [item("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g Z" % (
        cx, cy, cx - s * 1.8, cy - s * 0.2, cx - s * 1.9, cy + s * 1.1, cx - s * 1.3, cy + s * 1.4,
        cx - s * 0.7, cy + s * 1.5, cx - s * 0.1, cy + s * 0.8, cx, cy), fill="#7BC86C", stroke="#3F8A35", width=1),
           item("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g Z" % (
               cx, cy, cx + s * 1.8, cy - s * 0.2, cx + s * 1.9, cy + s * 1.1, cx + s * 1.3, cy + s * 1.4,
               cx + s * 0.7, cy + s * 1.5, cx + s * 0.1, cy + s * 0.8, cx, cy), fill="#7BC86C", stroke="#3F8A35", width=1)]
    petal = "#FF7EB6"
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        px, py = cx + s * 0.62 * math.cos(a), cy + s * 0.62 * math.sin(a)
        out.append(circle(px, py, s * 0.55, fill=radial(px - s * 0.15, py - s * 0.2, s * 0.9, (0, WHITE),
                                                         (0.5, petal), (1, darker(petal, 0.1))),
                          stroke=darker(petal, 0.45), width=1.2))
    out.append(circle(cx, cy, s * 0.38, fill=radial(cx - 2, cy - 2, s * 0.5, (0, "#FFF6C2"), (1, GOLD)),
                      stroke=GOLD_EDGE, width=1.1))
    return out


def finish_frame():
    x0, y0, x1, y1 = FRAME
    b = BORDER
    # The border is one even-odd ring of two rounded rectangles, so the middle stays open.
    def rounded(x, y, w, h, r):
        return ("M%g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (
            x + r, y, x + w - r, y, x + w, y, x + w, y + r, x + w, y + h - r, x + w, y + h, x + w - r, y + h,
            x + r, y + h, x, y + h, x, y + h - r, x, y + r, x, y, x + r, y))
    ring = rounded(x0, y0, x1 - x0, y1 - y0, 22) + " " + rounded(x0 + b, y0 + b, x1 - x0 - 2 * b, y1 - y0 - 2 * b, 10)
    gold = linear(x0, y0, x1, y1, (0, "#FFF1A8"), (0.25, GOLD), (0.5, "#FFE680"), (0.75, "#F0A800"), (1, "#FFD45C"))
    out = [item(shift_path(ring, 0, 4), fill=alpha(darker(ROSE, 0.5), 0.22), rule="evenodd")]
    out += [item(ring, fill=gold, stroke=GOLD_EDGE, width=2, rule="evenodd"),
            item(rounded(x0 + 5, y0 + 5, x1 - x0 - 10, y1 - y0 - 10, 18), stroke=alpha(WHITE, 0.7), width=1.4),
            item(rounded(x0 + b - 3, y0 + b - 3, x1 - x0 - 2 * b + 6, y1 - y0 - 2 * b + 6, 12),
                 stroke="#FF7EB6", width=3),
            item(rounded(x0 + b, y0 + b, x1 - x0 - 2 * b, y1 - y0 - 2 * b, 10), stroke=darker(ROSE, 0.3), width=1.2)]
    # Pearls along the long sides, clear of the corner flowers.
    mid = b / 2 - 0.5
    for i in range(14):
        y = y0 + 60 + i * (y1 - y0 - 120) / 13
        for x in (x0 + mid, x1 - mid):
            out.append(circle(x, y, 3, fill=radial(x - 1, y - 1, 4, (0, WHITE), (1, "#E9D9EE")), stroke="#B79CC6", width=0.8))
    for i in range(8):
        x = x0 + 60 + i * (x1 - x0 - 120) / 7
        for y in (y0 + mid, y1 - mid):
            if y > y0 + mid and abs(x - (x0 + x1) / 2) < 16:
                continue  # the heart sits here
            out.append(circle(x, y, 3, fill=radial(x - 1, y - 1, 4, (0, WHITE), (1, "#E9D9EE")), stroke="#B79CC6", width=0.8))
    for cx, cy in ((x0 + 8, y0 + 8), (x1 - 8, y0 + 8), (x0 + 8, y1 - 8), (x1 - 8, y1 - 8)):
        out += frame_flower(cx, cy, 13)
    return out


# Across her shirt, left of the tool row: the picture's caption.
RIBBON_AT = (262.0, 521.0)


def frame_ribbon():
    """The banner at the foot of the frame, drawn above the model."""
    return ribbon(*RIBBON_AT)


def ribbon(cx, cy):
    """A banner across the top of the frame with folded tails."""
    red, fold = "#FF4F86", darker("#FF4F86", 0.3)
    w, h = 170.0, 40.0
    x0, x1, y0, y1 = cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2
    out = []
    for sign in (-1, 1):
        ex = cx + sign * (w / 2 + 22)
        bx = cx + sign * (w / 2 - 14)
        tail = polygon([(bx, y0 + 8), (ex, y0 + 8), (ex - sign * 10, (y0 + y1) / 2 + 4 + 4), (ex, y1 + 8), (bx, y1 + 8)])
        out.append(item(tail, fill=darker(red, 0.12), stroke=darker(red, 0.45), width=1.6))
        out.append(item(polygon([(cx + sign * (w / 2 - 14), y1 + 8), (cx + sign * w / 2, y1), (cx + sign * (w / 2 - 14), y1)]),
                        fill=fold, stroke=darker(red, 0.45), width=1))
    body = "M%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" % (x0, y0, cx, y0 - 8, x1, y0, x1, y1, cx, y1 - 8, x0, y1)
    out += [item(body, fill=linear(0, y0 - 8, 0, y1, (0, lighter(red, 0.35)), (0.6, red), (1, darker(red, 0.1))),
                 stroke=darker(red, 0.45), width=1.8),
            item("M%g %g Q%g %g %g %g" % (x0 + 8, y0 + 5, cx, y0 - 2.5, x1 - 8, y0 + 5), stroke=alpha(WHITE, 0.6), width=1.4),
            item("M%g %g Q%g %g %g %g" % (x0 + 8, y1 - 5, cx, y1 - 12.5, x1 - 8, y1 - 5), stroke=alpha(WHITE, 0.45),
                 width=1, cap="round")]
    out += label("Beautiful!", cx, cy + 4, 24, shadow=darker(red, 0.55))
    out += [glint(x0 + 6, y0 - 6, 7, lighter(SUN, 0.2)), glint(x1 - 4, y0 - 10, 5, WHITE), glint(x1 + 4, y1 + 2, 4, lighter(SUN, 0.2))]
    return out


def symbols():
    out = {
        "NextButton": button_looks(120, 56, ROSE, next_face),
        "MoreButton": button_looks(100, 48, APRICOT, more_face),
        "LogoSmall": clip(1, layer("art", key(1, items=logo_small()))),
    }
    out["RestartTile"] = restart_looks(ROSE)
    out["MoreTile"] = tile_looks(APRICOT, more_icon)
    out["LogoTile"] = clip(1, layer("art", key(1, items=logo_tile())))
    for i, (_lines, base, icon) in enumerate(SIBLINGS, start=1):
        out["SiblingButton%d" % i] = clip(1, layer("art", key(1, items=sibling_tile(base, icon))))
    for i, (bg, body) in enumerate(GALLERY, start=1):
        out["GalleryImage%d" % i] = tile(bg, body())
    out["FinishFrame"] = shape(*finish_frame())
    out["FinishRibbon"] = shape(*frame_ribbon())
    # The save control carries its own call to save: it is shown with it, and
    # stays out of the saved picture.
    # It stands above the picture's top edge, where the clip draws nothing on the finish stage.
    out["SaveButton"] = clip(1, layer("art", key(1, items=pill_body(224, 44, TEAL) + save_face(TEAL))))
    return out


def main():
    print(write_symbols("finish.json", symbols()))


if __name__ == "__main__":
    main()
