"""Sticker stage art: the twenty decoration items, the tool ring, the tool icons and the canvas.

Writes assets/stickers.json. Every decoration item is drawn about its origin,
because the tools scale and turn a placed item about the point that sat under
the pointer when it was made; each fills a 48 px room of the palette, whose
places (and the tools') the sticker stage's code sets as palette_place and
tool_place below do.
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import preview  # noqa: E402  (bounds of art, to draw each item as large as its room)
from artlib import (APRICOT, PINK, PLUM, ROSE, SUN, TEAL, VIOLET, WHITE, alpha, circle, clip,
                    darker, ellipse, heart_path, item, key, layer, lighter, linear, polygon, radial,
                    rect, shape, star_path, write_symbols)
from artlib import sparkle as glint  # noqa: E402  (this module's own sparkle() is a sticker)

# Fill alpha of art that must take the pointer while showing nothing: none at
# all, since a placed sticker carries its pad onto the face, where even a
# faint white square shows on deeper skin.
HIT_ALPHA = 0
# The palette's rooms and the tool buttons, as the sticker stage places them.
ROOM = 48.0
TOOL_Y = 478
TOOL_XS = [338 + 52 * i for i in range(5)]


def palette_place(i):
    """Where item i (from 0) stands: three columns 54 px apart, its last row of two centred."""
    row, col = i // 3, i % 3
    in_row = 2 if row == 6 else 3
    return 675 + 54 * (col - (in_row - 1) / 2), 76 + 54 * row


def glossy(base, cx=0.0, cy=0.0, r=16.0):
    """A radial fill lit from the upper left: light core, full colour, darker rim."""
    return radial(cx - r * 0.35, cy - r * 0.4, r * 1.35,
                  (0, lighter(base, 0.6)), (0.45, base), (1, darker(base, 0.2)))


def shine(cx, cy, rx, ry, a=0.7):
    """The white highlight of a glossy surface."""
    return ellipse(cx, cy, rx, ry, fill=alpha(WHITE, a))


def line(d, color, width):
    return item(d, stroke=color, width=width, cap="round", join="round")


def hit_base(rx, ry):
    """An unseen pad so sparse art (dots, strokes) is easy to press."""
    return ellipse(0, 0, rx, ry, fill=alpha(WHITE, HIT_ALPHA))


def pad(half):
    """The press area of a palette item, a square as large as its room."""
    return rect(-half, -half, 2 * half, 2 * half, 8, fill=alpha(WHITE, HIT_ALPHA))


def arc_points(cx, cy, r, a0, a1, steps=24):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def circle_intersections(c1, r1, c2, r2):
    (x1, y1), (x2, y2) = c1, c2
    d = math.hypot(x2 - x1, y2 - y1)
    a = (r1 * r1 - r2 * r2 + d * d) / (2 * d)
    h = math.sqrt(max(0.0, r1 * r1 - a * a))
    mx, my = x1 + a * (x2 - x1) / d, y1 + a * (y2 - y1) / d
    return ((mx + h * (y2 - y1) / d, my - h * (x2 - x1) / d),
            (mx - h * (y2 - y1) / d, my + h * (x2 - x1) / d))


def mirror_x(d):
    """The path mirrored in the vertical axis; only for M, L, C, Q and Z data (pairs of numbers)."""
    out, n = [], 0
    for tok in re.findall(r"[A-Za-z]|-?\d*\.?\d+", d):
        if tok.isalpha():
            out.append(tok)
            n = 0
        else:
            v = float(tok)
            out.append("%g" % (-v if n % 2 == 0 else v))
            n += 1
    return " ".join(out)


# ---- the twenty decoration items -------------------------------------------------------

def gem():
    base = "#FF6FAE"
    edge = darker(base, 0.45)
    top, girdle, tip = -12.0, -3.0, 16.0
    outline = [(-9, top), (9, top), (16, girdle), (0, tip), (-16, girdle)]
    facets = [
        ([(-9, top), (-3, top), (-6, girdle), (-16, girdle)], lighter(base, 0.35)),
        ([(-3, top), (3, top), (6, girdle), (-6, girdle)], lighter(base, 0.65)),
        ([(3, top), (9, top), (16, girdle), (6, girdle)], lighter(base, 0.15)),
        ([(-16, girdle), (-6, girdle), (0, tip)], base),
        ([(-6, girdle), (6, girdle), (0, tip)], lighter(base, 0.3)),
        ([(6, girdle), (16, girdle), (0, tip)], darker(base, 0.15)),
    ]
    out = [item(polygon(outline), fill=base)]
    out += [item(polygon(p), fill=c, stroke=alpha(edge, 0.55), width=0.8) for p, c in facets]
    out.append(item(polygon(outline), stroke=edge, width=1.8))
    out.append(item(polygon([(-7, -10.5), (-3.5, -10.5), (-5.5, -5), (-11, -5)]), fill=alpha(WHITE, 0.75)))
    out.append(glint(11, -12, 5, lighter(SUN, 0.4), darker(APRICOT, 0.2)))
    return out


def heart():
    s = 18.5
    d = heart_path(0, -1.5, s)
    return [item(d, fill=glossy(ROSE, 0, 0, 17), stroke=darker(ROSE, 0.4), width=1.8),
            shine(-7.5, -6.5, 4.2, 2.6, 0.75), circle(-2.5, -8.5, 1.3, fill=alpha(WHITE, 0.8))]


def star():
    d = star_path(0, 1.8, 17, 7.6)
    inner = star_path(0, 1.8, 10.5, 4.6)
    return [item(d, fill=glossy(SUN, 0, 1, 17), stroke=darker(APRICOT, 0.35), width=1.8),
            item(inner, fill=alpha(WHITE, 0.35)),
            shine(-4.5, -4, 3.2, 2, 0.8)]


def flower():
    petal_base = "#FF8FC0"
    out = []
    for i in range(5):
        a = math.radians(-90 + i * 72)
        px, py = 8.6 * math.cos(a), 8.6 * math.sin(a)
        out.append(circle(px, py, 7.6, fill=radial(px * 0.4, py * 0.4, 13, (0, WHITE), (0.55, petal_base),
                                                    (1, darker(petal_base, 0.1))),
                          stroke=darker(petal_base, 0.45), width=1.5))
    out.append(circle(0, 0, 5.6, fill=glossy(SUN, 0, 0, 6), stroke=darker(APRICOT, 0.3), width=1.4))
    out.append(circle(-1.8, -2, 1.6, fill=alpha(WHITE, 0.85)))
    return out


def bow():
    base = ROSE
    edge = darker(base, 0.4)
    fill = glossy(base, 0, -2, 18)
    left = "M0 -1 C-5 -10 -16 -14 -16.5 -4 C-17 5 -6 8 0 -1 Z"
    right = "M0 -1 C5 -10 16 -14 16.5 -4 C17 5 6 8 0 -1 Z"
    tail_l = "M-1.5 1 L-9 14 L-5.2 12.4 L-3.6 16 L2.2 2 Z"
    tail_r = "M1.5 1 L9 14 L5.2 12.4 L3.6 16 L-2.2 2 Z"
    return [item(tail_l, fill=darker(base, 0.08), stroke=edge, width=1.5),
            item(tail_r, fill=darker(base, 0.08), stroke=edge, width=1.5),
            item(left, fill=fill, stroke=edge, width=1.6),
            item(right, fill=fill, stroke=edge, width=1.6),
            line("M-4 -2 C-8 -6 -11 -7 -13 -5", alpha(edge, 0.6), 1.2),
            line("M4 -2 C8 -6 11 -7 13 -5", alpha(edge, 0.6), 1.2),
            ellipse(0, -1, 4.6, 5.2, fill=glossy(base, 0, -1, 5), stroke=edge, width=1.5),
            shine(-10.5, -6.5, 3, 1.6, 0.7), shine(-1.3, -3, 1.4, 1.4, 0.8)]


GOLD = "#FFC93C"
GOLD_EDGE = "#B37700"


def gold_fill(y0, y1):
    return linear(0, y0, 0, y1, (0, "#FFF3B0"), (0.45, GOLD), (1, "#E89B00"))


def crown():
    body = "M-15 11 L-16.5 -6 L-8 2 L0 -11 L8 2 L16.5 -6 L15 11 Z"
    return [item(body, fill=gold_fill(-12, 12), stroke=GOLD_EDGE, width=1.7),
            rect(-15.5, 6, 31, 6, 2, fill=linear(0, 6, 0, 12, (0, "#FFE27A"), (1, "#E89B00")),
                 stroke=GOLD_EDGE, width=1.4),
            circle(-16.5, -7.5, 2.6, fill=glossy(ROSE, -16.5, -7.5, 3), stroke=darker(ROSE, 0.4), width=1),
            circle(0, -12.5, 2.8, fill=glossy(TEAL, 0, -12.5, 3), stroke=darker(TEAL, 0.4), width=1),
            circle(16.5, -7.5, 2.6, fill=glossy(ROSE, 16.5, -7.5, 3), stroke=darker(ROSE, 0.4), width=1),
            item(polygon([(0, -2), (3.2, 2), (0, 6), (-3.2, 2)]), fill=glossy(VIOLET, 0, 2, 4),
                 stroke=darker(VIOLET, 0.4), width=1),
            circle(-9, 9, 1.8, fill=ROSE), circle(0, 9, 1.8, fill=TEAL), circle(9, 9, 1.8, fill=ROSE),
            item("M-12 3 L-12.8 -2", stroke=alpha(WHITE, 0.8), width=1.6),
            shine(-4, -3, 1.4, 3, 0.6)]


def hoop_earring():
    cy, ro, ri = 2.0, 12.5, 9.2
    ring = ("M{l:.2f} {cy} A{ro} {ro} 0 1 1 {r:.2f} {cy} A{ro} {ro} 0 1 1 {l:.2f} {cy} Z "
            "M{li:.2f} {cy} A{ri} {ri} 0 1 0 {rr:.2f} {cy} A{ri} {ri} 0 1 0 {li:.2f} {cy} Z").format(
        l=-ro, r=ro, li=-ri, rr=ri, cy=cy, ro=ro, ri=ri)
    return [hit_base(15, 17),
            item(ring, fill=radial(-5, -4, 20, (0, "#FFF6C8"), (0.5, GOLD), (1, "#D88A00")),
                 stroke=GOLD_EDGE, width=1.3, rule="evenodd"),
            circle(0, -14.5, 3.4, fill=glossy(GOLD, 0, -14.5, 4), stroke=GOLD_EDGE, width=1.2),
            item(polygon([(0, 11), (3.5, 14.6), (0, 18.2), (-3.5, 14.6)]), fill=glossy("#FF6FAE", 0, 14.6, 4),
                 stroke=darker("#FF6FAE", 0.45), width=1.1),
            line("M-9.5 -4 A10.8 10.8 0 0 1 -3 -8.3", alpha(WHITE, 0.85), 1.6),
            circle(-1, -15.6, 1, fill=WHITE)]


def heart_glasses():
    frame_c = "#FF4F86"
    edge = darker(frame_c, 0.4)
    lens = radial(0, -4, 12, (0, alpha("#FFE0EE", 0.85)), (1, alpha("#FF8FC0", 0.75)))
    out = [line("M-16.5 -4.5 L-19 -6", edge, 2.2), line("M16.5 -4.5 L19 -6", edge, 2.2),
           line("M-3.6 -3.2 Q0 -6.2 3.6 -3.2", edge, 2.4)]
    for cx in (-9, 9):
        out.append(item(heart_path(cx, -0.5, 8.6), fill=lens, stroke=frame_c, width=2.6))
        out.append(item(heart_path(cx, -0.5, 8.6), stroke=edge, width=0.8))
        out.append(shine(cx - 3.4, -3.4, 2.2, 1.3, 0.85))
    return out


def freckles():
    color = "#A8643F"
    dots = [(-11, -4, 1.9), (-6, -7, 1.5), (-4, -1, 2.1), (-9, 3, 1.6), (-1, 4.5, 1.4),
            (4, -6, 1.7), (6, 0, 2.0), (10, -3, 1.5), (11, 4, 1.8), (2, -2.5, 1.2), (-14, 0.5, 1.2)]
    return [hit_base(16, 11)] + [circle(x, y, r, fill=alpha(color, 0.85)) for x, y, r in dots]


def beauty_spot():
    return [hit_base(12, 12),
            circle(0, 0, 5.6, fill=radial(-1.6, -1.9, 7.2, (0, "#6B3D50"), (1, "#2E1622"))),
            circle(-1.6, -1.8, 1.2, fill=alpha(WHITE, 0.45))]


def butterfly():
    upper, lower = VIOLET, "#FF7EB6"
    ue, le = darker(upper, 0.4), darker(lower, 0.4)
    up_l = "M-1 -2 C-6 -15 -18 -16 -17 -6 C-16.5 0 -8 2 -1 0 Z"
    lo_l = "M-1 0 C-7 1 -15 5 -12 11 C-9 15 -3 9 -1 2 Z"

    out = []
    for d, base, edge in ((lo_l, lower, le), (up_l, upper, ue)):
        for dd, sign in ((d, -1), (mirror_x(d), 1)):
            out.append(item(dd, fill=radial(sign * 4, -2, 17, (0, lighter(base, 0.55)), (0.6, base),
                                            (1, darker(base, 0.15))), stroke=edge, width=1.5))
    for sign in (-1, 1):
        out.append(circle(sign * 11, -8, 2.4, fill=alpha(WHITE, 0.8)))
        out.append(circle(sign * 8, 7, 1.6, fill=alpha(WHITE, 0.75)))
        out.append(circle(sign * 14.2, -4.5, 1.2, fill=alpha(SUN, 0.9)))
        out.append(line("M{0} -8 Q{1} -15 {2} -16".format(sign * 0.6, sign * 2, sign * 5.5), PLUM, 1.2))
        out.append(circle(sign * 5.7, -16, 1.3, fill=PLUM))
    out.append(ellipse(0, 0.5, 2, 8.5, fill=linear(-2, 0, 2, 0, (0, "#7A4A66"), (1, PLUM)), stroke=PLUM, width=0.8))
    out.append(circle(0, -8.2, 2.2, fill=PLUM))
    return out


def lashes():
    ink = "#2E1A28"
    out = [hit_base(17, 10),
           item("M-16 5 Q0 -4 16 5 Q0 0 -16 5 Z", fill=ink, stroke=ink, width=1.6)]
    # Strands fan out from the lid line, longest in the middle, curling outwards.
    for i in range(9):
        t = i / 8
        x = -14 + 28 * t
        y = 5 - 9 * (1 - (2 * t - 1) ** 2) * 0.5 - 0.2
        spread = (t - 0.5) * 2
        length = 6 + 5 * (1 - spread * spread)
        ex, ey = x + spread * 7, y - length
        cx, cy = x + spread * 1.5, y - length * 0.7
        out.append(line("M%.2f %.2f Q%.2f %.2f %.2f %.2f" % (x, y, cx, cy, ex, ey), ink, 1.7))
    out.append(line("M-10 1.4 Q0 -2.4 10 1.4", alpha(WHITE, 0.35), 0.9))
    return out


def tiara():
    silver = linear(0, -14, 0, 12, (0, WHITE), (0.5, "#DCD6F5"), (1, "#A79FD1"))
    edge = "#6E63A8"
    body = ("M-16.5 9 Q-15 2 -12.5 -0.5 Q-11 3 -8.5 3.5 Q-7.5 -3.5 -5 -6 Q-3.8 -2.5 -2.6 -2.2 "
            "Q-1.6 -9 0 -14 Q1.6 -9 2.6 -2.2 Q3.8 -2.5 5 -6 Q7.5 -3.5 8.5 3.5 Q11 3 12.5 -0.5 "
            "Q15 2 16.5 9 L15 12 Q0 4 -15 12 Z")
    pink = "#FF6FAE"
    out = [item(body, fill=silver, stroke=edge, width=1.5),
           line("M-15 9.5 Q0 1.5 15 9.5", alpha(edge, 0.7), 1),
           item("M0 -9 C2.6 -5.5 2.6 -2.3 0 -0.8 C-2.6 -2.3 -2.6 -5.5 0 -9 Z", fill=glossy(pink, 0, -5, 4),
                stroke=darker(pink, 0.45), width=1)]
    for x, y, r, c in ((-12.5, 0.2, 1.7, TEAL), (12.5, 0.2, 1.7, TEAL), (-5, -4.6, 1.7, VIOLET), (5, -4.6, 1.7, VIOLET),
                       (-8, 6.2, 1.4, pink), (0, 4.6, 1.6, pink), (8, 6.2, 1.4, pink)):
        out.append(circle(x, y, r, fill=glossy(c, x, y, r), stroke=darker(c, 0.4), width=0.7))
    out.append(glint(-4, -10.5, 3.6, WHITE, "#8FA0D8"))
    return out


def rainbow():
    bands = [ROSE, APRICOT, SUN, "#58D68D", "#5DADE2", VIOLET]
    cx, cy, r0, w = 0.0, 7.0, 17.0, 2.6
    out = []
    for i, c in enumerate(bands):
        ro, ri = r0 - i * w, r0 - (i + 1) * w
        d = ("M{a:.2f} {cy} A{ro} {ro} 0 0 1 {b:.2f} {cy} L{c:.2f} {cy} A{ri} {ri} 0 0 0 {e:.2f} {cy} Z").format(
            a=cx - ro, b=cx + ro, c=cx + ri, e=cx - ri, cy=cy, ro=ro, ri=ri)
        out.append(item(d, fill=c, stroke=alpha(darker(c, 0.3), 0.7), width=0.6))
    out.append(item("M-14 -1 A14 14 0 0 1 -4 -6.5", stroke=alpha(WHITE, 0.6), width=1.4))
    for sign in (-1, 1):
        x = sign * 12.5
        puff = [circle(x - 4, 9.5, 3.6), circle(x, 7.2, 4.6), circle(x + 4.2, 9.6, 3.4), rect(x - 7, 9, 14, 4.2, 2.1)]
        for p in puff:
            out.append(dict(p, stroke="#B9C4E6", width=1.6))
        for p in puff:
            out.append(dict(p, fill=radial(x - 2, 6, 9, (0, WHITE), (1, "#E6ECFF"))))
    return out


def crescent_moon():
    c1, r1 = (-1.5, 0.0), 15.0
    c2, r2 = (5.5, -5.0), 12.0
    (ax, ay), (bx, by) = circle_intersections(c1, r1, c2, r2)
    # Outer arc the long way round (away from the bite), inner arc back along the bite.
    d = "M%.2f %.2f A%g %g 0 1 0 %.2f %.2f A%g %g 0 0 1 %.2f %.2f Z" % (ax, ay, r1, r1, bx, by, r2, r2, ax, ay)
    base = "#FFD84D"
    return [item(d, fill=radial(-8, 2, 18, (0, "#FFF6C2"), (0.55, base), (1, "#F0A500")),
                 stroke=darker(APRICOT, 0.35), width=1.7, rule="evenodd"),
            circle(-8, 3, 1.8, fill=alpha("#E8A200", 0.55)), circle(-4, 9, 1.2, fill=alpha("#E8A200", 0.5)),
            item("M-12.5 -4 A11 11 0 0 1 -7 -10.5", stroke=alpha(WHITE, 0.8), width=1.6),
            item(star_path(11.5, 6.5, 4.6, 1.9), fill=lighter(SUN, 0.3), stroke=darker(APRICOT, 0.35), width=0.9)]


def cherries():
    red = "#F0284A"
    edge = darker(red, 0.45)
    stem = "#6B8E23"
    leaf = "M3 -13 C8 -19 15 -17 16 -13 C12 -10 7 -10 3 -13 Z"
    return [line("M-7 5 C-6 -3 -2 -10 3 -13.5", darker(stem, 0.2), 1.8),
            line("M7.5 3 C7 -4 5 -10 3 -13.5", darker(stem, 0.2), 1.8),
            item(leaf, fill=linear(3, -16, 16, -12, (0, "#B9E769"), (1, "#5FAE3A")), stroke="#3F7A22", width=1.2),
            line("M5 -13 L13.5 -13.3", alpha("#3F7A22", 0.7), 0.8),
            circle(-7, 9, 7.2, fill=glossy(red, -7, 9, 8), stroke=edge, width=1.6),
            circle(7.5, 7.5, 7.2, fill=glossy(red, 7.5, 7.5, 8), stroke=edge, width=1.6),
            shine(-9.5, 6, 2.2, 1.5, 0.85), shine(5, 4.5, 2.2, 1.5, 0.85)]


def sparkle():
    base = "#7FDBFF"
    edge = "#2A8FC2"
    big = star_path(-2, 1, 15.5, 3.8, n=4)
    small = star_path(10.5, -10, 6, 1.6, n=4)
    tiny = star_path(11, 9.5, 3.8, 1.1, n=4)
    fill = radial(-2, 1, 14, (0, WHITE), (0.35, lighter(base, 0.5)), (1, base))
    return [item(big, fill=fill, stroke=edge, width=1.4),
            item(small, fill=radial(10.5, -10, 6, (0, WHITE), (1, lighter(SUN, 0.1))),
                 stroke=darker(APRICOT, 0.3), width=1),
            item(tiny, fill=lighter(VIOLET, 0.5), stroke=darker(VIOLET, 0.2), width=0.8),
            circle(-2, 1, 2.2, fill=WHITE)]


def rhinestones():
    out = []
    setting = "#A9A3C9"
    for (x, y, r, c) in ((-10.5, 4.5, 6.2, "#FF6FAE"), (0, -6, 6.8, "#C9F1FF"), (10.5, 4.5, 6.2, VIOLET)):
        out.append(circle(x, y, r + 1.4, fill=linear(0, y - r, 0, y + r, (0, WHITE), (1, setting)),
                          stroke=darker(setting, 0.4), width=1))
        out.append(circle(x, y, r, fill=radial(x - r * 0.3, y - r * 0.35, r * 1.4, (0, lighter(c, 0.7)),
                                                (0.5, c), (1, darker(c, 0.25)))))
        facet = [(x + r * 0.5 * math.cos(math.radians(a)), y + r * 0.5 * math.sin(math.radians(a)))
                 for a in range(-90, 270, 45)]
        out.append(item(polygon(facet), fill=alpha(WHITE, 0.35), stroke=alpha(WHITE, 0.6), width=0.7))
        for a in range(-90, 270, 45):
            ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
            out.append(item("M%.2f %.2f L%.2f %.2f" % (x + r * 0.5 * ca, y + r * 0.5 * sa, x + r * ca, y + r * sa),
                            stroke=alpha(WHITE, 0.35), width=0.6))
        out.append(circle(x - r * 0.35, y - r * 0.4, r * 0.2, fill=WHITE))
    out.append(glint(6, -13, 4.2, WHITE, "#8FA0D8"))
    return out


def lips():
    red = "#E8305A"
    edge = darker(red, 0.45)
    upper = ("M-17 1 C-12 -3 -7.5 -9.5 -3.5 -8.5 C-1.5 -8 0 -6 0 -6 C0 -6 1.5 -8 3.5 -8.5 "
             "C7.5 -9.5 12 -3 17 1 C9 2.2 -9 2.2 -17 1 Z")
    lower = "M-17 1 C-9 2.4 9 2.4 17 1 C13 9 6 11.5 0 11.5 C-6 11.5 -13 9 -17 1 Z"
    return [item(lower, fill=radial(0, 4, 17, (0, lighter(red, 0.35)), (0.6, red), (1, darker(red, 0.2))),
                 stroke=edge, width=1.6),
            item(upper, fill=linear(0, -9, 0, 2, (0, lighter(red, 0.2)), (1, darker(red, 0.15))),
                 stroke=edge, width=1.6),
            line("M-15 1.2 C-8 2.2 8 2.2 15 1.2", darker(red, 0.5), 1.2),
            shine(-4, 6, 4.5, 1.8, 0.7), shine(5.5, 5.5, 1.8, 1.1, 0.6),
            shine(-8, -4.5, 2.2, 1.1, 0.5)]


def pearl():
    return [line("M-6.5 -14.5 Q0 -10.5 6.5 -14.5", GOLD_EDGE, 1.4),
            rect(-3.2, -14, 6.4, 4.5, 1.5, fill=gold_fill(-14, -9.5), stroke=GOLD_EDGE, width=1.1),
            circle(0, 2.5, 13.2, fill=radial(-4.5, -2, 17, (0, WHITE), (0.35, "#FBF4F8"), (0.75, "#E6D8EC"),
                                             (1, "#C9B3D3")), stroke="#9C86AE", width=1.5),
            item("M-10 6 A11 11 0 0 0 6 12.5", stroke=alpha("#FFD6E7", 0.9), width=2.2),
            shine(-5, -3, 3.8, 2.6, 0.9), circle(4.5, -4.5, 1.2, fill=alpha(WHITE, 0.9))]


DECORATIONS = [gem, heart, star, flower, bow, crown, hoop_earring, heart_glasses, freckles, beauty_spot,
               butterfly, lashes, tiara, rainbow, crescent_moon, cherries, sparkle, rhinestones, lips, pearl]


# ---- tools -------------------------------------------------------------------------------

def tool_ring():
    """The tool button: a glossy ring whose middle shows the icon beneath but still takes the pointer."""
    ro, ri = ROOM / 2 - 0.6, ROOM / 2 - 4.4
    ring = ("M{a} 0 A{ro} {ro} 0 1 1 {b} 0 A{ro} {ro} 0 1 1 {a} 0 Z "
            "M{c} 0 A{ri} {ri} 0 1 0 {e} 0 A{ri} {ri} 0 1 0 {c} 0 Z").format(a=-ro, b=ro, c=-ri, e=ri, ro=ro, ri=ri)
    return [circle(0, 0, ri, fill=alpha(WHITE, HIT_ALPHA)),
            item(ring, fill=linear(0, -ro, 0, ro, (0, WHITE), (0.5, "#FFD3E3"), (1, "#F59ABD")),
                 stroke=darker(ROSE, 0.35), width=1.2, rule="evenodd"),
            item("M-15.5 -13.5 A20.5 20.5 0 0 1 5.5 -19.8", stroke=alpha(WHITE, 0.95), width=1.5)]


def arrow_head(x, y, angle_deg, size, color):
    a = math.radians(angle_deg)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx
    tip = (x + dx * size * 0.9, y + dy * size * 0.9)
    left = (x - dx * size * 0.5 + nx * size * 0.8, y - dy * size * 0.5 + ny * size * 0.8)
    right = (x - dx * size * 0.5 - nx * size * 0.8, y - dy * size * 0.5 - ny * size * 0.8)
    return item(polygon([tip, left, right]), fill=color, stroke=color, width=1.2)


def turn_arrow(cx, cy, clockwise, r=11.5):
    """An open circular arrow round a small tilted heart: the sticker turning."""
    # Screen angles grow clockwise (y points down).
    a0, a1 = (300, 600) if clockwise else (240, -60)
    pts = arc_points(cx, cy, r, a0, a1 - (22 if clockwise else -22), 30)
    d = "M" + " L".join("%.2f %.2f" % p for p in pts)
    end = math.radians(a1 - (22 if clockwise else -22))
    ex, ey = cx + r * math.cos(end), cy + r * math.sin(end)
    heading = math.degrees(end) + (90 if clockwise else -90)
    return ([line(d, WHITE, 3.4), arrow_head(ex, ey, heading, 6.2, WHITE)]
            + tilted_heart(cx, cy + 0.5, 4.6, 20 if clockwise else -20))


def tilted_heart(cx, cy, s, deg):
    """A small white heart turned by deg about its middle."""
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)

    def turn(m):
        x, y = float(m.group(1)) - cx, float(m.group(2)) - cy
        return "%.2f %.2f" % (cx + x * ca - y * sa, cy + x * sa + y * ca)
    d = re.sub(r"(-?\d+\.?\d*) (-?\d+\.?\d*)", turn, heart_path(cx, cy, s))
    return [item(d, fill=WHITE)]


def corner_arrows(cx, cy, near, far, outward):
    """Four arrowheads on the diagonals, pointing away from the middle or towards it."""
    out = []
    for deg in (-135, -45, 45, 135):
        a = math.radians(deg)
        ux, uy = math.cos(a), math.sin(a)
        x0, y0, x1, y1 = cx + ux * near, cy + uy * near, cx + ux * far, cy + uy * far
        if outward:
            out += [line("M%.2f %.2f L%.2f %.2f" % (x0, y0, x1, y1), WHITE, 2.6), arrow_head(x1, y1, deg, 4.4, WHITE)]
        else:
            out += [line("M%.2f %.2f L%.2f %.2f" % (x1, y1, x0, y0), WHITE, 2.6),
                    arrow_head(x0, y0, deg + 180, 4.4, WHITE)]
    return out


def tool_disc(cx, cy, base):
    r = ROOM / 2 - 4.6
    return [circle(cx, cy + 1, r + 0.2, fill=alpha(darker(base, 0.5), 0.25)),
            circle(cx, cy, r, fill=radial(cx - 5, cy - 6, r * 1.35, (0, lighter(base, 0.45)), (0.6, base),
                                          (1, darker(base, 0.15))), stroke=darker(base, 0.35), width=1.2)]


def tool_icons():
    """What each tool does, drawn on its disc: a heart growing out to the
    corners, one drawing in from them, a heart turned each way under a
    round arrow, and an eye struck through for hiding."""
    xs, y = TOOL_XS, TOOL_Y
    x0, x1 = xs[0] - ROOM / 2 - 8, xs[-1] + ROOM / 2 + 8
    out = [rect(x0, y - 29, x1 - x0, 58, 29, fill=linear(0, y - 29, 0, y + 29, (0, WHITE), (1, PINK)),
                stroke=alpha(darker(ROSE, 0.2), 0.55), width=1.5),
           rect(x0 + 8, y - 26, x1 - x0 - 16, 9, 4.5, fill=alpha(WHITE, 0.6))]
    grow_c, shrink_c, turn_c, back_c, hide_c = TEAL, APRICOT, VIOLET, "#4F8DFF", ROSE
    out += tool_disc(xs[0], y, grow_c)
    out += [item(heart_path(xs[0], y + 0.5, 5.6), fill=WHITE)] + corner_arrows(xs[0], y, 7.5, 13.5, True)
    out += tool_disc(xs[1], y, shrink_c)
    out += [item(heart_path(xs[1], y + 0.5, 3.6), fill=WHITE)] + corner_arrows(xs[1], y, 10.5, 16, False)
    out += tool_disc(xs[2], y, turn_c)
    out += turn_arrow(xs[2], y + 0.5, clockwise=True)
    out += tool_disc(xs[3], y, back_c)
    out += turn_arrow(xs[3], y + 0.5, clockwise=False)
    out += tool_disc(xs[4], y, hide_c)
    ex = xs[4]
    eye = "M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (ex - 12, y, ex, y - 12, ex + 12, y, ex, y + 12, ex - 12, y)
    out += [item(eye, fill=WHITE, stroke=darker(hide_c, 0.3), width=1.2),
            circle(ex, y, 4.6, fill=PLUM), circle(ex - 1.4, y - 1.5, 1.4, fill=WHITE),
            line("M%g %g L%g %g" % (ex - 10, y + 10, ex + 10, y - 10), darker(hide_c, 0.35), 4.6),
            line("M%g %g L%g %g" % (ex - 10, y + 10, ex + 10, y - 10), WHITE, 2.0)]
    return out


def symbols():
    out = {}
    for i, draw in enumerate(DECORATIONS, start=1):
        # Every item takes the pointer over its whole cell, its origin included: a copy is made under
        # the pointer, and only a press or release on the copy's own art reaches it.
        # The pad fills the item's room, and the art is drawn nearly as large.
        half = ROOM / 2
        art = draw()
        # the room's pad takes the pointer for the whole cell, so the art's own pads go
        art = [it for it in art if it.get("fill") != alpha(WHITE, HIT_ALPHA)]
        reach = 0.0
        for it in art:
            b = preview.item_extent(it)
            reach = max(reach, -b[0], -b[1], b[2], b[3])
        # a little short of the room's edge, so the well drawn round it shows
        grow = round(min(1.8, (half - 4) / reach), 3)
        # Its pop sounds as a copy is placed (the palette's twenty appearing together pop once).
        out["b_mc%d" % i] = clip(1, layer("pad", key(1, items=[pad(half)])),
                                 layer("art", key(1, items=art, sx=grow, sy=grow)), sounds=[(1, "StickerPop")])
    out["tBtns"] = clip(1, layer("ring", key(1, items=tool_ring())))
    out["ToolIcons"] = shape(*tool_icons())
    out["Convs_Mc"] = clip(1)
    return out


def main():
    print(write_symbols("stickers.json", symbols()))


if __name__ == "__main__":
    main()
