"""The four models: four faces on one set of anchor points.

The anchors below (eye centres and sizes, lid line, cheeks, mouth centre,
forehead) are where the makeover's paint goes, so they are the same for
every model; what makes each model her own person is drawn around them:
the shape of her face, her eyes, brows, nose, smile and hair. Paint that
must follow one face (lips, lashes, the face outline) comes from the
functions here that take the model.
"""
import math

import artlib as A

# Anchor points, in stage coordinates (the makeover clip sits at 0,0).
CX = 300
FACE_TOP, FACE_BOTTOM = 150, 462
EYE_L, EYE_R = (250, 302), (350, 302)
EYE_HALF_W, EYE_HALF_H = 33, 20
BROW_Y = 254
LID_TOP = 270          # top of the eye-shadow crescents
CHEEK_L, CHEEK_R = (220, 358), (380, 358)
CHEEK_RX, CHEEK_RY = 24, 16
MOUTH = (300, 410)
MOUTH_HALF_W = 28
NOSE = (300, 352)

LASH = "#2B1B24"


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


def smooth_points(points, steps=16):
    """Points along the closed smooth path through `points`, as smooth() draws it."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2, p3 = points[(i - 1) % n], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        for k in range(steps):
            out.append(bezier(p1, c1, c2, p2, k / steps))
    return out


def bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return (u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
            u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1])


def mirror(points):
    return [(2 * CX - x, y) for x, y in reversed(points)]


def path_of(points):
    return "M" + " L".join("%.1f %.1f" % p for p in points) + " Z"


def clip_convex(subject, window):
    """The part of polygon `subject` inside the convex polygon `window` (both counter-clockwise
    or both clockwise): how an iris hides under the lids without a clipping mask."""
    def inside(p, a, b):
        return ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])) * orient >= 0

    def cut(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
        return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))

    area = sum(window[i][0] * window[(i + 1) % len(window)][1] - window[(i + 1) % len(window)][0] * window[i][1]
               for i in range(len(window)))
    orient = 1 if area > 0 else -1
    out = list(subject)
    for i in range(len(window)):
        a, b = window[i], window[(i + 1) % len(window)]
        pts, out = out, []
        for j in range(len(pts)):
            p, q = pts[j], pts[(j + 1) % len(pts)]
            if inside(q, a, b):
                if not inside(p, a, b):
                    out.append(cut(p, q, a, b))
                out.append(q)
            elif inside(p, a, b):
                out.append(cut(p, q, a, b))
        if not out:
            break
    return out


def circle_points(cx, cy, r, n=48):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


# ---------------------------------------------------------------- the four people
#
# face: half widths of the face at the temples (y 228), cheekbones (y 300) and
#   jaw (y 400), the chin's half width and its lowest point.
# eye: iris radius, how round the lower lid is, the lash style.
# brow: thickness at the inner end, arch height, the tail's drop, the colour.
# nose: its style. mouth: half width, lift of the corners, dip of the lip line,
#   lip thickness above and below, how far it opens (teeth show when open).

MODELS = [
    dict(name="Mia", skin=A.SKINS[0], hair="#8A4B2A", hair_hi="#B8703F", eyes="#3F8F5A", lips="#E58B8F",
         top=A.ROSE, top2="#FF8FB0", style="waves", earring=A.SUN,
         face=dict(temple=104, cheek=114, jaw=90, chin=30, bottom=462),
         eye=dict(iris=15.5, lower=1.0, lashes="flick"),
         brow=dict(thick=6.5, arch=13, tail=6, colour="#6E3A22"),
         nose="button", mouth=dict(w=30, lift=8.5, sag=5.5, up=7, low=10, gap=0), freckles=True),
    dict(name="Zoe", skin=A.SKINS[1], hair="#F0C35A", hair_hi="#FBE39A", eyes="#3D86D6", lips="#D9837A",
         top=A.TEAL, top2="#7FE3D8", style="bob", earring=A.ROSE,
         face=dict(temple=110, cheek=121, jaw=104, chin=46, bottom=454),
         eye=dict(iris=17, lower=1.35, lashes="doll"),
         brow=dict(thick=4.5, arch=8, tail=3, colour="#B98A3A"),
         nose="upturned", mouth=dict(w=32, lift=7, sag=6, up=5.5, low=7.5, gap=11), dimples=True),
    dict(name="Aisha", skin=A.SKINS[2], hair="#2A2026", hair_hi="#5A4452", eyes="#8A5A2B", lips="#B45F5A",
         top=A.VIOLET, top2="#A99BFF", style="updo", earring=A.SUN,
         face=dict(temple=113, cheek=120, jaw=82, chin=20, bottom=468),
         eye=dict(iris=15, lower=0.85, lashes="wing"),
         brow=dict(thick=7.5, arch=17, tail=9, colour="#231A1F"),
         nose="straight", mouth=dict(w=30, lift=8, sag=3, up=7.5, low=11, gap=0)),
    dict(name="Nia", skin=A.SKINS[3], hair="#1F1512", hair_hi="#4A342C", eyes="#5A3418", lips="#8E4A45",
         top=A.APRICOT, top2=A.SUN, style="puffs", earring=A.TEAL,
         face=dict(temple=112, cheek=122, jaw=106, chin=44, bottom=460),
         eye=dict(iris=17.5, lower=1.2, lashes="full"),
         brow=dict(thick=8.5, arch=10, tail=4, colour="#1B120F"),
         nose="broad", mouth=dict(w=34, lift=7, sag=7, up=8, low=9, gap=12)),
]


def model(n):
    """Look of model n, 1 to 4."""
    return MODELS[n - 1]


def face_points(m):
    """The outline of m's face, as the points smooth() runs through (clockwise from the top)."""
    f = m["face"]
    right = [(CX + 62, 152), (CX + f["temple"], 226), (CX + f["cheek"], 300), (CX + (f["cheek"] + f["jaw"]) / 2 + 4, 352),
             (CX + f["jaw"], 400), (CX + (f["jaw"] + f["chin"]) / 2 + 6, f["bottom"] - 30),
             (CX + f["chin"], f["bottom"] - 7)]
    return [(CX, 148)] + right + [(CX, f["bottom"])] + mirror(right)


def face_path(m):
    return smooth(face_points(m))


def face_half_width(m, y):
    """How far the face of m reaches to either side of the centre line at height y."""
    pts = smooth_points(face_points(m))
    best = 0.0
    for a, b in zip(pts, pts[1:] + pts[:1]):
        if (a[1] - y) * (b[1] - y) <= 0 and a[1] != b[1]:
            x = a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1])
            best = max(best, abs(x - CX))
    return best


def _even(points, n):
    lengths = [0.0]
    for a, b in zip(points, points[1:] + points[:1]):
        lengths.append(lengths[-1] + math.dist(a, b))
    total = lengths[-1]
    out, j = [], 0
    for i in range(n):
        target = total * i / n
        while lengths[j + 1] < target:
            j += 1
        a, b = points[j], points[(j + 1) % len(points)]
        t = (target - lengths[j]) / max(1e-9, lengths[j + 1] - lengths[j])
        out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out


def face_outline_points(n=64, m=None):
    """n points evenly along a face outline, walked once round from the top: m's face, or
    without a model the line inside every model's face (for guides all four share)."""
    if m is not None:
        return _even(smooth_points(face_points(m)), n)
    # the narrowest of the four at each angle about the face centre
    cy = 306
    rings = [smooth_points(face_points(mm), 24) for mm in MODELS]
    inner = []
    for i in range(180):
        a = -math.pi / 2 + 2 * math.pi * i / 180
        dx, dy = math.cos(a), math.sin(a)
        r = min(_ray(ring, (CX, cy), (dx, dy)) for ring in rings)
        inner.append((CX + r * dx, cy + r * dy))
    return _even(inner, n)


def _ray(ring, o, d):
    best = None
    for a, b in zip(ring, ring[1:] + ring[:1]):
        ex, ey = b[0] - a[0], b[1] - a[1]
        den = d[0] * ey - d[1] * ex
        if abs(den) < 1e-12:
            continue
        t = ((a[0] - o[0]) * ey - (a[1] - o[1]) * ex) / den
        u = ((a[0] - o[0]) * d[1] - (a[1] - o[1]) * d[0]) / den
        if t > 0 and 0 <= u <= 1 and (best is None or t < best):
            best = t
    return best


FACE_PATH = smooth(face_outline_points(48))


def eye_almond(cx, cy, w=EYE_HALF_W, h=EYE_HALF_H, lower=1.05):
    return ("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {3:.1f} {5:.1f} {1:.1f} "
            "C{4:.1f} {6:.1f} {2:.1f} {6:.1f} {0:.1f} {1:.1f} Z").format(
        cx - w, cy, cx - w * 0.55, cy - h * 1.45, cx + w * 0.55, cx + w, cy + h * lower)


def eye_points(cx, cy, lower, w=EYE_HALF_W, h=EYE_HALF_H, steps=24):
    top = [bezier((cx - w, cy), (cx - w * 0.55, cy - h * 1.45), (cx + w * 0.55, cy - h * 1.45), (cx + w, cy), k / steps)
           for k in range(steps)]
    bottom = [bezier((cx + w, cy), (cx + w * 0.55, cy + h * lower), (cx - w * 0.55, cy + h * lower), (cx - w, cy),
                     k / steps) for k in range(steps)]
    return top + bottom


def lid_crescent(cx, cy, side):
    """The eye-shadow area above one eye, hugging the lash line; side -1 left eye, +1 right eye."""
    w, h = EYE_HALF_W, EYE_HALF_H
    inner, outer = cx - side * w, cx + side * w
    return ("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {5:.1f} {6:.1f} {7:.1f} L{8:.1f} {1:.1f} "
            "C{9:.1f} {10:.1f} {11:.1f} {10:.1f} {0:.1f} {1:.1f} Z").format(
        inner, cy, cx - side * 0.5 * w, LID_TOP - 6, cx + side * 0.6 * w, LID_TOP - 8, outer + side * 5, cy - 7,
        outer, cx + side * 0.55 * w, cy - 1.45 * h, cx - side * 0.55 * w)


# ---------------------------------------------------------------- mouths

def _mouth(m):
    g = dict(m["mouth"]) if m else dict(MODELS[0]["mouth"])
    mx, my = MOUTH
    w, lift, sag = g["w"], g["lift"], g["sag"]
    g["L"], g["R"] = (mx - w, my - lift), (mx + w, my - lift)
    # the lip line: upper lip's lower edge; the lower lip's top edge sits `gap` below it
    g["line"] = ((mx - 0.45 * w, my + sag), (mx + 0.45 * w, my + sag))
    g["open"] = ((mx - 0.45 * w, my + sag + g["gap"] * 1.33), (mx + 0.45 * w, my + sag + g["gap"] * 1.33))
    return g


def lip_paths(m=None):
    """Upper and lower lip of m (model 1 without one)."""
    g = _mouth(m)
    mx, my = MOUTH
    w, up, lo = g["w"], g["up"], g["low"]
    (lx, ly), (rx, ry) = g["L"], g["R"]
    (a1, a2) = g["line"]
    (o1, o2) = g["open"]
    peak = my - up - 1
    upper = ("M{lx:.1f} {ly:.1f} C{c1x:.1f} {c1y:.1f} {c2x:.1f} {pk:.1f} {px:.1f} {pk:.1f} "
             "C{q1x:.1f} {pk:.1f} {mx:.1f} {dip:.1f} {mx:.1f} {dip:.1f} "
             "C{mx:.1f} {dip:.1f} {q2x:.1f} {pk:.1f} {px2:.1f} {pk:.1f} "
             "C{c3x:.1f} {pk:.1f} {c4x:.1f} {c1y:.1f} {rx:.1f} {ry:.1f} "
             "C{a2x:.1f} {a2y:.1f} {a1x:.1f} {a1y:.1f} {lx:.1f} {ly:.1f} Z").format(
        lx=lx, ly=ly, rx=rx, ry=ry, mx=mx, pk=peak, dip=peak + 3.5,
        c1x=mx - 0.75 * w, c1y=ly - up * 0.45, c2x=mx - 0.5 * w, px=mx - 0.24 * w, q1x=mx - 0.1 * w,
        q2x=mx + 0.1 * w, px2=mx + 0.24 * w, c3x=mx + 0.5 * w, c4x=mx + 0.75 * w,
        a1x=a1[0], a1y=a1[1], a2x=a2[0], a2y=a2[1])
    lower = ("M{lx:.1f} {ly:.1f} C{o1x:.1f} {o1y:.1f} {o2x:.1f} {o2y:.1f} {rx:.1f} {ry:.1f} "
             "C{b2x:.1f} {b:.1f} {b1x:.1f} {b:.1f} {lx:.1f} {ly:.1f} Z").format(
        lx=lx, ly=ly, rx=rx, ry=ry, o1x=o1[0], o1y=o1[1], o2x=o2[0], o2y=o2[1],
        b1x=mx - 0.62 * w, b2x=mx + 0.62 * w, b=my + g["sag"] + 4 / 3 * (g["gap"] + lo))
    return upper, lower


def lip_line(m=None):
    g = _mouth(m)
    (lx, ly), (rx, ry) = g["L"], g["R"]
    a1, a2 = g["line"]
    return "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f" % (lx, ly, a1[0], a1[1], a2[0], a2[1], rx, ry)


def lip_items(m, colour, shine=0.45):
    """m's lips in `colour`: her own, or a lipstick painted on them."""
    upper, lower = lip_paths(m)
    g = _mouth(m)
    mx, my = MOUTH
    edge = A.darker(colour, 0.3)
    lo_y = my - g["lift"] / 4 + g["sag"] * 0.75 + g["gap"]
    items = [A.item(upper, fill=A.darker(colour, 0.08), stroke=edge, width=2),
             A.item(lower, fill=A.linear(0, lo_y, 0, lo_y + g["low"] * 1.2, (0, colour), (1, A.darker(colour, 0.1))),
                    stroke=edge, width=2)]
    if not g["gap"]:
        items.append(A.item(lip_line(m), stroke=A.darker(colour, 0.45), width=2.5))
    items.append(A.ellipse(mx + 5, lo_y + g["low"] * 0.55, g["w"] * 0.3, 3, fill=A.alpha(A.WHITE, shine)))
    return items


def mouth_inside_items(m):
    """Behind the lips of an open smile: the mouth and a row of teeth."""
    g = _mouth(m)
    if not g["gap"]:
        return []
    (lx, ly), (rx, ry) = g["L"], g["R"]
    a1, a2 = g["line"]
    o1, o2 = g["open"]
    inside = ("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z"
              % (lx, ly, a1[0], a1[1] - 2, a2[0], a2[1] - 2, rx, ry, o2[0], o2[1], o1[0], o1[1], lx, ly))
    t = g["gap"] * 0.78
    teeth = ("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z"
             % (lx + 3, ly + 1, a1[0], a1[1] - 2, a2[0], a2[1] - 2, rx - 3, ry + 1,
                a2[0], a2[1] + t, a1[0], a1[1] + t, lx + 3, ly + 1))
    return [A.item(inside, fill="#8A3344"), A.item(teeth, fill=A.linear(0, a1[1] - 2, 0, a1[1] + t, (0, A.WHITE),
                                                                        (1, "#F1E6EA")))]
# Hair outlines: the back part (behind head and neck), the front part (over
# the forehead) and the places where dyed streaks show (stage 7).

def _waves_back():
    left = [(300, 84), (236, 92), (188, 128), (160, 190), (150, 262), (158, 330), (146, 392),
            (156, 450), (140, 510), (160, 560), (206, 574), (240, 548), (262, 512)]
    return smooth(left + mirror(left)[1:-1])


# the swept fringe of the waves, through these points
WAVES_FRONT = [(300, 120), (246, 126), (202, 160), (184, 214), (186, 262), (196, 240), (214, 206),
               (246, 186), (286, 184), (322, 170), (352, 192), (378, 222), (400, 262), (412, 232),
               (408, 184), (380, 142), (344, 122)]


def _waves_front():
    return smooth(WAVES_FRONT)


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
        # the bun keeps below the top edge of the finished picture
        items = _curl_cluster(300, 118, 56, hair, n=11)
        items += _curl_marks(300, 114, 47, m["hair_hi"], n=8)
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
        return ([(300, 110, 50)],
                [([(250, 160), (226, 180), (208, 214), (200, 246)], 5),
                 ([(350, 160), (374, 180), (392, 214), (400, 246)], 5)])
    return ([(190, 138, 66), (410, 138, 66)],
            [([(250, 164), (226, 182), (210, 210)], 5), ([(350, 164), (374, 182), (390, 210)], 5)])


def hair_box(m):
    """The area that the hair-dye zone covers (its hittable base)."""
    return {"waves": (146, 118, 308, 440), "bob": (150, 108, 300, 330),
            "updo": (190, 68, 220, 160), "puffs": (136, 80, 328, 140)}[m["style"]]


def body_items(m):
    skin = m["skin"]
    sl = A.darker(skin, 0.3)
    top, top2 = m["top"], m["top2"]
    tl = A.darker(top, 0.3)
    items = [
        # neck and shoulders in one piece, so no seam shows where they meet
        A.item("M96 598 C100 550 150 522 226 510 C258 504 276 490 278 462 L279 408 L321 408 L322 462 "
               "C324 490 342 504 374 510 C450 522 500 550 504 598 Z",
               fill=A.linear(0, 420, 0, 600, (0, A.darker(skin, 0.1)), (0.35, skin), (1, A.darker(skin, 0.06))),
               stroke=sl, width=3),
        # the shade under the chin
        A.item("M279 430 C290 452 310 452 321 430 L321 414 C310 436 290 436 279 414 Z",
               fill=A.alpha(A.darker(skin, 0.25), 0.4)),
        # the top: a sweetheart neckline with straps
        A.item("M112 598 C114 566 140 540 180 528 L196 528 C214 556 256 572 300 560 "
               "C344 572 386 556 404 528 L420 528 C460 540 486 566 488 598 Z",
               fill=A.linear(0, 528, 0, 600, (0, top2), (1, top)), stroke=tl, width=3),
        A.item("M180 528 L194 506 L206 508 L196 530 Z", fill=top, stroke=tl, width=2),
        A.item("M420 528 L406 506 L394 508 L404 530 Z", fill=top, stroke=tl, width=2),
        A.item("M200 560 C240 584 360 584 400 560", stroke=A.alpha(A.WHITE, 0.55), width=4),
        # the top runs off the bottom edge without its outline passing it
        A.rect(113.5, 596, 373, 4, fill=top),
    ]
    # a little necklace
    items.append(A.item("M279 486 C286 508 314 508 321 486", stroke=A.alpha(A.SUN, 0.95), width=2.5))
    items.append(A.circle(300, 505, 5.5, fill=A.SUN, stroke=A.darker(A.SUN), width=2))
    return items


def ears_items(m):
    skin, sl = m["skin"], A.darker(m["skin"], 0.3)
    items = []
    reach = face_half_width(m, 318)
    for side in (-1, 1):
        x = CX + side * (reach - 3)
        items.append(A.ellipse(x, 320, 14, 24, fill=skin, stroke=sl, width=3))
        items.append(A.item("M%.1f 308 c%d 4 %d 16 0 24" % (x - side * 1, side * 6, side * 6),
                            stroke=A.darker(skin, 0.2), width=2.5))
        items.append(A.circle(x + side * 1, 350, 6, fill=m["earring"], stroke=A.darker(m["earring"]), width=2))
    return items


def face_fill(m):
    skin = m["skin"]
    return A.radial(300, 280, 190, (0, A.lighter(skin, 0.16)), (0.75, skin), (1, A.darker(skin, 0.06)))


def sheen(m):
    """The colour a glow on m's skin takes: white reads as ashy on deeper tones, so they glow golden."""
    light = {A.SKINS[0]: "#FFFFFF", A.SKINS[1]: "#FFF3E0"}.get(m["skin"])
    return light or A.lighter(m["skin"], 0.45)


def face_items(m):
    items = [A.item(face_path(m), fill=face_fill(m), stroke=A.darker(m["skin"], 0.3), width=3)]
    # soft light on the cheekbones and down the nose, in the skin's own hue
    glow = sheen(m)
    for x, y, rx, ry in ((CX - 66, 320, 22, 9), (CX + 66, 320, 22, 9)):
        items.append(A.ellipse(x, y, rx, ry, fill=A.radial(x, y, rx, (0, A.alpha(glow, 0.12)), (1, A.alpha(glow, 0)))))
    if m.get("freckles"):
        for k, (dx, dy) in enumerate(((-70, 336), (-58, 344), (-78, 348), (-64, 356), (-50, 338), (-46, 352))):
            for side in (-1, 1):
                items.append(A.circle(CX - side * dx, dy, 1.7 if k % 2 else 1.3,
                                      fill=A.alpha(A.darker(m["skin"], 0.35), 0.55)))
    return items


def eye_items(m, cx, cy, side):
    e = m["eye"]
    iris = m["eyes"]
    lower = e["lower"]
    white = eye_points(cx, cy, lower)
    r = e["iris"]
    icx, icy = cx + side * 1, cy + 1
    iris_pts = clip_convex(circle_points(icx, icy, r), white)
    pupil_pts = clip_convex(circle_points(icx, icy, r * 0.47), white)
    items = [
        A.item(eye_almond(cx, cy, lower=lower), fill=A.linear(0, cy - 16, 0, cy + 16, (0, "#EFE7EC"), (1, A.WHITE)),
               stroke=A.darker(m["skin"], 0.45), width=2),
        A.item(path_of(iris_pts), fill=A.radial(icx, icy + r * 0.35, r * 1.1, (0, A.lighter(iris, 0.4)), (0.65, iris),
                                                (1, A.darker(iris, 0.35))), stroke=A.darker(iris, 0.45), width=1.5),
        A.item(path_of(pupil_pts), fill="#1C1218"),
        A.circle(icx - r * 0.36, icy - r * 0.36, r * 0.3, fill=A.WHITE),
        A.circle(icx + r * 0.33, icy + r * 0.3, r * 0.13, fill=A.alpha(A.WHITE, 0.85)),
    ]
    items += lash_items(cx, cy, side, m)
    w, h = EYE_HALF_W, EYE_HALF_H
    # the fold of the lid
    items.append(A.item("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {3:.1f} {5:.1f} {1:.1f}".format(
        cx - w * 0.78, cy - h - 2, cx - w * 0.4, cy - h * 1.72, cx + w * 0.4, cx + w * 0.78),
        stroke=A.alpha(A.darker(m["skin"], 0.3), 0.6), width=2))
    # a hint of the lower lash line
    items.append(A.item("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {3:.1f} {5:.1f} {1:.1f}".format(
        cx - w * 0.55, cy + h * lower * 0.55, cx - w * 0.25, cy + h * lower * 0.8, cx + w * 0.25, cx + w * 0.55),
        stroke=A.alpha(A.darker(m["skin"], 0.4), 0.35), width=1.5))
    return items


def lash_items(cx, cy, side, m=None):
    """Upper lash line, thicker towards the outer corner, in m's lash style (model 1's without one)."""
    style = (m or MODELS[0])["eye"]["lashes"]
    w, h = EYE_HALF_W, EYE_HALF_H
    items = [A.item("M{0:.1f} {1:.1f} C{2:.1f} {3:.1f} {4:.1f} {3:.1f} {5:.1f} {1:.1f}".format(
        cx - w, cy, cx - w * 0.55, cy - h * 1.45, cx + w * 0.55, cx + w), stroke=LASH, width=4)]
    ox = cx + side * w
    if style == "wing":
        # a long liner flick past the outer corner
        items.append(A.item("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
            ox - side * 10, cy - 9, ox + side * 2, cy - 4, ox + side * 10, cy - 8, ox + side * 16, cy - 15), fill=LASH,
            stroke=LASH, width=2))
        items.append(A.item("M%.1f %.1f l%d -8" % (ox - side * 9, cy - 12, side * 6), stroke=LASH, width=2.5))
        return items
    if style == "doll":
        # rounded lashes spread all along the lid
        for t, ln in ((0.25, 6), (0.45, 7), (0.65, 8), (0.85, 8)):
            px, py = bezier((cx - side * w, cy), (cx - side * w * 0.55, cy - h * 1.45), (cx + side * w * 0.55, cy - h * 1.45),
                            (cx + side * w, cy), t)
            a = math.radians(-90 + side * (20 + 50 * t))
            items.append(A.item("M%.1f %.1f l%.1f %.1f" % (px, py, ln * math.cos(a), ln * math.sin(a)),
                                stroke=LASH, width=2.6))
        items.append(A.item("M%.1f %.1f l%d -6" % (ox, cy, side * 8), stroke=LASH, width=3.2))
        return items
    if style == "full":
        items.append(A.item("M%.1f %.1f l%d -8" % (ox, cy, side * 10), stroke=LASH, width=3.8))
        for k, (back, up, dx) in enumerate(((7, 8, 8), (14, 12, 6), (21, 14, 4), (28, 15, 2))):
            items.append(A.item("M%.1f %.1f l%d -%d" % (ox - side * back, cy - up, side * dx, 8 - k),
                                stroke=LASH, width=3 - 0.3 * k))
        return items
    items.append(A.item("M%.1f %.1f l%d -7" % (ox, cy, side * 9), stroke=LASH, width=3.5))
    items.append(A.item("M%.1f %.1f l%d -9" % (ox - side * 8, cy - 9, side * 6), stroke=LASH, width=3))
    items.append(A.item("M%.1f %.1f l%d -9" % (ox - side * 17, cy - 14, side * 3), stroke=LASH, width=2.5))
    return items


def brow_items(m):
    b = m["brow"]
    items = []
    for side, (cx, cy) in ((-1, EYE_L), (1, EYE_R)):
        inner = (cx - side * 27, BROW_Y + 4)
        top = (cx + side * 4, BROW_Y - b["arch"])
        outer = (cx + side * 33, BROW_Y + b["tail"])
        n = 16
        upper, lower = [], []
        for i in range(n + 1):
            t = i / n
            x = (1 - t) ** 2 * inner[0] + 2 * (1 - t) * t * top[0] + t * t * outer[0]
            y = (1 - t) ** 2 * inner[1] + 2 * (1 - t) * t * top[1] + t * t * outer[1]
            dx = 2 * (1 - t) * (top[0] - inner[0]) + 2 * t * (outer[0] - top[0])
            dy = 2 * (1 - t) * (top[1] - inner[1]) + 2 * t * (outer[1] - top[1])
            ln = math.hypot(dx, dy)
            nx, ny = -dy / ln, dx / ln
            # full at the head, fullest just before the arch, thin at the tail
            th = b["thick"] * (0.85 + 0.35 * math.sin(math.pi * min(1, t * 1.4))) * (1 - 0.75 * t ** 2) / 2
            upper.append((x + nx * th, y + ny * th))
            lower.append((x - nx * th, y - ny * th))
        items.append(A.item(smooth(upper + lower[::-1]), fill=b["colour"]))
    return items


def nose_items(m):
    shade = A.darker(m["skin"], 0.28)
    soft = A.alpha(shade, 0.45)
    nx, ny = NOSE
    style = m["nose"]
    glow = A.alpha(sheen(m), 0.5)
    if style == "button":
        return [A.item("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f" % (nx + 5, ny - 30, nx + 9, ny - 12, nx + 10, ny - 3,
                                                                      nx + 5, ny + 2), stroke=soft, width=2.5),
                A.item("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (nx - 9, ny + 2, nx, ny + 9, nx + 9, ny + 2),
                       stroke=shade, width=3),
                A.circle(nx - 2, ny - 4, 2.5, fill=glow)]
    if style == "upturned":
        return [A.item("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (nx - 7, ny, nx, ny + 6, nx + 7, ny), stroke=shade, width=3),
                A.circle(nx - 4, ny + 2, 1.6, fill=A.alpha(shade, 0.6)), A.circle(nx + 4, ny + 2, 1.6, fill=A.alpha(shade, 0.6)),
                A.circle(nx, ny - 6, 2.5, fill=glow)]
    if style == "straight":
        return [A.item("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f" % (nx - 6, ny - 40, nx - 4, ny - 24, nx - 5, ny - 10,
                                                                      nx - 9, ny - 2), stroke=soft, width=2.5),
                A.item("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f" % (nx - 12, ny - 1, nx - 6, ny + 7, nx + 6, ny + 7,
                                                                      nx + 12, ny - 1), stroke=shade, width=3),
                A.item("M%.1f %.1f q-3 -1 -3 -4" % (nx - 11, ny), stroke=A.alpha(shade, 0.7), width=2),
                A.item("M%.1f %.1f q3 -1 3 -4" % (nx + 11, ny), stroke=A.alpha(shade, 0.7), width=2),
                A.ellipse(nx + 1, ny - 16, 2.5, 7, fill=A.alpha(sheen(m), 0.35))]
    # broad: a rounded tip between nostril wings
    return [A.item("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f" % (nx - 9, ny - 7, nx - 19, ny - 5, nx - 18, ny + 7,
                                                                  nx - 8, ny + 6), stroke=shade, width=3),
            A.item("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f" % (nx + 9, ny - 7, nx + 19, ny - 5, nx + 18, ny + 7,
                                                                  nx + 8, ny + 6), stroke=shade, width=3),
            A.item("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (nx - 7, ny + 6, nx, ny + 10, nx + 7, ny + 6),
                   stroke=A.alpha(shade, 0.6), width=2.5),
            A.ellipse(nx, ny - 4, 4.5, 3, fill=A.alpha(sheen(m), 0.2))]


def nose_mouth_items(m, mood="calm"):
    items = nose_items(m)
    g = _mouth(m)
    mx, my = MOUTH
    shade = A.darker(m["skin"], 0.28)
    if mood == "calm":
        items += mouth_inside_items(m) + lip_items(m, m["lips"])
        (lx, ly), (rx, ry) = g["L"], g["R"]
        # the smile lifts the corners
        items += [A.item("M%.1f %.1f q-2.5 -0.5 -3.5 -4.5" % (lx - 0.5, ly + 0.5), stroke=A.alpha(shade, 0.55), width=2.2),
                  A.item("M%.1f %.1f q2.5 -0.5 3.5 -4.5" % (rx + 0.5, ry + 0.5), stroke=A.alpha(shade, 0.55), width=2.2)]
        if m.get("dimples"):
            items += [A.item("M%.1f %.1f q-2 5 1 9" % (lx - 9, ly - 4), stroke=A.alpha(shade, 0.45), width=2.2),
                      A.item("M%.1f %.1f q2 5 -1 9" % (rx + 9, ry - 4), stroke=A.alpha(shade, 0.45), width=2.2)]
        return items
    # an open, happy smile
    w = g["w"] + 3
    d = ("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z"
         % (mx - w, my - 6, mx - 14, my - 2, mx + 14, my - 2, mx + w, my - 6,
            mx + w * 0.8, my + 22, mx - w * 0.8, my + 22, mx - w, my - 6))
    items += [A.item(d, fill="#7A2E3A", stroke=m["lips"], width=4.5),
              A.item("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (mx - w + 8, my - 3, mx - 8, my, mx + 8, my,
                                                                    mx + w - 8, my - 3), fill=A.WHITE),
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
        # wide enough to hide the lid fold and a winged liner's tip
        items.append(A.item(eye_almond(cx + side * 8, cy - 3, EYE_HALF_W + 20, EYE_HALF_H + 8, lower=1.5),
                            fill=face_fill(m)))
        items.append(A.item("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - 27, cy + 2, cx, cy - 20, cx + 27, cy + 2),
                            stroke=LASH, width=5))
        ox = cx + side * 27
        items.append(A.item("M%.1f %.1f l%d -6" % (ox, cy + 2, side * 8), stroke=LASH, width=3.5))
    return items


def happy_mouth_items(m, lips=None):
    """An open smile over the calm mouth, in the given lip colour."""
    mx, my = MOUTH
    g = _mouth(m)
    items = [A.ellipse(mx, my + 6, g["w"] + 10, 24, fill=face_fill(m))]
    mm = dict(m, lips=lips or m["lips"])
    items += nose_mouth_items(mm, mood="happy")[len(nose_items(m)):]
    return items


def head_items(m):
    """Everything of m above the shoulders."""
    items = []
    items += ears_items(m)
    items += face_items(m)
    items += cheek_items(m)
    items += brow_items(m)
    items += eye_items(m, *EYE_L, -1)
    items += eye_items(m, *EYE_R, 1)
    items += nose_mouth_items(m)
    items += hair_front_items(m)
    return items


def portrait_items(n):
    """Model n at natural size, face centred about (300, 300)."""
    m = model(n)
    return hair_back_items(m) + body_items(m) + head_items(m)


def symbols():
    out = {"ModelPortrait%d" % n: A.shape(*portrait_items(n)) for n in range(1, 5)}
    # head and shoulders cut off at y 500, for small pictures of the models elsewhere (the help screen)
    for n in range(1, 5):
        out["ModelBust%d" % n] = A.shape(*bust_items(model(n)))
    return out


def bust_items(m):
    skin, sl = m["skin"], A.darker(m["skin"], 0.3)
    top, tl = m["top"], A.darker(m["top"], 0.3)
    return hair_back_items(m) + [
        A.item("M279 408 L279 470 L321 470 L321 408 Z", fill=A.darker(skin, 0.08), stroke=sl, width=3),
        A.item("M196 500 C200 474 232 462 272 458 C286 470 314 470 328 458 C368 462 400 474 404 500 Z",
               fill=A.linear(0, 458, 0, 500, (0, m["top2"]), (1, top)), stroke=tl, width=3),
    ] + head_items(m)
