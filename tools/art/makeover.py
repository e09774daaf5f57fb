#!/usr/bin/env python3
"""The model screens and the ten-stage makeover clip of each model.

    python3 tools/art/makeover.py      writes assets/makeover.json

Frame N of a makeover clip is stage N: cleansing taps, a well-done moment,
five brush stages (cream mask, eye shadow, blush and lips, lipstick or gloss,
hair colour), another well-done moment, stickers and the finish. What a
stage painted shows on the later frames as plain art, so the look builds up
from stage to stage. Finish-stage controls and the sticker tool icons come
from finish.json and stickers.json and are placed here by name.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import artlib as A  # noqa: E402
import dye  # noqa: E402
import faces as F  # noqa: E402
import preview  # noqa: E402  (bounds of art, for the zone bases and the spacing check)
from stickers import ROOM, palette_place  # noqa: E402

# Counts for bounds and hits, yet draws nothing: zone bases and the boxes that
# keep two copies of a stroke revealing line for line stack many deep over the
# eyes and cheeks, and any white in them shows as pale boxes on deeper skin.
CLEAR = A.alpha(A.WHITE, 0)

# A clip that waits on frame 1 until code plays it or sends it elsewhere.
STILL = {"stopOn": [1]}

# The tap chain: foam bubbles over the face, one after another, in the order
# the player follows them: brow, right side, chin, left side, middle. The
# ones marked True sit on a smudge that their pop washes off.
BUBBLE_PLAN = [((250, 226), False), ((300, 288), True), ((350, 226), False), ((394, 322), True), ((364, 398), True),
               ((336, 436), True), ((300, 452), True), ((264, 436), True), ((236, 398), True), ((206, 322), True),
               ((300, 236), False), ((270, 378), True), ((330, 378), True), ((214, 262), False), ((386, 262), False),
               ((300, 330), False), ((300, 392), False)]
BUBBLES = [p for p, _ in BUBBLE_PLAN]
SMUDGE_R = 11
AA_POS = (372, 440)
# Targets that code keeps hidden; they still stand on the face.
SPARE_BUBBLES = {18: (262, 300), 19: (338, 300), 20: (300, 440), 150: (230, 220), 151: (370, 220),
                 152: (220, 300), 153: (380, 300), 154: (250, 420), 155: (350, 420), 156: (300, 210),
                 157: (300, 380), 158: (210, 380), 159: (390, 380)}

PAN_POS = (690, 300)
SPONGE_POS = (640, 290)  # resting on the shelf until the pointer picks it up
# No control of a stage or screen lies under the control that led there, so
# a second tap never lands on the next one: Next of stage 8 and Next of stage
# 9 stand apart, the finish stage keeps clear of Next of stage 9, and Restart
# keeps clear of the title screen's buttons and logo on the right.
NEXT_POS = (700, 548)
NEXT9_POS = (700, 486)
# The finish stage draws nothing in the clip above the palette's first row
# (50 px down), so the saved picture, as tall as the clip's content and
# measured from its top edge, ends 50 px above the stage's foot: the dock
# there holds every control of the finish stage and stays out of the
# picture. The save control stands on the model screen, in the strip above.
PICTURE_TOP = 50
DOCK_Y = 575.5
SAVE_POS = (683, 24)
# Restart stands at the dock's left end with a clear 20 px before the first
# link, so a thumb reaching for it never opens a page. It is taller than the
# dock and reaches up over the picture's foot, on a layer that the saved
# picture leaves out; its foot stays on the stage and above the clip's, so
# the clip measures as it would without it.
RESTART_POS = (33.5, 567.0)
MORE_POS, MORE_SCALE = (52, 94), 0.93
LOGO_POS, LOGO_SCALE = (52, 150), 0.97
LOGO1_POS = (160, 94)  # stage 1: above the model panels that lead here
MORE10_POS, LOGO10_POS = (108.7, DOCK_Y), (159.7, DOCK_Y)
SIBLINGS = [("tulvi_doctor", "SiblingButton1"), ("tulvi_dress_btn", "SiblingButton2"),
            ("tulvi_dif", "SiblingButton3"), ("vantrel_btn", "SiblingButton4")]
SIBLING_XS = [210.7 + 51 * i for i in range(4)]
GALLERY_XS = [414.7 + 51 * i for i in range(8)]
TIP = 12  # brush tip size: x 0..12, y -12..0 about the brush origin

# Per model: eye shadow, blush, lipstick and hair dye.
LOOKS = [
    dict(shadow=("#F3A6D8", "#9B5CE0"), blush="#FF6F91", lipstick="#E0245E", dye=("#FF8FC7", "#E0509A")),
    dict(shadow=("#9FE6F0", "#2E9CC4"), blush="#FF8A80", lipstick="#FF5A5F", dye=("#C9B8FF", "#8E72F0")),
    dict(shadow=("#FFE08A", "#E08A1E"), blush="#E8577A", lipstick="#B0175A", dye=("#6FE3D6", "#1FA89A")),
    dict(shadow=("#D5A8FF", "#7C3AC8"), blush=A.DEEP_ROSE, lipstick="#9E1F4A", dye=("#FF7AB8", "#C8327E")),
]


def bounds(items):
    b = None
    for it in items:
        b = preview.union(b, preview.item_bounds(it))
    return b


def twinkle(cx, cy, r, fill=A.WHITE):
    return A.sparkle(cx, cy, r, fill=fill, waist=0.22 * math.sqrt(2))


# ---------------------------------------------------------------- backdrop

def background():
    items = [A.rect(0, 0, 800, 600, fill=A.linear(0, 0, 0, 600, (0, A.PINK), (1, A.BLUSH)))]
    items += stripes(0, 800)
    # a vanity mirror behind the model, with its lights; it runs off the
    # bottom edge without passing it, since the clip's bounds are the picture
    arch = "M104 600 L104 242 A196 196 0 0 1 496 242 L496 600"
    items.append(A.item(arch + " Z", fill=A.linear(0, 46, 0, 600, (0, "#F3EEFF"), (1, A.SKY))))
    items.append(A.item(arch.replace("600", "595"), stroke="#C9B8F5", width=10, cap="butt"))
    items.append(A.item(arch.replace("600", "597"), stroke=A.alpha(A.WHITE, 0.8), width=3, cap="butt"))
    items.append(A.item("M170 150 C190 110 226 86 262 76", stroke=A.alpha(A.WHITE, 0.9), width=10))
    items.append(A.item("M150 210 L160 186", stroke=A.alpha(A.WHITE, 0.9), width=10))
    for i in range(11):
        a = math.radians(180 + 18 * i)
        x, y = 300 + 196 * math.cos(a), 242 + 196 * math.sin(a)
        items.append(A.circle(x, y, 14, fill=A.radial(x, y, 14, (0, A.alpha(A.SUN, 0.55)), (1, A.alpha(A.SUN, 0)))))
        items.append(A.circle(x, y, 7, fill=A.radial(x - 2, y - 2, 8, (0, A.WHITE), (1, "#FFE680")),
                              stroke=A.darker(A.SUN, 0.25), width=2))
    # wall trinkets: a heart frame and a little flower pot
    items.append(A.rect(22, 224, 64, 76, r=12, fill=A.WHITE, stroke="#F2A7C3", width=4))
    items.append(A.item(A.heart_path(54, 258, 14), fill=A.ROSE, stroke=A.darker(A.ROSE), width=2))
    px, py = 52, 540
    items.append(A.item("M%d %d L%d %d L%d %d L%d %d Z" % (px - 18, py + 40, px - 24, py, px + 24, py, px + 18, py + 40),
                        fill=A.APRICOT, stroke=A.darker(A.APRICOT), width=2))
    for dx, dy, c in ((-12, -18, A.ROSE), (6, -30, A.VIOLET), (18, -14, A.TEAL)):
        items.append(A.item("M%d %d L%d %d" % (px, py, px + dx, py + dy + 6), stroke="#4CAF7A", width=3))
        items.append(A.circle(px + dx, py + dy, 9, fill=c, stroke=A.darker(c), width=2))
        items.append(A.circle(px + dx, py + dy, 3.5, fill=A.SUN))
    return A.shape(*items)


def shelf():
    """The products' shelf on the right; the palette takes its place on the sticker stage.
    Both its ends are rounded, so on a wide screen it ends on the wall
    rather than at the stage's edge."""
    items = []
    items.append(A.item("M578 346 L788 346 C792 346 794 349 794 352 L794 356 C794 359 792 362 788 362 L578 362 "
                        "C574 362 572 359 572 356 L572 352 C572 349 574 346 578 346 Z",
                        fill=A.linear(0, 346, 0, 362, (0, "#FFD6E4"), (1, "#F7B3CB"))))
    items.append(A.item("M578 347 L788 347 C791 347 793 350 793 353 L793 355 C793 358 791 361 788 361 L578 361 "
                        "C575 361 573 358 573 355 L573 353 C573 350 575 347 578 347 Z",
                        stroke="#E58FB0", width=2))
    items.append(A.rect(584, 362, 204, 10, r=5, fill=A.alpha("#E58FB0", 0.25)))
    return items


def stripes(x0, x1, top=0):
    """The wallpaper's stripes between x0 and x1 (every 56 px across the stage)."""
    out = []
    for x in range(18, 800, 56):
        a, b = max(x, x0), min(x + 24, x1)
        if b > a:
            out.append(A.rect(a, top, b - a, 600 - top, fill=A.alpha(A.WHITE, 0.35)))
    return out


def speech(lines, x=582, y=92, w=212, size=16):
    """A hint in a speech bubble pointing at the model."""
    h = 26 + 22 * len(lines)
    items = [A.rect(x + 3, y + 4, w, h, r=18, fill=A.alpha(A.PLUM, 0.12)),
             A.rect(x, y, w, h, r=18, fill=A.WHITE, stroke="#F2A7C3", width=3),
             A.item("M%d %d L%d %d L%d %d Z" % (x + 2, y + h - 30, x - 16, y + h - 12, x + 2, y + h - 14),
                    fill=A.WHITE, stroke="#F2A7C3", width=3),
             A.rect(x + 2, y + h - 32, 6, 20, fill=A.WHITE)]
    for i, line in enumerate(lines):
        items.append(A.text(line, x + w / 2, y + 30 + 22 * i, size, fill=A.PLUM))
    items.append(twinkle(x + w - 14, y + 12, 8, fill=A.SUN))
    return items


def banner(title, x=670, y=170):
    items = [A.item("M%d %d l-30 16 l30 16 Z" % (x - 96, y - 4), fill=A.DEEP_ROSE),
             A.item("M%d %d l30 16 l-30 16 Z" % (x + 96, y - 4), fill=A.DEEP_ROSE),
             A.rect(x - 104, y - 26, 208, 52, r=14, fill=A.linear(0, y - 26, 0, y + 26, (0, "#FF86A8"), (1, A.ROSE)),
                    stroke=A.DEEP_ROSE, width=3),
             A.text(title, x, y + 8, 22, fill=A.WHITE)]
    for dx, dy, r in ((-110, -40, 10), (108, -44, 8), (80, 44, 7), (-70, 46, 9)):
        items.append(twinkle(x + dx, y + dy, r, fill=A.SUN))
    return items


def celebration(n):
    """Hearts and twinkles around the head for a well-done moment."""
    items = []
    for x, y, s, c in ((150, 150, 12, A.ROSE), (458, 130, 10, A.VIOLET), (470, 320, 13, A.ROSE),
                       (128, 330, 9, A.APRICOT), (440, 470, 9, A.TEAL), (160, 470, 11, A.VIOLET)):
        items.append(A.item(A.heart_path(x, y, s), fill=c, stroke=A.darker(c), width=2))
    for x, y, r in ((196, 110, 10), (410, 92, 12), (486, 220, 9), (112, 250, 11), (500, 410, 8), (118, 420, 8)):
        items.append(twinkle(x, y, r, fill=A.SUN))
        items.append(twinkle(x, y, r * 0.45, fill=A.WHITE))
    return items


# ---------------------------------------------------------------- stage 1

def bubble_art(r=26, tint=A.SKY, rim="#8EC3EE"):
    return [A.circle(0, 0, r, fill=A.radial(-r * 0.3, -r * 0.3, r * 1.3, (0, A.alpha(A.WHITE, 0.95)),
                                            (0.45, A.alpha(tint, 0.55)), (0.85, A.alpha(A.LAVENDER, 0.75)),
                                            (1, A.alpha("#C7B5FF", 0.9))), stroke=rim, width=2.5),
            A.item("M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" % (-r * 0.62, -r * 0.2, r * 0.66, r * 0.66,
                                                              -r * 0.12, -r * 0.66), stroke=A.WHITE, width=4),
            A.item("M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" % (r * 0.66, r * 0.3, r * 0.72, r * 0.72,
                                                              r * 0.2, r * 0.7), stroke=A.alpha("#FF9EC4", 0.7),
                   width=3),
            A.circle(r * 0.45, -r * 0.45, r * 0.1, fill=A.WHITE)]


def foam_dab():
    items = []
    for x, y, r in ((-9, 3, 10), (5, -5, 11), (9, 8, 9), (-2, 11, 8), (-12, -7, 7)):
        items.append(A.circle(x, y, r, fill=A.radial(x - 2, y - 3, r, (0, A.WHITE), (1, "#EAF4FF")),
                              stroke="#B9D8F5", width=2))
    items.append(twinkle(15, -15, 7, fill=A.SUN))
    return items


def pop_layers(r=26):
    """The pop: a bright splash, a ring thrown out and drops flying off."""
    splash = [A.item(A.star_path(0, 0, r * 1.1, r * 0.55, n=8), fill=A.alpha(A.WHITE, 0.95), stroke="#9ACBF2",
                     width=2.5),
              A.circle(0, 0, r * 0.45, fill=A.alpha("#DDF0FF", 0.95))]
    ring = [A.circle(0, 0, r, stroke=A.WHITE, width=7), A.circle(0, 0, r, stroke="#7FB8EA", width=2.5)]
    drops = []
    for i in range(8):
        a = math.radians(22.5 + 45 * i)
        x, y = r * math.cos(a), r * math.sin(a)
        drops.append(A.circle(x, y, 5.5, fill=A.radial(x - 1.5, y - 1.5, 6, (0, A.WHITE), (1, "#BFE0FF")),
                              stroke="#7FB8EA", width=1.5))
    sparks = [twinkle(r * 1.2 * math.cos(math.radians(a)), r * 1.2 * math.sin(math.radians(a)), 8, fill=A.SUN)
              for a in (-60, 60, 180)]
    return {"PopSplash": A.shape(*splash), "PopRing": A.shape(*ring), "PopDrops": A.shape(*drops),
            "PopSparks": A.shape(*sparks)}


def pop_keys():
    return [A.layer("splash", A.key(1, empty=True), A.key(3, symbol="PopSplash", sx=0.6, sy=0.6, alpha=1, tween=True),
                    A.key(7, sx=1.5, sy=1.5, alpha=0), A.key(8, empty=True)),
            A.layer("ring", A.key(1, empty=True),
                    A.key(3, symbol="PopRing", sx=0.7, sy=0.7, alpha=1, tween=True),
                    A.key(10, sx=1.9, sy=1.9, alpha=0), A.key(11, empty=True)),
            A.layer("drops", A.key(1, empty=True),
                    A.key(3, symbol="PopDrops", sx=0.8, sy=0.8, alpha=1, tween=True),
                    A.key(10, sx=2.4, sy=2.4, alpha=0), A.key(11, empty=True)),
            A.layer("sparks", A.key(1, empty=True), A.key(4, symbol="PopSparks", sx=0.8, sy=0.8, alpha=1, tween=True),
                    A.key(10, sx=1.6, sy=1.6, alpha=0), A.key(11, empty=True))]


def clean_patch(m, x, y):
    """Skin as the face paints it about (x, y), in a bubble's coordinates: laid
    over the smudge there, it washes the smudge off."""
    fill = F.face_fill(m)
    cx, cy, r = fill["radial"]
    return [A.circle(0, 0, SMUDGE_R + 4, fill=dict(fill, radial=[cx - x, cy - y, r]))]


def tap_target(look, clean=None):
    """Frame 1 the target, frame 2 after its step, 3 to 10 the pop, 11 gone;
    a target over a smudge washes it off while it pops, and it stays clean."""
    layers = []
    if clean:
        layers.append(A.layer("clean", A.key(1, empty=True), A.key(3, items=clean, alpha=0, tween=True),
                              A.key(9, alpha=1)))
    layers.append(A.layer("look", A.key(1, symbol=look), A.key(2, symbol="FoamDab"), A.key(3, empty=True)))
    return dict(A.clip(11, *layers, *pop_keys(), loop=False, sounds=[(3, "BubblePop")]), **STILL)


def foam_cluster():
    items = []
    for x, y, r in ((-10, 6, 19), (12, -8, 15), (14, 14, 12)):
        for it in bubble_art(r, tint="#FFD6E8", rim="#F29CC0"):
            it = dict(it)
            if "circle" in it:
                cx, cy, rr = it["circle"]
                it["circle"] = [cx + x, cy + y, rr]
            else:
                it = None
            if it:
                items.append(it)
        items.append(A.item("M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" % (x - r * 0.62, y - r * 0.2, r * 0.66, r * 0.66,
                                                                      x - r * 0.12, y - r * 0.66),
                            stroke=A.WHITE, width=3))
    return items


def sponge():
    """The pointer tool. Its art lies down-right of its origin, so the point
    under the pointer is always the target below, never the sponge."""
    body = "M14 16 C14 10 20 8 26 8 L62 10 C70 10 74 16 74 22 L72 44 C72 50 66 54 60 54 L22 52 C14 52 10 46 10 40 Z"
    items = [A.item(body, fill=A.linear(10, 8, 74, 54, (0, "#FFE89A"), (1, A.APRICOT)), stroke=A.darker(A.APRICOT),
                    width=3)]
    for x, y, r in ((26, 24, 3.5), (40, 36, 4), (56, 22, 3), (60, 42, 3.5), (30, 44, 3), (48, 28, 2.5)):
        items.append(A.ellipse(x, y, r, r * 0.8, fill=A.alpha(A.darker(A.APRICOT, 0.2), 0.6)))
    for x, y, r in ((14, 14, 7), (24, 10, 6), (10, 24, 5)):
        items.append(A.circle(x, y, r, fill=A.WHITE, stroke="#B9D8F5", width=1.5))
    return A.clip(1, A.layer("art", A.key(1, items=items)))


def dirt_items(m):
    """Smudges under the bubbles that wash them: darker than light skin,
    lighter than dark skin, so each face shows them."""
    dark = m["skin"] in A.SKINS[2:]
    col, speck = ("#D8CBB8", "#F2EBDD") if dark else ("#7A6656", "#4E3F35")
    items = []
    for (x, y), smudged in BUBBLE_PLAN:
        if not smudged:
            continue
        r = SMUDGE_R
        items.append(A.ellipse(x, y, r, r * 0.8, fill=A.radial(x, y, r, (0, A.alpha(col, 0.6)), (0.6, A.alpha(col, 0.42)),
                                                              (1, A.alpha(col, 0)))))
        for dx, dy in ((-4, -2), (3, 3), (4, -4)):
            items.append(A.circle(x + dx, y + dy, 1.4, fill=A.alpha(speck, 0.7)))
    return items


# ---------------------------------------------------------------- paint art

def shadow_art(n, side):
    light, deep = LOOKS[n - 1]["shadow"]
    cx, cy = F.EYE_L if side < 0 else F.EYE_R
    x0, x1 = cx - F.EYE_HALF_W, cx + F.EYE_HALF_W
    if side < 0:
        grad = A.linear(x0 - 6, 0, x1, 0, (0, deep), (1, light))
    else:
        grad = A.linear(x0, 0, x1 + 6, 0, (0, light), (1, deep))
    items = [A.item(F.lid_crescent(cx, cy, side), fill=grad, stroke=A.alpha(deep, 0.5), width=1.5)]
    for dx, dy in ((-14, -14), (0, -18), (12, -13), (-4, -10)):
        items.append(A.circle(cx + dx, cy + dy, 1.4, fill=A.alpha(A.WHITE, 0.85)))
    return items


def lid_stroke(n, side):
    """Eye shadow brushed outward from the inner corner. The lashes, which the
    shadow covers, come back whole right at the stroke's edge rather than
    faded with it."""
    cx, cy = F.EYE_L if side < 0 else F.EYE_R
    return (shadow_art(n, side), "right" if side < 0 else "left", F.lash_items(cx, cy, side, F.model(n)))


def undereye_art(side, n):
    """A glitter line under the lower lashes, in the light of the eye shadow:
    make-up that reads as sparkle, not as a pale patch on the skin."""
    cx, cy = F.EYE_L if side < 0 else F.EYE_R
    y = cy + 37
    light = LOOKS[n - 1]["shadow"][0]
    arc = "M%g %g Q%g %g %g %g" % (cx - 20, y - 5, cx, y + 5, cx + 20, y - 5)
    items = [A.item(arc, stroke=A.alpha(light, 0.45), width=5, cap="round"),
             A.item(arc, stroke=A.alpha(A.lighter(light, 0.5), 0.8), width=1.6, cap="round")]
    for t, r in ((0.2, 1.3), (0.45, 1.6), (0.7, 1.2), (0.9, 1.0)):
        u = t if side > 0 else 1 - t
        x = cx - 20 + 40 * u
        items.append(A.circle(x, y - 5 + 20 * u * (1 - u) - 0.5, r, fill=A.WHITE))
    items.append(twinkle(cx + side * 22, y - 4, 4, fill=A.WHITE))
    return items


def blush_art(n, which=(F.CHEEK_L, F.CHEEK_R)):
    col = LOOKS[n - 1]["blush"]
    items = []
    for x, y in which:
        # a powder's soft falloff, wider than the cheek's apple, with no edge to be seen
        rx, ry = F.CHEEK_RX * 1.25, F.CHEEK_RY * 1.05
        items.append(A.ellipse(x, y, rx, ry, fill=A.radial(x, y, rx, (0, A.alpha(col, 0.62)), (0.4, A.alpha(col, 0.46)),
                                                           (0.75, A.alpha(col, 0.16)), (1, A.alpha(col, 0)))))
        items.append(A.circle(x - 8, y - 5, 2, fill=A.alpha(A.WHITE, 0.8)))
    return items


def lips_art(colour, shine=0.45, m=None):
    """Lipstick on the lips of model m (model 1 without one)."""
    return F.lip_items(m or F.model(1), colour, shine)


def gloss_art(n):
    """Glossy lipstick, opaque: after the zone wraps, what it paints again lies
    under its marker and cannot show."""
    colour = A.lighter(LOOKS[n - 1]["lipstick"], 0.3)
    mx, my = F.MOUTH
    return lips_art(colour, 0.75, F.model(n)) + [A.ellipse(mx - 11, my - 6, 5, 1.8, fill=A.alpha(A.WHITE, 0.75)),
                                     A.ellipse(mx + 14, my + 5, 4, 1.5, fill=A.alpha(A.WHITE, 0.6)),
                                     twinkle(mx + 34, my - 10, 5, fill=A.WHITE)]


def hair_art(n):
    return dye.dye_items(n, *LOOKS[n - 1]["dye"])


# How far down each hair style comes over the forehead: the cream mask and
# its guide stay below it, on the skin.
# Where the cream stops at the top. The swept fringe of the waves slants
# across the forehead, so there the cream goes up under it and the fringe is
# drawn again over the cream.
MASK_TOP = {"waves": 176, "bob": 246, "updo": 214, "puffs": 206}


def mask_outline(m, n=72, scale=0.9):
    top = MASK_TOP[m["style"]]
    pts = [(300 + (x - 300) * scale, 312 + (y - 306) * scale) for x, y in F.face_outline_points(n, m)]
    return [p for p in pts if p[1] >= top], top


def mask_art(m):
    # a dense outline of straight steps: a smoothed one would overshoot where the top is cut
    pts, top = mask_outline(m, 96, 0.9)
    i = min(range(len(pts)), key=lambda k: (pts[k][1] - top) + (0 if pts[k][0] > 300 else 1000))
    pts = pts[i:] + pts[:i]
    pts = [(pts[0][0], top)] + pts + [(pts[-1][0], top)]
    mx, my = F.MOUTH
    hole = ("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z"
            % (mx - 38, my, mx - 30, my - 24, mx + 30, my - 24, mx + 38, my, mx + 30, my + 26, mx - 30, my + 26, mx - 38, my))
    items = [A.item(A.polygon(pts) + " " + hole, fill=A.radial(300, 320, 150, (0, A.alpha("#F4FFF8", 0.96)),
                                                             (0.7, A.alpha("#C9F2DC", 0.95)),
                                                             (1, A.alpha("#A6E6C4", 0.95))),
                    stroke=A.alpha("#7CCFA4", 0.9), width=2.5, rule="evenodd")]
    for x, y, r in ((240, 268, 5), (360, 266, 4), (226, 350, 6), (376, 348, 5), (300, 290, 4), (270, 440, 4),
                    (336, 436, 5), (214, 306, 4), (388, 310, 4)):
        items.append(A.circle(x, y, r, fill=A.alpha(A.WHITE, 0.7)))
    # cucumber slices on the eyes
    for cx, cy in (F.EYE_L, F.EYE_R):
        items.append(A.circle(cx, cy, 27, fill="#7CC46A", stroke="#3F8A3A", width=3))
        items.append(A.circle(cx, cy, 22, fill=A.radial(cx, cy, 22, (0, "#F2FFD8"), (1, "#C8EFA0"))))
        for i in range(6):
            a = math.radians(60 * i + 30)
            items.append(A.ellipse(cx + 11 * math.cos(a), cy + 11 * math.sin(a), 2.5, 4, fill="#E8FFC4",
                                   stroke="#9CCF6E", width=1))
    return items


def mask_guide(m):
    """A dotted outline of where the cream goes, on the skin only."""
    pts, top = mask_outline(m, 70)
    xs = [x for x, y in pts if y < top + 12]
    x0, x1 = (min(xs), max(xs)) if xs else (250, 350)
    dots = pts + [(x0 + (x1 - x0) * k / max(1, round((x1 - x0) / 13)), top)
                  for k in range(1, max(1, round((x1 - x0) / 13)))]
    if m["style"] == "waves":
        # the cream runs up under the fringe, but the dots stay on the skin,
        # following the fringe's edge across the forehead
        edge = [(x - (8 if x > 330 else 0), y + 12) for x, y in F.WAVES_FRONT[5:13]]
        along = []
        for (x0, y0), (x1, y1) in zip(edge, edge[1:]):
            steps = max(1, round(math.dist((x0, y0), (x1, y1)) / 13))
            along += [(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps) for k in range(steps)]
        face = mask_outline(m, 70)[0]
        dots = [p for p in dots if not near_polygon(p, F.WAVES_FRONT, 7)]
        dots += [p for p in along if near_polygon(p, face, 0) and not near_polygon(p, F.WAVES_FRONT, 7)
                 and all(math.dist(p, q) > 9 for q in dots)]
    items = [A.circle(x, y, 2.6, fill=A.alpha("#2EC4B6", 0.85)) for x, y in dots]
    return A.clip(1, A.layer("dots", A.key(1, items=items)))


def near_polygon(p, poly, margin):
    """Whether p lies inside poly or within margin of its edge."""
    x, y = p
    inside = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) < margin:
            return True
    return inside


def fresh_glow(m):
    """The skin's glow after the mask came off, in the glow colour of m's skin."""
    # light down the bridge of the nose only: patches on the forehead or under
    # the eyes would stay on her face to the end and read as ashy on deeper tones
    glow = F.sheen(m)
    items = [A.ellipse(300, 314, 4, 20, fill=A.radial(300, 314, 20, (0, A.alpha(glow, 0.2)), (1, A.alpha(glow, 0))))]
    return A.clip(1, A.layer("glow", A.key(1, items=items)))


# ---------------------------------------------------------------- zones

# The first frame on which each zone class shows its marker. From there on
# the marker carries the finished paint, so a zone's own paint is complete
# one frame earlier and then left to the marker: a zone that wraps to frame
# 1 or hides itself takes nothing away.
MARKER_FROM = {"Symbol2": 84, "Symbol3": 84, "Symbol7": 100, "Symbol8": 100, "Symbol18": 100, "Symbol23": 150,
               "Symbol24": 84, "Symbol25": 150, "Symbol28": 150, "sprite309": 100, "sprite311": 100}
MARKER_OF = {"Symbol3": "mcsp1", "Symbol23": "mcsp1", "Symbol24": "mcsp1", "Symbol25": "mcsp1", "Symbol28": "mcsp1",
             "Symbol2": "mcsp2", "Symbol8": "mcsp2", "sprite309": "mcsp2",
             "Symbol7": "mcsp3", "Symbol18": "mcsp3", "sprite311": "mcsp3"}

# A brush stroke's wet edge: fainter copies of the paint run ahead of it
# (lead in steps of FEATHER_STEP of the stroke's length, opacity), drawn
# under the full copy, so the edge fades out instead of ending in a cut.
FEATHER = ((5, 0.08), (4, 0.15), (3, 0.25), (2, 0.38), (1, 0.55), (0, 1.0))
FEATHER_STEP = 0.04

# A zone advances one frame per tick while the brush paints it; a swish
# every half second of painting, not one per frame.
SWISH_EVERY = 15


def zone(name, cls, frames, strokes, syms, pad=3, ready=None):
    """A paint zone into syms: a clear base over the whole zone on every
    frame, so its bounds cover the zone from frame 1, and the strokes,
    (items, direction[, items kept whole at the edge]) one after another,
    brushed in up to the frame before
    the marker. Also makes "Paint_" + name, the zone's finished paint, which
    its marker and the later stages show. With `ready` the paint is whole by
    that frame already and holds until the marker takes over."""
    done = MARKER_FROM[cls]
    b = bounds([it for items, _mode, *top in strokes for it in items + (top[0] if top else [])])
    x, y, w, h = b[0] - pad, b[1] - pad, b[2] - b[0] + 2 * pad, b[3] - b[1] + 2 * pad
    layers = [A.layer("base", A.key(1, items=[A.rect(round(x, 1), round(y, 1), round(w, 1), round(h, 1), fill=CLEAR)]))]
    finished = []
    span = 1 + max(lead for lead, _ in FEATHER) * FEATHER_STEP
    last = done - 1 if ready is None else min(done - 1, ready)

    def frame_at(u):
        return 1 + u * (last - 1)

    for k, (items, mode, *top) in enumerate(strokes):
        art = "Stroke_%s_%d" % (name, k)
        if top:
            # both copies measure the same, so one reveal uncovers them line for line
            u = bounds(items + top[0])
            same = A.rect(round(u[0], 1), round(u[1], 1), round(u[2] - u[0], 1), round(u[3] - u[1], 1), fill=CLEAR)
            items, top = [same] + items, [[same] + top[0]]
        syms[art] = A.shape(*items)
        u0, u1 = k / len(strokes), (k + 1) / len(strokes)
        copies = list(FEATHER)
        if top:
            syms[art + "_top"] = A.shape(*top[0])
            copies.append((max(lead for lead, _ in FEATHER), 1.0, art + "_top"))
        for lead, a, *own in copies:
            art_k = own[0] if own else art
            finished.append(A.layer("copy%d_%s" % (k, art_k), A.key(1, symbol=art_k, alpha=a)))
            # this copy's amount runs from 0 to 1 while the stroke's own
            # progress runs over [begin, end] of its share
            begin = (span - 1 - lead * FEATHER_STEP) / span
            end = (span - lead * FEATHER_STEP) / span
            f0 = max(1, math.floor(frame_at(u0 + begin * (u1 - u0))))
            f1 = min(last, max(f0 + 1, math.ceil(frame_at(u0 + end * (u1 - u0)))))
            keys = [A.key(1, symbol=art_k, alpha=a, reveal={"mode": mode, "amount": 0}, tween=f0 == 1)]
            if f0 > 1:
                keys.append(A.key(f0, reveal={"mode": mode, "amount": 0}, tween=True))
            keys.append(A.key(f1, reveal={"mode": mode, "amount": 1}))
            keys.append(A.key(done, empty=True))
            layers.append(A.layer("stroke%d_%s_%d" % (k, art_k, lead), *keys))
    syms["Paint_" + name] = A.clip(1, *finished)
    syms[name] = A.clip(frames, *layers, cls=cls, sounds=[(f, "BrushSwish") for f in range(2, frames + 1, SWISH_EVERY)])
    # the brush uncovers the strokes as they stand whole, ahead of the frames
    syms[name]["brush"] = {"paint": [l["name"] for l in layers[1:]], "finished": last}
    return name


def zone_box(sym):
    it = sym["layers"][0]["keys"][0]["items"][0]
    x, y, w, h = it["rect"]
    return (x, y, x + w, y + h)


def check_apart(stage_zones, where):
    """Zones of one stage must lie further apart than the tip is wide, so the
    tip never touches two at once."""
    boxes = [(name, zone_box(sym)) for name, sym in stage_zones]
    for i in range(len(boxes)):
        for j in range(i + 1, len(boxes)):
            (na, a), (nb, b) = boxes[i], boxes[j]
            gap = max(b[0] - a[2], a[0] - b[2], b[1] - a[3], a[1] - b[3])
            assert gap > TIP + 4, "%s: %s and %s are only %.1f px apart" % (where, na, nb, gap)


# ---------------------------------------------------------------- markers, bar

def marker(paint):
    """A zone marker: the finished paint of its zone, in the clip's coordinates.
    A marker no zone of its stage shows holds a clear dot only."""
    if paint:
        return A.clip(1, A.layer("paint", A.key(1, symbol=paint)))
    return A.clip(1, A.layer("paint", A.key(1, items=[A.rect(0, 0, 1, 1, fill=CLEAR)])))


def progress_bar():
    x, y, w, h = 200, 18, 400, 34
    track = [A.rect(x, y, w, h, r=17, fill=A.alpha(A.WHITE, 0.92), stroke="#E58FB0", width=3),
             A.rect(x + 6, y + 6, w - 12, h - 12, r=11, fill=A.PINK)]
    fill = [A.rect(x + 6, y + 6, w - 12, h - 12, r=11, fill=A.linear(x, 0, x + w, 0, (0, "#FF86A8"), (0.6, A.ROSE),
                                                                    (1, A.VIOLET))),
            A.rect(x + 12, y + 9, w - 24, 5, r=2.5, fill=A.alpha(A.WHITE, 0.45))]
    label = [A.text("Make-up", 400, y + 23, 16, fill=A.WHITE, stroke=A.PLUM, width=4),
             A.text("Make-up", 400, y + 23, 16, fill=A.WHITE)]
    goal = [A.item(A.star_path(x + w + 2, y + h / 2, 17, 7.5), fill=A.SUN, stroke=A.darker(A.SUN), width=2.5)]
    return dict(A.clip(300,
                       A.layer("track", A.key(1, items=track)),
                       A.layer("fill", A.key(1, items=fill, reveal={"mode": "left", "amount": 0}, tween=True),
                               A.key(300, reveal={"mode": "left", "amount": 1})),
                       A.layer("spark", A.key(1, items=[twinkle(0, 0, 9)], x=x + 10, y=y + h / 2, tween=True),
                               A.key(300, x=x + w - 10)),
                       A.layer("label", A.key(1, items=label)),
                       A.layer("goal", A.key(1, items=goal))), autoplay=False)


# ---------------------------------------------------------------- pans and brushes

def glow_layer(r=64):
    g = [A.circle(0, 0, r, fill=A.radial(0, 0, r, (0, A.alpha(A.WHITE, 0.9)), (0.7, A.alpha(A.WHITE, 0.45)),
                                         (1, A.alpha(A.WHITE, 0))))]
    return A.layer("glow", A.key(1, items=g, alpha=0.6, tween=True), A.key(15, alpha=1.0, tween=True),
                   A.key(30, alpha=0.6))


def pan(items, r=64):
    return A.clip(30, glow_layer(r), A.layer("art", A.key(1, items=items)))


def pan_jar():
    items = [A.ellipse(0, 44, 52, 8, fill=A.alpha(A.PLUM, 0.15)),
             A.item("M-46 -8 L-42 36 C-42 44 42 44 42 36 L46 -8 Z",
                    fill=A.linear(-46, 0, 46, 0, (0, "#8FE3C4"), (0.5, "#C9F5E2"), (1, "#6FD0AE")),
                    stroke="#2E9E78", width=3),
             A.rect(-34, 6, 68, 22, r=8, fill=A.WHITE, stroke="#2E9E78", width=2),
             A.text("FACE MASK", 0, 22, 10, fill="#2E9E78"),
             A.ellipse(0, -8, 46, 12, fill="#6FD0AE", stroke="#2E9E78", width=3),
             A.ellipse(0, -9, 38, 8, fill=A.radial(-8, -12, 40, (0, A.WHITE), (1, "#D8F7E8"))),
             A.item("M-14 -10 C-6 -20 10 -18 4 -10 C0 -6 -8 -8 -4 -12", stroke="#A6E6C4", width=3),
             # the lid, leaning behind
             A.item("M14 -58 C40 -62 60 -46 58 -28 L50 -26 C48 -40 34 -50 16 -48 Z", fill=A.ROSE,
                    stroke=A.DEEP_ROSE, width=3),
             A.item("M-30 -30 C-26 -40 -18 -44 -10 -44", stroke=A.alpha(A.WHITE, 0.7), width=3),
             # a sponge beside it
             A.rect(-66, 14, 26, 20, r=7, fill="#FFE89A", stroke=A.darker(A.APRICOT), width=2)]
    return pan(items)


def pan_palette(n):
    light, deep = LOOKS[n - 1]["shadow"]
    items = [A.ellipse(0, 40, 62, 8, fill=A.alpha(A.PLUM, 0.15)),
             A.rect(-60, -36, 120, 72, r=16, fill=A.linear(0, -36, 0, 36, (0, "#FFB8D2"), (1, A.ROSE)),
                    stroke=A.DEEP_ROSE, width=3),
             A.rect(-52, -28, 104, 56, r=10, fill=A.WHITE)]
    cols = [light, A.lighter(deep, 0.3), deep, "#FFD1E3", A.lighter(light, 0.4), A.darker(deep, 0.2)]
    for i, c in enumerate(cols):
        x, y = -32 + 32 * (i % 3), -12 + 26 * (i // 3)
        items.append(A.circle(x, y, 12, fill=A.radial(x - 3, y - 3, 14, (0, A.lighter(c, 0.35)), (1, c)),
                              stroke=A.darker(c, 0.3), width=2))
    items.append(twinkle(50, -36, 9, fill=A.SUN))
    return pan(items)


def pan_compact(n):
    col = LOOKS[n - 1]["blush"]
    items = [A.ellipse(0, 44, 56, 8, fill=A.alpha(A.PLUM, 0.15)),
             # the mirror lid, open behind
             A.ellipse(6, -40, 46, 22, fill="#FFE9A8", stroke=A.darker(A.SUN), width=3),
             A.ellipse(6, -40, 38, 16, fill=A.linear(-30, -56, 40, -24, (0, A.WHITE), (1, A.SKY))),
             A.item("M-16 -46 L-4 -54", stroke=A.WHITE, width=3),
             A.ellipse(0, 12, 52, 30, fill=A.linear(0, -18, 0, 42, (0, "#FFE9A8"), (1, A.SUN)),
                       stroke=A.darker(A.SUN), width=3),
             A.ellipse(0, 8, 42, 22, fill=A.radial(-10, 0, 44, (0, A.lighter(col, 0.45)), (1, col)),
                       stroke=A.darker(col, 0.25), width=2),
             A.item(A.heart_path(0, 6, 9), fill=A.alpha(A.WHITE, 0.45))]
    return pan(items)


def pan_lipstick(n):
    col = LOOKS[n - 1]["lipstick"]
    items = [A.ellipse(0, 50, 50, 8, fill=A.alpha(A.PLUM, 0.15)),
             A.rect(-18, 4, 36, 46, r=5, fill=A.linear(-18, 0, 18, 0, (0, "#5A3A52"), (0.5, "#8A6482"), (1, "#4A2C40")),
                    stroke="#2E1A28", width=2.5),
             A.rect(-14, -18, 28, 24, r=3, fill=A.linear(-14, 0, 14, 0, (0, "#E8B84A"), (0.5, "#FFE9A8"), (1, "#C8962A")),
                    stroke="#A07418", width=2),
             A.item("M-11 -18 L-11 -44 C-11 -52 -4 -60 11 -66 L11 -18 Z",
                    fill=A.linear(-11, 0, 11, 0, (0, A.lighter(col, 0.25)), (1, col)), stroke=A.darker(col, 0.35),
                    width=2.5),
             A.item("M-6 -22 L-6 -44", stroke=A.alpha(A.WHITE, 0.6), width=3),
             # the cap lying beside it
             A.rect(24, 26, 44, 24, r=6, fill=A.linear(0, 26, 0, 50, (0, "#8A6482"), (1, "#4A2C40")),
                    stroke="#2E1A28", width=2.5)]
    return pan(items)


def pan_bowl(n):
    light, deep = LOOKS[n - 1]["dye"]
    items = [A.ellipse(0, 44, 60, 8, fill=A.alpha(A.PLUM, 0.15)),
             # a dye tube behind the bowl
             A.item("M18 -20 L40 -62 L54 -56 L34 -14 Z", fill=A.WHITE, stroke="#9A8AA6", width=2.5),
             A.item("M40 -62 L44 -72 L58 -66 L54 -56 Z", fill=deep, stroke=A.darker(deep), width=2),
             A.item("M-56 -6 C-56 30 -30 44 0 44 C30 44 56 30 56 -6 Z",
                    fill=A.linear(-56, 0, 56, 0, (0, "#9FE6F0"), (0.5, "#DDF7FB"), (1, "#6FCDE0")),
                    stroke="#2E9CC4", width=3),
             A.ellipse(0, -6, 56, 14, fill="#BFEFF7", stroke="#2E9CC4", width=3),
             A.ellipse(0, -6, 48, 10, fill=A.radial(-10, -10, 50, (0, light), (1, deep))),
             A.item("M-24 -6 C-14 -14 6 -12 0 -4 C-4 0 -14 -2 -10 -8", stroke=A.alpha(A.WHITE, 0.7), width=3)]
    return pan(items)


def brush(tip_symbol, tip_name, art_below, art_above=()):
    """A brush: origin at the tip, the handle up and to the right."""
    return A.clip(1, A.layer("back", A.key(1, items=list(art_below))),
                  A.layer("tip", A.key(1, symbol=tip_symbol, name=tip_name)),
                  A.layer("front", A.key(1, items=list(art_above))))


def tip(colour):
    out = A.clip(1, A.layer("tip", A.key(1, items=[
        A.rect(0, -TIP, TIP, TIP, r=4, fill=A.radial(4, -8, 10, (0, A.lighter(colour, 0.45)), (1, colour)),
               stroke=A.darker(colour, 0.3), width=1.5)])))
    out["tip"] = True  # its path over a zone uncovers the zone's paint
    return out


def handle(x0, y0, x1, y1, colour, width=10):
    return [A.item("M%.1f %.1f L%.1f %.1f" % (x0, y0, x1, y1), stroke=A.darker(colour, 0.3), width=width + 4),
            A.item("M%.1f %.1f L%.1f %.1f" % (x0, y0, x1, y1), stroke=colour, width=width),
            A.item("M%.1f %.1f L%.1f %.1f" % (x0 + 2, y0 - 4, x1 - 2, y1 + 1), stroke=A.alpha(A.WHITE, 0.45), width=2.5)]


def brush_spatula():
    art = handle(22, -22, 86, -86, A.TEAL, 9) + [
        A.item("M-2 2 C-4 -14 6 -26 20 -28 C30 -20 28 -6 14 2 C8 6 0 6 -2 2 Z", fill="#C9F5E2", stroke="#2E9E78",
               width=2.5)]
    return art, [A.circle(9, -8, 3, fill=A.alpha(A.WHITE, 0.8))]


def brush_small(n):
    deep = LOOKS[n - 1]["shadow"][1]
    art = handle(26, -26, 92, -92, A.VIOLET, 7) + [
        A.item("M14 -10 L24 -26 L32 -18 L16 -8 Z", fill="#D8D2E6", stroke="#8A7FA6", width=2),
        A.item("M-1 1 C-2 -8 6 -16 16 -14 C18 -4 10 2 -1 1 Z", fill=deep, stroke=A.darker(deep), width=2)]
    return art, []


def brush_fluffy(n):
    col = LOOKS[n - 1]["blush"]
    art = handle(34, -34, 100, -100, A.ROSE, 10) + [
        A.item("M26 -16 L40 -38 L50 -28 L30 -12 Z", fill="#FFE9A8", stroke=A.darker(A.SUN), width=2),
        A.item(F.smooth([(-2, 2), (-6, -14), (4, -28), (20, -34), (34, -26), (32, -10), (18, 0)]),
               fill=A.radial(6, -10, 34, (0, A.lighter(col, 0.4)), (1, A.lighter(col, 0.15))), stroke=A.darker(col, 0.2),
               width=2.5)]
    return art, [A.item("M4 -20 C8 -26 14 -28 20 -28", stroke=A.alpha(A.WHITE, 0.7), width=2.5)]


def brush_lipstick(n):
    col = LOOKS[n - 1]["lipstick"]
    art = [A.item("M30 -14 L60 -44 L86 -18 L56 12 Z", fill="#4A2C40", stroke="#2E1A28", width=2.5),
           A.item("M60 -44 L84 -68 L110 -42 L86 -18 Z", fill="#6A4A60", stroke="#2E1A28", width=2.5),
           A.item("M14 -6 L34 -26 L46 -14 L26 6 Z", fill="#FFE9A8", stroke="#A07418", width=2),
           A.item("M-2 2 L0 -14 C2 -20 10 -28 22 -22 L28 -16 L12 0 C6 4 0 4 -2 2 Z", fill=col,
                  stroke=A.darker(col, 0.35), width=2.5)]
    return art, [A.item("M6 -16 L16 -22", stroke=A.alpha(A.WHITE, 0.6), width=2.5)]


def brush_dye(n):
    deep = LOOKS[n - 1]["dye"][1]
    art = handle(34, -34, 100, -100, "#4A2C40", 8) + [
        A.item("M20 -30 L34 -44 L48 -30 L34 -16 Z", fill="#D8D2E6", stroke="#8A7FA6", width=2),
        A.item("M-4 -6 L20 -30 L34 -16 L10 8 Z", fill="#3A2A34", stroke="#1E141A", width=2),
        A.item("M-4 -6 L6 -16 L20 -2 L10 8 Z", fill=deep, stroke=A.darker(deep), width=2)]
    return art, []


# ---------------------------------------------------------------- makeover clip

HINTS = {
    1: ["Tap the bubbles", "to wash her face!"],
    3: ["Tap the jar, then", "spread the cream", "mask on her face!"],
    4: ["Tap the palette,", "then brush on the", "eye shadow!"],
    6: ["Tap the lipstick,", "then colour", "her lips!"],
    7: ["Tap the bowl, then", "paint the hair", "for highlights!"],
}
HINTS_ORIGINAL = {5: ["Tap the compact,", "then blush the cheeks", "and tint the lips!"],
                  6: ["Tap the lipstick,", "then make her", "lips shine!"]}
HINTS_COPY = {5: ["Tap the compact,", "then brush blush", "on both cheeks!"]}


def named(frame, symbol, name, x=0, y=0, **props):
    return A.key(frame, symbol=symbol, name=name, x=x, y=y, **props)


def makeover(n, syms):
    """The makeover clip of model n; model 1 runs the original brush form,
    the others the copy form."""
    original = n == 1
    m = F.model(n)
    look = LOOKS[n - 1]
    layers = []
    L = lambda name, *keys: layers.append(A.layer(name, *keys))  # noqa: E731

    L("backdrop", A.key(1, symbol="MakeoverBackground"), A.key(10, empty=True))
    # the shelf holds the sponge, then each brush stage's product; the Next stages leave the wall bare
    L("shelf", A.key(1, items=shelf()), A.key(2, empty=True), A.key(3, items=shelf()), A.key(8, empty=True))
    L("finish_backdrop", A.key(1, empty=True), A.key(10, items=finish_backdrop()))
    L("finish_frame", A.key(1, empty=True), A.key(10, symbol="FinishFrame"))
    L("model", A.key(1, symbol="ModelPortrait%d" % n))
    L("dirt", A.key(1, items=dirt_items(m)), A.key(2, empty=True))
    L("happy_eyes", A.key(1, empty=True), A.key(2, items=F.happy_eye_items(m)), A.key(3, empty=True),
      A.key(8, items=F.happy_eye_items(m)), A.key(9, empty=True))
    L("glow", A.key(1, empty=True), named(4, "FreshGlow%d" % n, "maskin"))

    # what earlier stages painted, exactly as their markers showed it
    z = zones_for(n, syms)
    for stage in range(4, 8):
        for slot in ("hit1", "hit2", "hit3"):
            if slot in z[stage] and slot in shown_zones(stage, original):
                L("done_s%d_%s" % (stage, slot), A.key(1, empty=True),
                  A.key(stage + 1, symbol="Paint_" + z[stage][slot][0]))

    L("mask_line", A.key(1, empty=True), named(3, "MaskLineGuide%d" % n, "MaskLine"), A.key(4, empty=True))

    # paint zones: one symbol per stage frame, so each frame brings its own
    for slot in ("hit1", "hit2", "hit3"):
        keys = [A.key(1, empty=True)]
        for stage in range(3, 8):
            sym = z[stage].get(slot)
            keys.append(named(stage, sym[0], slot) if sym else A.key(stage, empty=True))
        keys.append(A.key(8, empty=True))
        L(slot, *keys)

    # the happy mouth of frame 8 wears the lips of stages 5 and 6
    L("happy_mouth", A.key(1, empty=True), A.key(2, items=F.happy_mouth_items(m)), A.key(3, empty=True),
      A.key(8, items=F.happy_mouth_items(m, look["lipstick"])), A.key(9, empty=True))
    L("celebrate", A.key(1, empty=True), A.key(2, items=celebration(n) + banner("Fresh and clean!")),
      A.key(3, empty=True), A.key(8, items=celebration(n) + banner("Looking great!")), A.key(9, empty=True))

    # zone markers over their zones, carrying the finished paint; they start
    # hidden, as stages 6 and 7 never hide them
    for slot in ("mcsp1", "mcsp2", "mcsp3"):
        keys = [A.key(1, empty=True)]
        for stage in range(3, 8):
            name = "Marker_S%d_%s_%d" % (stage, slot, n)
            syms[name] = marker(markers_for(z, stage, original)[slot])
            keys.append(named(stage, name, slot, visible=False))
        keys.append(A.key(8, empty=True))
        L(slot, *keys)

    # the finish: frame, gallery strip, sibling apps
    L("finish_ribbon", A.key(1, empty=True), A.key(10, symbol="FinishRibbon"))
    L("finish_art", A.key(1, empty=True), A.key(10, items=finish_art()))
    for i, x in enumerate(GALLERY_XS):
        L("img%d" % ((i + 1) * 11), A.key(1, empty=True),
          named(10, "GalleryImage%d" % (i + 1), "img%d" % ((i + 1) * 11), x, DOCK_Y))
    for (name, sym), x in zip(SIBLINGS, SIBLING_XS):
        L(name, A.key(1, empty=True), named(10, sym, name, x, DOCK_Y))

    # the progress bar is one object through the brush stages; it stays,
    # hidden, on frame 8, where it rests on the frame stage 7 left it on
    L("bar", A.key(1, empty=True), named(3, "ProgressBar", "bar"), A.key(8, visible=False), A.key(9, empty=True))

    # sticker stage: a soft panel under the palette, the tool icons under the tool buttons
    L("palette_panel", A.key(1, empty=True), A.key(9, items=palette_panel()))
    L("tool_icons", A.key(1, empty=True), A.key(9, symbol="ToolIcons"))

    keys = [A.key(1, empty=True)]
    for stage in range(3, 8):
        keys.append(named(stage, "Pan%d_%d" % (stage - 2, n), "pan_brust%d" % (stage - 2), *PAN_POS))
    keys.append(A.key(8, empty=True))
    L("pans", *keys)

    hints = {**HINTS, **(HINTS_ORIGINAL if original else HINTS_COPY)}
    keys = []
    for f in range(1, 11):
        if f in hints:
            keys.append(A.key(f, items=speech(hints[f])))
        elif f == 9:
            # one line, clear of the tallest hair below it
            keys.append(A.key(f, items=pill(["Drag stickers on, then grow, turn or hide them!"], x=96, y=4, w=440)))
        else:
            keys.append(A.key(f, empty=True))
    L("hints", *keys)

    L("next", A.key(1, empty=True), named(2, "NextButton", "Next_btn", *NEXT_POS), A.key(3, empty=True),
      named(8, "NextButton", "Next_btn", *NEXT_POS), A.key(9, empty=True))
    L("next9", A.key(1, empty=True), named(9, "NextButton", "Next_btn", *NEXT9_POS), A.key(10, empty=True))
    L("restart", A.key(1, empty=True), named(10, "RestartTile", "restartWing", *RESTART_POS))
    layers[-1]["picture"] = False

    # stage 1: later targets above earlier ones, so a tap on a fresh bubble
    # never lands on the foam of the one before
    for num, (x, y) in sorted(SPARE_BUBBLES.items()):
        L("bal%d" % num, named(1, "FoamBubble", "bal%d" % num, x, y), A.key(2, empty=True))
    for i, ((x, y), smudged) in enumerate(BUBBLE_PLAN):
        sym = "FoamBubble%d_%d" % (n, i + 1) if smudged else "FoamBubble"
        if smudged:
            syms[sym] = tap_target("BubbleLook", clean_patch(m, x, y))
        L("bal%d" % (i + 1), named(1, sym, "bal%d" % (i + 1), x, y), A.key(2, empty=True))
    L("aa", named(1, "FoamCluster", "aa", *AA_POS), A.key(2, empty=True))
    L("sponge", named(1, "Sponge", "ball_mc7", *SPONGE_POS), A.key(2, empty=True))

    keys = [A.key(1, empty=True)]
    for stage in range(3, 8):
        k = stage - 2
        keys.append(named(stage, "Brush%d_%d" % (k, n), "mcBrush_Move%d" % k, PAN_POS[0] - 30, PAN_POS[1] - 10))
    keys.append(A.key(8, empty=True))
    L("brush", *keys)

    # The link button and the logo stand on frames 1 and 10 only, as two objects each: one
    # element through all ten frames would carry both frames' handlers on the finish stage
    # and open the store page twice for one click.
    L("more", named(1, "MoreButton", "Morebtn", *MORE_POS, sx=MORE_SCALE, sy=MORE_SCALE), A.key(2, empty=True),
      named(10, "MoreTile", "Morebtn", *MORE10_POS))
    L("logo", named(1, "LogoSmall", "yourLogoSmll", *LOGO1_POS, sx=LOGO_SCALE, sy=LOGO_SCALE), A.key(2, empty=True),
      named(10, "LogoTile", "yourLogoSmll", *LOGO10_POS))

    cls = ["mcCheese", "mcCheesecopy", "mcCheesecopy2", "mcCheesecopy3"][n - 1]
    # a sparkle as each stage the player worked through gives way, a fanfare for the finish
    done = [(f, "StageSparkle") for f in (2, 4, 5, 6, 7, 8)]
    return A.clip(10, *layers, cls=cls, sounds=done + [(10, "Fanfare")])


def zones_for(n, syms):
    """Zones of model n per stage, {stage: {slot: (symbol, class, strokes)}}, made into syms.

    Strokes run the way a hand brushes: outward from the nose over lids and
    cheeks, along the lips, down the face and down the hair."""
    original = n == 1
    m = F.model(n)
    look = LOOKS[n - 1]
    out = {}

    def put(name, cls, frames, strokes, ready=None):
        return (zone(name, cls, frames, strokes, syms, ready=ready), cls, strokes)

    # The original form's stages 4 and 5 end when the bar reaches frame 145,
    # which three zones share: each is brushed whole in a third of that.
    shared = 145 // 3 - 2
    # A zone whose check frame is the bar's threshold (150) would finish only
    # on the stage's last tick, and only for a brush that never left it: it
    # is brushed whole with a third of the time to spare.
    spare = 150 * 2 // 3

    lid_l, lid_r = lid_stroke(n, -1), lid_stroke(n, 1)
    cheek_l, cheek_r = (blush_art(n, [F.CHEEK_L]), "right"), (blush_art(n, [F.CHEEK_R]), "left")
    mask = (mask_art(m), "down") + ((F.hair_front_items(m),) if m["style"] == "waves" else ())
    out[3] = {"hit1": put("Zone_S3_Mask%d" % n, "Symbol23", 164, [mask], spare)}
    if original:
        out[4] = {"hit1": put("Zone_S4_LidLeft", "Symbol3", 101, [lid_l], shared),
                  "hit2": put("Zone_S4_LidRight", "Symbol2", 101, [lid_r], shared),
                  "hit3": put("Zone_S4_UnderEyes", "Symbol18", 101,
                              [(undereye_art(-1, n), "right"), (undereye_art(1, n), "left")], shared)}
        out[5] = {"hit1": put("Zone_S5_CheekLeft", "Symbol28", 150, [cheek_l], shared),
                  "hit2": put("Zone_S5_CheekRight", "sprite309", 282, [cheek_r], shared),
                  "hit3": put("Zone_S5_LipTint", "sprite311", 282, [(lips_art(look["lipstick"], 0.3, m), "left")], shared)}
        out[6] = {"hit1": put("Zone_S6_Gloss1", "Symbol24", 150, [(gloss_art(n), "left")])}
    else:
        out[4] = {"hit1": put("Zone_S4_Lids%d" % n, "Symbol24", 150, [lid_l, lid_r]),
                  "hit2": put("Zone_S4_UnderLeft", "Symbol8", 100, [(undereye_art(-1, n), "right")]),
                  "hit3": put("Zone_S4_UnderRight", "Symbol7", 100, [(undereye_art(1, n), "left")])}
        out[5] = {"hit1": put("Zone_S5_Blush%d" % n, "Symbol25", 150, [cheek_l, cheek_r], spare)}
        out[6] = {"hit1": put("Zone_S6_Lips%d" % n, "Symbol24", 150, [(lips_art(look["lipstick"], m=m), "left")])}
    out[7] = {"hit1": put("Zone_S7_Hair%d" % n, "sprite311", 282, [(hair_art(n), "down")])}
    for stage, slots in out.items():
        check_apart([(slot, syms[z[0]]) for slot, z in slots.items()], "model %d stage %d" % (n, stage))
    return out


def shown_zones(stage, original):
    """The zones the pick-up shows; the copy form's stage 4 paints hit2 and
    hit3 unseen, so their markers stay clear rather than show paint that the
    next stage could not know to keep."""
    if original or stage in (3, 6, 7):
        return ("hit1", "hit2", "hit3")
    return ("hit1",)


def markers_for(zones, stage, original):
    """The marker content of a stage: {mcspK: finished paint symbol or None}."""
    out = {"mcsp1": None, "mcsp2": None, "mcsp3": None}
    for slot, (name, cls, _strokes) in zones[stage].items():
        if slot in shown_zones(stage, original):
            out[MARKER_OF[cls]] = "Paint_" + name
    return out


def palette_panel():
    # opaque, so the wall's stripes do not run through the stickers
    # its top edge is the saved picture's
    top = PICTURE_TOP + 1.5
    items = [A.rect(589, top + 3, 178, 448 - top, r=18, fill=A.alpha(A.PLUM, 0.08)),
             A.rect(586, top, 178, 448 - top, r=18, fill=A.linear(0, top, 0, 448, (0, A.WHITE), (1, "#FFF0F6")),
                    stroke="#F2A7C3", width=3)]
    # a soft well for each item, a little inside the room a finger may
    # press: the first row's rooms reach the panel's top edge, and wells as
    # large as them would be cut by its outline and corners
    for i in range(20):
        x, y = palette_place(i)
        h = ROOM / 2 - 2
        items.append(A.rect(x - h, y - h, 2 * h, 2 * h, r=12, fill=A.linear(0, y - h, 0, y + h, (0, "#FFF3F8"),
                                                                            (1, "#FDE1EC")),
                            stroke="#F8CFDF", width=1))
    return items


def pill(lines, x=18, y=514, w=322):
    h = 20 + 22 * len(lines)
    items = [A.rect(x, y, w, h, r=h / 2 if len(lines) == 1 else 20, fill=A.alpha(A.WHITE, 0.92), stroke="#F2A7C3",
                    width=3)]
    for i, line in enumerate(lines):
        items.append(A.text(line, x + w / 2, y + 26 + 22 * i, 17 if i == 0 else 15, fill=A.PLUM if i == 0 else "#8A5A7A"))
    return items


def finish_backdrop():
    """The wall bare of the mirror and the trinkets, and a soft picture ground inside the frame."""
    top = PICTURE_TOP
    items = [A.rect(0, top, 800, 600 - top, fill=A.linear(0, 0, 0, 600, (0, A.PINK), (1, A.BLUSH)))]
    items += stripes(0, 800, top)
    items.append(A.rect(116, 70, 368, 530, fill=A.linear(0, 70, 0, 600, (0, A.LAVENDER), (0.6, A.SKY), (1, A.MINT))))
    # a lace trim along the picture's top edge: the white above it in the saved picture reads as its mat
    for x in range(0, 800, 20):
        # filled, not stroked, so no edge reaches past the picture's top or the stage's side
        items.append(A.item("M%d %d Q%d %d %d %d Z" % (x, top, x + 10, top + 17, x + 20, top), fill="#F2C4D6"))
        items.append(A.item("M%d %d Q%d %d %d %d Z" % (x + 1, top, x + 10, top + 15, x + 19, top), fill=A.WHITE))
        items.append(A.circle(x + 10, top + 4.5, 1.8, fill="#F7D3E1"))
    # a bead at each end, so on a screen wider than the stage the trim ends
    # where it means to, not where the stage is cut
    for x in (7.5, 792.5):
        items += [A.circle(x, top + 6, 5.5, fill="#F2A7C3"), A.circle(x, top + 6, 4, fill="#FBD9E6"),
                  A.circle(x - 1.3, top + 4.6, 1.4, fill=A.WHITE)]
    for x, y, r, c in ((140, 110, 5, A.ROSE), (462, 150, 4, A.VIOLET), (136, 300, 4, A.TEAL), (466, 380, 5, A.SUN),
                       (140, 470, 4, A.VIOLET), (462, 250, 3, A.ROSE)):
        items.append(A.circle(x, y, r, fill=A.alpha(c, 0.6)))
    return items


def finish_art():
    """Hearts and sparkles on the wall beside the frame, and the dock's shelf below the picture."""
    items = []
    for x, y, r, c in ((52, 120, 9, A.ROSE), (40, 260, 6, A.VIOLET), (60, 400, 8, A.TEAL), (540, 110, 7, A.SUN),
                       (552, 250, 9, A.ROSE), (536, 400, 6, A.VIOLET), (548, 500, 7, A.TEAL), (44, 500, 6, A.SUN)):
        items.append(A.item(A.heart_path(x, y, r), fill=A.alpha(c, 0.75), stroke=A.alpha(A.darker(c, 0.3), 0.6), width=1))
    for x, y, r in ((30, 190, 6), (74, 330, 5), (566, 180, 5), (522, 330, 6), (566, 440, 5), (80, 60 + 24, 4)):
        items.append(A.item(A.star_path(x, y, r, r * 0.4, n=4), fill=A.alpha(A.WHITE, 0.9)))
    shelf_top = 600 - PICTURE_TOP + 1
    # Round top corners, so on a screen wider than the stage the shelf ends
    # as a shelf does. Filled, not stroked: no edge reaches past the stage.
    items += [A.item(shelf_outline(shelf_top, 14), fill="#F2A7C3"),
              A.item(shelf_outline(shelf_top + 1.5, 12.5),
                     fill=A.linear(0, shelf_top, 0, 600, (0, A.WHITE), (1, "#FFE6F0")))]
    return items


def shelf_outline(top, r):
    return ("M0 600 L0 %g Q0 %g %g %g L%g %g Q800 %g 800 %g L800 600 Z"
            % (top + r, top, r, top, 800 - r, top, top, top + r))


# How far the model screen's wall reaches past the stage's sides: a phone as
# wide as 21:9 shows a 1400 px wide strip around the 800 px stage.
WIDE_L, WIDE_R = -300, 1100


def wall_strip():
    """The wall around the makeover clip: above the saved picture, where the
    finish stage leaves it to the model screen, and on past the stage's sides
    for wide screens. The clip's own backdrop covers the stage, so the wall
    is drawn only where the clip leaves it bare; its stripes run on in the
    clip's rhythm."""
    top = PICTURE_TOP
    wall = A.linear(0, 0, 0, 600, (0, A.PINK), (1, A.BLUSH))
    items = [A.rect(WIDE_L, 0, -WIDE_L, 600, fill=wall), A.rect(800, 0, WIDE_R - 800, 600, fill=wall),
             A.rect(0, 0, 800, top, fill=wall)]
    for x in range(18 - 56 * math.ceil((18 - WIDE_L) / 56), WIDE_R, 56):
        a, b = max(x, WIDE_L), min(x + 24, WIDE_R)
        if 0 <= a and b <= 800:
            items.append(A.rect(x, 0, 24, top, fill=A.alpha(A.WHITE, 0.35)))
        elif b > a:
            items.append(A.rect(a, 0, b - a, 600, fill=A.alpha(A.WHITE, 0.35)))
    items += wall_trinkets()
    return items


def wall_trinkets():
    """A few things on the wall beside the stage, for wide screens: a framed
    heart and a plant on the left, a framed star and a shelf of bottles on
    the right, all clear of the stage's edge."""
    items = []
    for x, y, draw in ((-150, 190, "heart"), (950, 170, "star")):
        items.append(A.rect(x - 38, y - 44, 76, 88, r=14, fill=A.WHITE, stroke="#F2A7C3", width=4))
        if draw == "heart":
            items.append(A.item(A.heart_path(x, y - 4, 18), fill=A.ROSE, stroke=A.darker(A.ROSE), width=2))
        else:
            items.append(A.item(A.star_path(x, y + 2, 24, 10), fill=A.SUN, stroke=A.darker(A.SUN), width=2))
    # a plant in a pot on the floor at the left
    px, py = -120, 520
    items.append(A.item("M%d %d L%d %d L%d %d L%d %d Z" % (px - 26, py + 60, px - 34, py, px + 34, py, px + 26, py + 60),
                        fill=A.TEAL, stroke=A.darker(A.TEAL), width=2))
    for dx, dy, rot in ((-24, -40, -30), (0, -58, 0), (24, -42, 30), (-12, -22, -50), (14, -24, 50)):
        cx, cy = px + dx, py + dy
        items.append(A.ellipse(cx, cy, 9, 22, fill="#7BC86C", stroke="#3F8A35", width=2))
    # a little shelf with bottles at the right
    sx, sy = 950, 420
    items.append(A.rect(sx - 90, sy, 180, 14, r=6, fill=A.linear(0, sy, 0, sy + 14, (0, "#FFD6E4"), (1, "#F7B3CB")),
                        stroke="#E58FB0", width=2))
    for dx, h, c in ((-56, 46, A.VIOLET), (-18, 62, A.ROSE), (22, 40, A.APRICOT), (58, 54, A.TEAL)):
        x = sx + dx
        items.append(A.rect(x - 12, sy - h, 24, h, r=7, fill=A.lighter(c, 0.3), stroke=A.darker(c), width=2))
        items.append(A.rect(x - 6, sy - h - 10, 12, 12, r=3, fill=A.WHITE, stroke=A.darker(c), width=2))
        items.append(A.rect(x - 7, sy - h + 8, 4, h - 16, r=2, fill=A.alpha(A.WHITE, 0.55)))
    return items


def model_screen(n):
    return A.clip(1, A.layer("wall", A.key(1, items=wall_strip())),
                  A.layer("makeover", named(1, "Makeover%d" % n, "mcCheese", 0, 0)),
                  A.layer("save", named(1, "SaveButton", "save_btnCapcter", *SAVE_POS)),
                  cls="Player_Mask_%d" % n)


def build():
    syms = {}
    syms.update(F.symbols())
    syms["MakeoverBackground"] = background()
    syms.update(pop_layers())
    syms["BubbleLook"] = A.shape(*bubble_art())
    syms["ClusterLook"] = A.shape(*foam_cluster())
    syms["FoamDab"] = A.shape(*foam_dab())
    syms["FoamBubble"] = tap_target("BubbleLook")
    syms["FoamCluster"] = tap_target("ClusterLook")
    syms["Sponge"] = sponge()
    syms["ProgressBar"] = progress_bar()
    for n in range(1, 5):
        syms["MaskLineGuide%d" % n] = mask_guide(F.model(n))
    tips = {}
    for n in range(1, 5):
        look = LOOKS[n - 1]
        tips[n] = ["#DDF8EA", look["shadow"][1], look["blush"], look["lipstick"], look["dye"][1]]
        makers = [pan_jar(), pan_palette(n), pan_compact(n), pan_lipstick(n), pan_bowl(n)]
        brushes = [brush_spatula(), brush_small(n), brush_fluffy(n), brush_lipstick(n), brush_dye(n)]
        for k in range(1, 6):
            syms["Pan%d_%d" % (k, n)] = makers[k - 1]
            syms["BrushTip%d_%d" % (k, n)] = tip(tips[n][k - 1])
            below, above = brushes[k - 1]
            syms["Brush%d_%d" % (k, n)] = brush("BrushTip%d_%d" % (k, n), "brsh_un%d" % k, below, above)
    for n in range(1, 5):
        syms["FreshGlow%d" % n] = fresh_glow(F.model(n))
        syms["Makeover%d" % n] = makeover(n, syms)
        syms["Player_Mask_%d" % n] = model_screen(n)
    return syms


if __name__ == "__main__":
    print(A.write_symbols("makeover.json", build()))
