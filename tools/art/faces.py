"""The four models: one face geometry, four looks.

Every model shares the positions of eyes, lids, cheeks, lips and hair line,
so the paint zones of the makeover clip fit all four. The makeover module
reads the geometry constants below rather than repeating numbers.
"""
import math

import artlib as A

# Shared face geometry, in stage coordinates (the makeover clip sits at 0,0).
CX = 300
FACE_TOP, FACE_BOTTOM = 150, 462
EYE_L, EYE_R = (250, 302), (350, 302)
EYE_HALF_W, EYE_HALF_H = 31, 17
BROW_Y = 262
LID_TOP = 274          # top of the eye-shadow crescents
CHEEK_L, CHEEK_R = (220, 358), (380, 358)
CHEEK_RX, CHEEK_RY = 24, 16
MOUTH = (300, 410)
MOUTH_HALF_W = 28
NOSE = (300, 352)
FOREHEAD = (300, 226)  # centre of the forehead shimmer

FACE_PATH = ("M300 150 C366 150 416 196 418 276 C420 342 396 402 352 440 "
             "C332 456 316 462 300 462 C284 462 268 456 248 440 "
             "C204 402 180 342 182 276 C184 196 234 150 300 150 Z")


def smooth(points, closed=True, tension=1.0):
    """A smooth path through the points (Catmull-Rom turned into cubic curves)."""
    n = len(points)
    pts = list(points)
    out = ["M%.1f %.1f" % pts[0]]
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else pts[0]
        p1 = pts[i % n]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6, p1[1] + (p2[1] - p0[1]) * tension / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6, p2[1] - (p3[1] - p1[1]) * tension / 6)
        out.append("C%.1f %.1f %.1f %.1f %.1f %.1f" % (c1 + c2 + p2))
    if closed:
        out.append("Z")
    return " ".join(out)


def mirror(points):
    return [(2 * CX - x, y) for x, y in reversed(points)]


def face_outline_points(n=64):
    """Points along the face outline (for dotted guides), walked once round."""
    segs = [((300, 150), (366, 150), (416, 196), (418, 276)),
            ((418, 276), (420, 342), (396, 402), (352, 440)),
            ((352, 440), (332, 456), (316, 462), (300, 462)),
            ((300, 462), (284, 462), (268, 456), (248, 440)),
            ((248, 440), (204, 402), (180, 342), (182, 276)),
            ((182, 276), (184, 196), (234, 150), (300, 150))]
    fine = []
    for p0, p1, p2, p3 in segs:
        for k in range(40):
            t = k / 40
            u = 1 - t
            fine.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                         u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    lengths = [0.0]
    for a, b in zip(fine, fine[1:] + fine[:1]):
        lengths.append(lengths[-1] + math.dist(a, b))
    total = lengths[-1]
    out, j = [], 0
    for i in range(n):
        target = total * i / n
        while lengths[j + 1] < target:
            j += 1
        a, b = fine[j], fine[(j + 1) % len(fine)]
        t = (target - lengths[j]) / max(1e-9, lengths[j + 1] - lengths[j])
        out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out


def eye_almond(cx, cy, w=EYE_HALF_W, h=EYE_HALF_H):
    return ("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {3:.1f} {5:.1f} {1:.1f} "
            "C{4:.1f} {6:.1f} {2:.1f} {6:.1f} {0:.1f} {1:.1f} Z").format(
        cx - w, cy, cx - w * 0.55, cy - h * 1.45, cx + w * 0.55, cx + w, cy + h * 1.05)


def lid_crescent(cx, cy, side):
    """The eye-shadow area above one eye, hugging the lash line; side -1 left eye, +1 right eye."""
    w, h = EYE_HALF_W, EYE_HALF_H
    inner, outer = cx - side * w, cx + side * w
    return ("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {5:.1f} {6:.1f} {7:.1f} L{8:.1f} {1:.1f} "
            "C{9:.1f} {10:.1f} {11:.1f} {10:.1f} {0:.1f} {1:.1f} Z").format(
        inner, cy, cx - side * 0.5 * w, LID_TOP - 6, cx + side * 0.6 * w, LID_TOP - 8, outer + side * 5, cy - 7,
        outer, cx + side * 0.55 * w, cy - 1.45 * h, cx - side * 0.55 * w)


def lip_paths(cx=MOUTH[0], cy=MOUTH[1], w=MOUTH_HALF_W):
    upper = ("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {5:.1f} {6:.1f} {7:.1f} "
             "C{8:.1f} {5:.1f} {9:.1f} {3:.1f} {10:.1f} {1:.1f} "
             "C{11:.1f} {12:.1f} {13:.1f} {12:.1f} {0:.1f} {1:.1f} Z").format(
        cx - w, cy - 4, cx - w * 0.6, cy - 10, cx - w * 0.25, cy - 13, cx, cy - 8,
        cx + w * 0.25, cx + w * 0.6, cx + w, cx + w * 0.4, cy + 3, cx - w * 0.4)
    lower = ("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {3:.1f} {5:.1f} {1:.1f} "
             "C{4:.1f} {6:.1f} {2:.1f} {6:.1f} {0:.1f} {1:.1f} Z").format(
        cx - w, cy - 4, cx - w * 0.4, cy + 3, cx + w * 0.4, cx + w, cy + 18)
    return upper, lower


# The four looks. Hair styles: waves, bob, updo, puffs.
MODELS = [
    dict(skin=A.SKINS[0], hair="#8A4B2A", hair_hi="#B8703F", eyes="#3F8F5A", lips="#E58B8F",
         top=A.ROSE, top2="#FF8FB0", style="waves", earring=A.SUN, name="Mia"),
    dict(skin=A.SKINS[1], hair="#F0C35A", hair_hi="#FBE39A", eyes="#3D86D6", lips="#D9837A",
         top=A.TEAL, top2="#7FE3D8", style="bob", earring=A.ROSE, name="Lily"),
    dict(skin=A.SKINS[2], hair="#2A2026", hair_hi="#5A4452", eyes="#8A5A2B", lips="#B45F5A",
         top=A.VIOLET, top2="#A99BFF", style="updo", earring=A.SUN, name="Zoe"),
    dict(skin=A.SKINS[3], hair="#1F1512", hair_hi="#4A342C", eyes="#5A3418", lips="#8E4A45",
         top=A.APRICOT, top2=A.SUN, style="puffs", earring=A.TEAL, name="Ava"),
]


def model(n):
    """Look of model n, 1 to 4."""
    return MODELS[n - 1]


# Hair outlines: the back part (behind head and neck), the front part (over
# the forehead) and the places where dyed streaks show (stage 7).

def _waves_back():
    left = [(300, 84), (236, 92), (188, 128), (160, 190), (150, 262), (158, 330), (146, 392),
            (156, 450), (140, 510), (160, 560), (206, 574), (240, 548), (262, 512)]
    return smooth(left + mirror(left)[1:-1])


def _waves_front():
    pts = [(300, 120), (246, 126), (202, 160), (184, 214), (186, 262), (196, 240), (214, 206),
           (246, 186), (286, 184), (322, 170), (352, 192), (378, 222), (400, 262), (412, 232),
           (408, 184), (380, 142), (344, 122)]
    return smooth(pts)


def _bob_back():
    pts = [(300, 82), (230, 90), (180, 126), (156, 186), (150, 262), (152, 340), (160, 410),
           (176, 446), (214, 452), (230, 420), (370, 420), (386, 452), (424, 446), (440, 410),
           (448, 340), (450, 262), (444, 186), (420, 126), (370, 90)]
    return smooth(pts)


def _bob_front():
    pts = [(300, 110), (236, 116), (192, 148), (176, 196), (178, 244), (190, 226), (206, 224),
           (224, 228), (244, 224), (264, 228), (284, 224), (304, 228), (324, 224), (344, 228),
           (364, 224), (384, 228), (404, 224), (412, 244), (424, 196), (408, 148), (364, 116)]
    return smooth(pts)


def _updo_back():
    pts = [(300, 126), (236, 136), (192, 170), (174, 226), (180, 290), (194, 250), (224, 206),
           (376, 206), (406, 250), (420, 290), (426, 226), (408, 170), (364, 136)]
    return smooth(pts)


def _updo_front():
    pts = [(300, 140), (246, 146), (206, 176), (188, 222), (186, 262), (200, 232), (226, 200),
           (262, 186), (300, 192), (338, 186), (374, 200), (400, 232), (414, 262), (412, 222),
           (394, 176), (354, 146)]
    return smooth(pts)


def _puffs_front():
    pts = [(300, 136), (244, 142), (204, 172), (186, 218), (184, 262), (198, 234), (222, 206),
           (260, 190), (300, 196), (340, 190), (378, 206), (402, 234), (416, 262), (414, 218),
           (396, 172), (356, 142)]
    return smooth(pts)


def _curl_cluster(cx, cy, r, fill, n=9, seed=0):
    """A round mass of curls: a big body with curly bumps on its edge."""
    items = []
    bumps = []
    for i in range(n):
        a = 2 * math.pi * i / n + seed
        bumps.append((cx + r * 0.78 * math.cos(a), cy + r * 0.78 * math.sin(a)))
    line = A.darker(fill, 0.45)
    for bx, by in bumps:
        items.append(A.circle(bx, by, r * 0.36, fill=fill, stroke=line, width=3))
    items.append(A.circle(cx, cy, r * 0.84, fill=fill))
    return items


def _curl_marks(cx, cy, r, colour, n=7, seed=0.3):
    items = []
    for i in range(n):
        a = 2 * math.pi * i / n + seed
        rr = r * (0.35 + 0.35 * ((i * 37) % 10) / 10)
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
        items.append(A.item("M%.1f %.1f a6 6 0 1 1 8 4" % (x - 4, y), stroke=colour, width=2.5))
    return items


def hair_back_items(m):
    hair, line = m["hair"], A.darker(m["hair"], 0.45)
    grad = A.linear(0, 80, 0, 560, (0, A.lighter(hair, 0.12)), (1, A.darker(hair, 0.12)))
    s = m["style"]
    if s == "waves":
        return [A.item(_waves_back(), fill=grad, stroke=line, width=3)]
    if s == "bob":
        return [A.item(_bob_back(), fill=grad, stroke=line, width=3)]
    if s == "updo":
        items = _curl_cluster(300, 112, 62, hair, n=11)
        items += _curl_marks(300, 108, 52, m["hair_hi"], n=8)
        items.append(A.item(_updo_back(), fill=grad, stroke=line, width=3))
        # a hair band round the bun
        items.append(A.item("M250 160 C270 148 330 148 350 160", stroke=A.ROSE, width=9))
        return items
    # puffs
    items = []
    for cx in (190, 410):
        items += _curl_cluster(cx, 138, 58, hair, n=10, seed=0.2 if cx < 300 else 0.5)
        items += _curl_marks(cx, 138, 46, m["hair_hi"], n=7, seed=0.1 if cx < 300 else 0.9)
    items.append(A.item(smooth([(300, 138), (232, 146), (190, 190), (180, 250), (194, 232),
                                (406, 232), (420, 250), (410, 190), (368, 146)]),
                        fill=grad, stroke=line, width=3))
    return items


def hair_front_items(m):
    hair, line = m["hair"], A.darker(m["hair"], 0.45)
    hi = m["hair_hi"]
    grad = A.linear(0, 110, 0, 260, (0, A.lighter(hair, 0.1)), (1, hair))
    s = m["style"]
    if s == "waves":
        return [A.item(_waves_front(), fill=grad, stroke=line, width=3),
                A.item("M236 150 C222 170 214 194 212 214", stroke=hi, width=5),
                A.item("M300 134 C336 140 364 160 384 196", stroke=hi, width=5),
                A.item("M170 310 C162 350 168 390 160 430", stroke=hi, width=4),
                A.item("M430 310 C438 350 432 390 440 430", stroke=hi, width=4)]
    if s == "bob":
        return [A.item(_bob_front(), fill=grad, stroke=line, width=3),
                A.item("M232 136 C212 150 200 170 196 194", stroke=hi, width=5),
                A.item("M300 122 C330 124 358 132 380 150", stroke=hi, width=5),
                A.item("M168 300 C166 340 170 380 178 420", stroke=hi, width=4),
                A.item("M432 300 C434 340 430 380 422 420", stroke=hi, width=4)]
    if s == "updo":
        items = [A.item(_updo_front(), fill=grad, stroke=line, width=3),
                 A.item("M246 162 C226 174 212 192 204 214", stroke=hi, width=4),
                 A.item("M320 158 C346 162 370 174 388 196", stroke=hi, width=4)]
        # curly tendrils by the ears
        for side in (-1, 1):
            x = CX + side * 112
            items.append(A.item("M%.1f 262 c%d 14 %d 26 0 38 c%d 12 %d 26 0 36" % (
                x, side * 12, side * -4, side * -12, side * 6), stroke=hair, width=6))
        return items
    items = [A.item(_puffs_front(), fill=grad, stroke=line, width=3),
             A.item("M250 160 C232 170 218 186 210 206", stroke=hi, width=4),
             A.item("M316 154 C342 158 366 170 384 190", stroke=hi, width=4)]
    # hair ties at the base of the puffs
    for cx in (226, 374):
        items.append(A.ellipse(cx, 160, 16, 10, fill=A.SUN, stroke=A.darker(A.SUN), width=3))
    # baby hairs along the hair line
    items.append(A.item("M262 196 c6 -6 12 -6 16 0 c4 -6 10 -6 14 0", stroke=line, width=2))
    return items


def hair_dye_parts(m):
    """Where a dye shows on the hair: areas that are hair only (tinted whole;
    a path, or a round mass of curls as (cx, cy, r)) and strands (open paths
    with widths) along the hair that frames the face."""
    s = m["style"]
    if s == "waves":
        side = [(172, 250), (166, 310), (170, 370), (162, 430), (174, 490), (190, 546)]
        low = [(206, 470), (220, 514), (226, 556)]
        return [_waves_front()], [(side, 5), (mirror(side), 5), (low, 5), (mirror(low), 5)]
    if s == "bob":
        side = [(170, 262), (165, 320), (169, 380), (180, 430)]
        return [_bob_front()], [(side, 5), (mirror(side), 5)]
    if s == "updo":
        return ([(300, 104, 56)],
                [([(250, 160), (226, 180), (208, 214), (200, 246)], 5),
                 ([(350, 160), (374, 180), (392, 214), (400, 246)], 5)])
    return ([(190, 138, 66), (410, 138, 66)],
            [([(250, 164), (226, 182), (210, 210)], 5), ([(350, 164), (374, 182), (390, 210)], 5)])


def hair_box(m):
    """The area that the hair-dye zone covers (its hittable base)."""
    return {"waves": (146, 118, 308, 440), "bob": (150, 108, 300, 330),
            "updo": (190, 62, 220, 166), "puffs": (136, 80, 328, 140)}[m["style"]]


def body_items(m):
    skin = m["skin"]
    sl = A.darker(skin, 0.3)
    top, top2 = m["top"], m["top2"]
    tl = A.darker(top, 0.3)
    items = [
        # neck, with the shade under the chin
        A.item("M262 420 L262 500 C262 512 338 512 338 500 L338 420 Z",
               fill=A.linear(0, 420, 0, 510, (0, A.darker(skin, 0.12)), (1, skin)), stroke=sl, width=3),
        A.item("M262 440 C282 462 318 462 338 440 L338 426 C318 446 282 446 262 426 Z",
               fill=A.alpha(A.darker(skin, 0.25), 0.45)),
        # shoulders
        A.item("M96 598 C100 548 150 516 240 504 C262 520 338 520 360 504 C450 516 500 548 504 598 Z",
               fill=A.linear(0, 500, 0, 600, (0, skin), (1, A.darker(skin, 0.08))), stroke=sl, width=3),
        # the top: a sweetheart neckline with straps
        A.item("M112 598 C114 566 140 540 180 528 L196 528 C214 556 256 572 300 560 "
               "C344 572 386 556 404 528 L420 528 C460 540 486 566 488 598 Z",
               fill=A.linear(0, 528, 0, 600, (0, top2), (1, top)), stroke=tl, width=3),
        A.item("M180 528 L194 504 L206 506 L196 530 Z", fill=top, stroke=tl, width=2),
        A.item("M420 528 L406 504 L394 506 L404 530 Z", fill=top, stroke=tl, width=2),
        A.item("M200 560 C240 584 360 584 400 560", stroke=A.alpha(A.WHITE, 0.55), width=4),
        # the top runs off the bottom edge without its outline passing it
        A.rect(113.5, 596, 373, 4, fill=top),
    ]
    # a little necklace
    items.append(A.item("M272 500 C284 522 316 522 328 500", stroke=A.alpha(A.SUN, 0.95), width=2.5))
    items.append(A.circle(300, 520, 6, fill=A.SUN, stroke=A.darker(A.SUN), width=2))
    return items


def ears_items(m):
    skin, sl = m["skin"], A.darker(m["skin"], 0.3)
    items = []
    for side in (-1, 1):
        x = CX + side * 118
        items.append(A.ellipse(x, 318, 15, 25, fill=skin, stroke=sl, width=3))
        items.append(A.item("M%.1f 306 c%d 4 %d 16 0 24" % (x - side * 2, side * 6, side * 6),
                            stroke=A.darker(skin, 0.2), width=2.5))
        items.append(A.circle(x, 348, 6, fill=m["earring"], stroke=A.darker(m["earring"]), width=2))
    return items


def face_fill(m):
    skin = m["skin"]
    return A.radial(300, 280, 190, (0, A.lighter(skin, 0.18)), (0.75, skin), (1, A.darker(skin, 0.06)))


def face_items(m):
    return [A.item(FACE_PATH, fill=face_fill(m), stroke=A.darker(m["skin"], 0.3), width=3)]


def eye_items(m, cx, cy, side):
    iris = m["eyes"]
    items = [
        A.item(eye_almond(cx, cy), fill=A.linear(0, cy - 16, 0, cy + 16, (0, "#F4EEF2"), (1, A.WHITE)),
               stroke=A.darker(m["skin"], 0.45), width=2),
        A.circle(cx, cy + 1, 15, fill=A.radial(cx, cy + 4, 16, (0, A.lighter(iris, 0.35)), (0.7, iris),
                                               (1, A.darker(iris, 0.3))), stroke=A.darker(iris, 0.45), width=2),
        A.circle(cx, cy + 1, 7, fill="#1C1218"),
        A.circle(cx - 5, cy - 4, 4.5, fill=A.WHITE),
        A.circle(cx + 5, cy + 5, 2, fill=A.alpha(A.WHITE, 0.8)),
    ]
    items += lash_items(cx, cy, side)
    w, h = EYE_HALF_W, EYE_HALF_H
    # the fold of the lid
    items.append(A.item("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {3:.1f} {5:.1f} {1:.1f}".format(
        cx - w * 0.8, cy - h - 2, cx - w * 0.4, cy - h * 1.75, cx + w * 0.4, cx + w * 0.8),
        stroke=A.alpha(A.darker(m["skin"], 0.3), 0.7), width=2))
    return items


def lash_items(cx, cy, side):
    """Upper lash line, thicker towards the outer corner, with a flick."""
    lash = "#2B1B24"
    w, h = EYE_HALF_W, EYE_HALF_H
    items = []
    items.append(A.item("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {3:.1f} {5:.1f} {1:.1f}".format(
        cx - w, cy, cx - w * 0.55, cy - h * 1.45, cx + w * 0.55, cx + w), stroke=lash, width=4))
    ox = cx + side * w
    items.append(A.item("M%.1f %.1f l%d -7" % (ox, cy, side * 9), stroke=lash, width=3.5))
    items.append(A.item("M%.1f %.1f l%d -9" % (ox - side * 8, cy - 9, side * 6), stroke=lash, width=3))
    items.append(A.item("M%.1f %.1f l%d -9" % (ox - side * 17, cy - 13, side * 3), stroke=lash, width=2.5))
    return items


def brow_items(m):
    col = A.darker(m["hair"], 0.1) if m["style"] != "bob" else "#B98A3A"
    items = []
    for side, (cx, cy) in ((-1, EYE_L), (1, EYE_R)):
        inner, outer = cx - side * 26, cx + side * 30
        items.append(A.item("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (inner, BROW_Y + 3, cx + side * 2, BROW_Y - 16,
                                                             outer, BROW_Y + 4), stroke=col, width=6))
    return items


def nose_mouth_items(m, mood="calm"):
    skin = m["skin"]
    shade = A.darker(skin, 0.28)
    nx, ny = NOSE
    items = [A.item("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f" % (nx + 4, ny - 34, nx + 8, ny - 14, nx + 10,
                                                                  ny - 4, nx + 4, ny + 2),
                    stroke=A.alpha(shade, 0.5), width=2.5),
             A.item("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (nx - 9, ny + 2, nx, ny + 9, nx + 9, ny + 2),
                    stroke=shade, width=3)]
    upper, lower = lip_paths()
    lips = m["lips"]
    ll = A.darker(lips, 0.3)
    mx, my = MOUTH
    if mood == "calm":
        items += [A.item(upper, fill=A.darker(lips, 0.06), stroke=ll, width=2),
                  A.item(lower, fill=A.linear(0, my, 0, my + 19, (0, lips), (1, A.darker(lips, 0.08))),
                         stroke=ll, width=2),
                  A.item("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (mx - 27, my - 5, mx, my + 8, mx + 27, my - 5),
                         stroke=A.darker(lips, 0.45), width=2.5),
                  A.item("M%.1f %.1f q-3 -2 -4 -6" % (mx - 28, my - 4), stroke=A.alpha(shade, 0.8), width=2.5),
                  A.item("M%.1f %.1f q3 -2 4 -6" % (mx + 28, my - 4), stroke=A.alpha(shade, 0.8), width=2.5),
                  A.ellipse(mx + 6, my + 9, 8, 3, fill=A.alpha(A.WHITE, 0.4))]
    else:
        # an open, happy smile
        d = ("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z"
             % (mx - 30, my - 6, mx - 14, my - 2, mx + 14, my - 2, mx + 30, my - 6,
                mx + 24, my + 22, mx - 24, my + 22, mx - 30, my - 6))
        items += [A.item(d, fill="#7A2E3A", stroke=lips, width=4.5),
                  A.item("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (mx - 22, my - 3, mx - 8, my, mx + 8, my,
                                                                        mx + 22, my - 3), fill=A.WHITE),
                  A.ellipse(mx, my + 12, 11, 5, fill="#E86A7E")]
    return items


def cheek_items(m, a=0.22):
    col = A.ROSE if m["style"] != "puffs" else A.DEEP_ROSE
    return [A.ellipse(x, y, CHEEK_RX, CHEEK_RY, fill=A.radial(x, y, CHEEK_RX, (0, A.alpha(col, a)),
                                                               (1, A.alpha(col, 0))))
            for x, y in (CHEEK_L, CHEEK_R)]


def happy_eye_items(m):
    """Closed, smiling eyes drawn over the open ones."""
    items = []
    for side, (cx, cy) in ((-1, EYE_L), (1, EYE_R)):
        items.append(A.item(eye_almond(cx + side * 6, cy - 2, EYE_HALF_W + 14, EYE_HALF_H + 7), fill=face_fill(m)))
        items.append(A.item("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - 26, cy + 2, cx, cy - 20, cx + 26, cy + 2),
                            stroke="#2B1B24", width=5))
        ox = cx + side * 26
        items.append(A.item("M%.1f %.1f l%d -6" % (ox, cy + 2, side * 8), stroke="#2B1B24", width=3.5))
    return items


def happy_mouth_items(m, lips=None):
    """An open smile over the calm mouth, in the given lip colour."""
    mx, my = MOUTH
    items = [A.ellipse(mx, my + 4, MOUTH_HALF_W + 8, 20, fill=face_fill(m))]
    mm = dict(m, lips=lips or m["lips"])
    items += nose_mouth_items(mm, mood="happy")[2:]
    return items


def portrait_items(n):
    """Model n at natural size, face centred about (300, 300)."""
    m = model(n)
    items = []
    items += hair_back_items(m)
    items += body_items(m)
    items += ears_items(m)
    items += face_items(m)
    items += cheek_items(m)
    items += brow_items(m)
    items += eye_items(m, *EYE_L, -1)
    items += eye_items(m, *EYE_R, 1)
    items += nose_mouth_items(m)
    items += hair_front_items(m)
    return items


def symbols():
    return {"ModelPortrait%d" % n: A.shape(*portrait_items(n)) for n in range(1, 5)}
