"""Hair dye as strands: the art of the hair-colour stage for each model.

Dye takes to hair strand by strand, so it is drawn as tapered ribbons that
run the way each style's hair runs: swept out from the parting over the
waves' fringe and down their long sides, down from the crown over the bob,
up from the hairline into the bun or the puffs, and round each curl. Every
strand keeps to the hair that shows (off the face, the ears, the earrings,
the neck and the hair ties) and to the zone's box, which the brush stage
measures and which therefore stays as it was.
"""
import math
import re

import artlib as A
import faces as F

# The box each model's hair-colour zone covers (left, top, right, bottom):
# the brush's contact is measured against it, so the strands keep inside it.
DYE_BOX = {
    "waves": (156.4, 118.3, 443.1, 499.5),
    "bob": (161.1, 109.7, 438.9, 435.5),
    "updo": (194.5, 64.45, 405.5, 251.5),
    "puffs": (124.04999999999998, 78.44999999999999, 454.04999999999995, 215.5),
}

# ---------------------------------------------------------------- geometry


def path_points(d, steps=12):
    """Points along absolute M/L/C/Q/Z path data, one list per subpath."""
    out, cur, pos = [], [], (0.0, 0.0)
    for cmd, args in re.findall(r"([MLCQZ])([^MLCQZ]*)", d):
        v = [float(t) for t in re.findall(r"-?\d*\.?\d+(?:[eE][-+]?\d+)?", args)]
        if cmd == "M":
            if cur:
                out.append(cur)
            pos = (v[0], v[1])
            cur = [pos]
        elif cmd == "L":
            for i in range(0, len(v), 2):
                pos = (v[i], v[i + 1])
                cur.append(pos)
        elif cmd == "C":
            for i in range(0, len(v), 6):
                p1, p2, p3 = (v[i], v[i + 1]), (v[i + 2], v[i + 3]), (v[i + 4], v[i + 5])
                cur += [F.bezier(pos, p1, p2, p3, k / steps) for k in range(1, steps + 1)]
                pos = p3
        elif cmd == "Q":
            for i in range(0, len(v), 4):
                c, p = (v[i], v[i + 1]), (v[i + 2], v[i + 3])
                cur += [((1 - t) ** 2 * pos[0] + 2 * (1 - t) * t * c[0] + t * t * p[0],
                         (1 - t) ** 2 * pos[1] + 2 * (1 - t) * t * c[1] + t * t * p[1])
                        for t in (k / steps for k in range(1, steps + 1))]
                pos = p
    if cur:
        out.append(cur)
    return out


def inside(p, poly):
    x, y = p
    hit = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def in_ellipse(p, cx, cy, rx, ry):
    return ((p[0] - cx) / rx) ** 2 + ((p[1] - cy) / ry) ** 2 <= 1


def resample(pts, n):
    """n points evenly along the polyline."""
    lengths = [0.0]
    for a, b in zip(pts, pts[1:]):
        lengths.append(lengths[-1] + math.dist(a, b))
    total, out, j = lengths[-1], [], 0
    for i in range(n):
        target = total * i / (n - 1)
        while j < len(pts) - 2 and lengths[j + 1] < target:
            j += 1
        t = (target - lengths[j]) / max(1e-9, lengths[j + 1] - lengths[j])
        out.append((pts[j][0] + (pts[j + 1][0] - pts[j][0]) * t, pts[j][1] + (pts[j + 1][1] - pts[j][1]) * t))
    return out


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def quad(a, c, b, n=40):
    return [((1 - t) ** 2 * a[0] + 2 * (1 - t) * t * c[0] + t * t * b[0],
             (1 - t) ** 2 * a[1] + 2 * (1 - t) * t * c[1] + t * t * b[1]) for t in (k / (n - 1) for k in range(n))]


def arc(cx, cy, r, a0, a1, n=24):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * k / (n - 1))),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * k / (n - 1)))) for k in range(n)]


def mirror(pts):
    return [(2 * F.CX - x, y) for x, y in pts]


# ---------------------------------------------------------------- where hair shows


def hair_mask(m):
    """Whether a point of the stage shows m's hair, not her skin, ears, earrings
    or hair ties: one test for the hair that frames the face, one for the
    masses of curls behind it."""
    s = m["style"]
    face = path_points(F.face_path(m))[0]
    body = path_points("M96 598 C100 550 150 522 226 510 C258 504 276 490 278 462 L279 408 L321 408 L322 462 "
                       "C324 490 342 504 374 510 C450 522 500 550 504 598 Z")[0]
    reach = F.face_half_width(m, 318) - 3
    ears = [(F.CX + side * reach, 320) for side in (-1, 1)]
    front = path_points({"waves": F._waves_front, "bob": F._bob_front, "updo": F._updo_front,
                         "puffs": F._puffs_front}[s]())[0]
    x0, y0, x1, y1 = DYE_BOX[s]
    if s == "waves":
        back = [path_points(F._waves_back())[0]]
    elif s == "bob":
        back = [path_points(F._bob_back())[0]]
    elif s == "updo":
        back = [path_points(F._updo_back())[0]]
    else:
        back = [path_points(F.smooth([(300, 138), (232, 146), (190, 190), (180, 250), (194, 232), (406, 232),
                                      (420, 250), (410, 190), (368, 146)]))[0]]
    curls = {"updo": [(300, 118, 56, 11, 0.0)], "puffs": [(190, 138, 58, 10, 0.2), (410, 138, 58, 10, 0.5)]}.get(s, [])
    ties = [(226, 160), (374, 160)] if s == "puffs" else []

    def in_curls(p):
        for cx, cy, r, n, seed in curls:
            if math.dist(p, (cx, cy)) <= r * 0.84:
                return True
            for i in range(n):
                a = 2 * math.pi * i / n + seed
                if math.dist(p, (cx + r * 0.78 * math.cos(a), cy + r * 0.78 * math.sin(a))) <= r * 0.36 - 1.5:
                    return True
        return False

    def boxed(p):
        return x0 + 1 <= p[0] <= x1 - 1 and y0 + 1 <= p[1] <= y1 - 1

    def shows(p):
        if not boxed(p) or any(in_ellipse(p, tx, ty, 19, 13) for tx, ty in ties):
            return False
        if inside(p, front):
            return True
        if inside(p, face) or inside(p, body):
            return False
        for ex, ey in ears:
            if in_ellipse(p, ex, ey, 17, 27) or math.dist(p, (ex, 350)) <= 9:
                return False
        return any(inside(p, b) for b in back)

    def curl_shows(p):
        # a mass of curls sits behind the rest of the hair: only the part of
        # it that the hair in front leaves bare takes its curls' dye
        return (boxed(p) and in_curls(p) and not inside(p, front) and not any(inside(p, b) for b in back)
                and not any(in_ellipse(p, tx, ty, 19, 13) for tx, ty in ties))

    return shows, curl_shows


# ---------------------------------------------------------------- strands


def runs_on_hair(pts, width, shows):
    """The stretches of a centre line along which a ribbon `width` wide lies on hair."""
    runs, run = [], []
    for i, p in enumerate(pts):
        a, b = pts[max(0, i - 1)], pts[min(len(pts) - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln * (width / 2 + 1), dx / ln * (width / 2 + 1)
        if shows(p) and shows((p[0] + nx, p[1] + ny)) and shows((p[0] - nx, p[1] - ny)):
            run.append(p)
        else:
            if len(run) >= 4:
                runs.append(run)
            run = []
    if len(run) >= 4:
        runs.append(run)
    return runs


def ribbon(pts, width):
    """A strand: thin at its root, fullest a third of the way along, tapering to a fine tip."""
    n = len(pts)
    left, right = [], []
    for i, p in enumerate(pts):
        t = i / (n - 1)
        w = width * (0.35 + 0.65 * math.sin(math.pi * min(1.0, t * 1.5) / 2)) * (1 - t ** 2.2) / 2 + 0.3
        a, b = pts[max(0, i - 1)], pts[min(n - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln, dx / ln
        left.append((p[0] + nx * w, p[1] + ny * w))
        right.append((p[0] - nx * w, p[1] - ny * w))
    return "M" + " L".join("%.1f %.1f" % q for q in left + right[::-1]) + " Z"


def strand_items(pts, width, colour, light, strength):
    """A dyed strand as a ribbon whose colour deepens towards the tip, with a sheen down its middle."""
    a, b = pts[0], pts[-1]
    fill = A.linear(round(a[0], 1), round(a[1], 1), round(b[0], 1), round(b[1], 1),
                    (0, A.alpha(light, strength * 0.55)), (0.35, A.alpha(colour, strength)),
                    (1, A.alpha(A.darker(colour, 0.15), strength * 0.8)))
    items = [A.item(ribbon(pts, width), fill=fill)]
    n = len(pts)
    core = pts[n // 6: n * 3 // 5]
    if len(core) >= 3 and width >= 4:
        items.append(A.item("M" + " L".join("%.1f %.1f" % q for q in core), stroke=A.alpha(A.lighter(light, 0.55), 0.5),
                            width=round(max(1.0, width * 0.18), 2), cap="round"))
    return items


class Dye:
    """Collects a model's strands, each kept to where her hair shows."""

    def __init__(self, m, light, deep):
        self.hair, self.curl = hair_mask(m)
        self.light, self.deep = light, deep
        self.tones = [light, A.lighter(deep, 0.25), deep]
        self.items = []
        self.count = 0

    def strand(self, pts, width, strength=0.5, dense=3.0, shows=None):
        step = max(4, int(sum(math.dist(a, b) for a, b in zip(pts, pts[1:])) / dense))
        pts = resample(pts, step)
        colour = self.tones[self.count % len(self.tones)]
        self.count += 1
        for run in runs_on_hair(pts, width, shows or self.hair):
            self.items += strand_items(run, width, colour, self.light, strength)

    def curls(self, cx, cy, r, n, seed):
        """Dye round each curl of a mass of curls, and a few curls in its middle."""
        for i in range(n):
            a = 2 * math.pi * i / n + seed
            bx, by = cx + r * 0.78 * math.cos(a), cy + r * 0.78 * math.sin(a)
            deg = math.degrees(a)
            self.strand(arc(bx, by, r * 0.2, deg - 80, deg + 150), 4.2, 0.6, shows=self.curl)
        for k in range(5):
            a = 2 * math.pi * k / 5 + seed + 0.6
            rr = r * (0.28 + 0.12 * (k % 3))
            x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
            self.strand(arc(x, y, r * 0.13, math.degrees(a) - 200, math.degrees(a) + 40), 3.6, 0.55, shows=self.curl)


# ---------------------------------------------------------------- the styles


def _between(outer, inner, fractions, t0s, t1s, n=60):
    """Strands that run between two edges of a lock of hair meeting at its tip."""
    o, i = resample(outer, n), resample(inner, n)
    out = []
    for f, t0, t1 in zip(fractions, t0s, t1s):
        line = [lerp(o[k], i[k], f) for k in range(n)]
        out.append(line[int(t0 * (n - 1)): int(t1 * (n - 1)) + 1])
    return out


def _segments(points, idx, steps=16):
    """Points of the closed smooth path through `points` over segments idx (each i -> i+1), in that order."""
    sp = F.smooth_points(points, steps)
    out = []
    for i in idx:
        out += sp[i * steps:(i + 1) * steps]
    return out


def _outline_x(poly, y, side):
    """Where the outline `poly` crosses height y, furthest to the given side."""
    xs = []
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 - y) * (y1 - y) <= 0 and y0 != y1:
            xs.append(x0 + (x1 - x0) * (y - y0) / (y1 - y0))
    return (min(xs) if side < 0 else max(xs)) if xs else None


def _down_the_side(back, ys, offsets, side, fan=0.0):
    """Strands down the hair at one side of the face, each a steady distance
    inside the outline, so they follow its waves; below the jaw they fan out."""
    out = []
    for d in offsets:
        line = []
        for y in ys:
            x = _outline_x(back, y, side)
            if x is None:
                continue
            spread = d * (1 + fan * max(0.0, (y - 400) / 100))
            line.append((x - side * spread, y))
        out.append(line)
    return out


def waves(dye):
    pts = F.WAVES_FRONT
    # the swept fringe: from the parting out to its two tips
    outer_l, inner_l = _segments(pts, [16, 0, 1, 2, 3]), _segments(pts, [4, 5, 6, 7, 8])[::-1]
    outer_r, inner_r = _segments(pts, [12, 13, 14, 15])[::-1], _segments(pts, [9, 10, 11])
    for line, w in zip(_between(outer_l, inner_l, (0.14, 0.32, 0.5, 0.68, 0.85), (0.04, 0.1, 0.02, 0.12, 0.06),
                                (0.93, 0.84, 0.95, 0.86, 0.9)), (6.5, 8, 7, 8.5, 6)):
        dye.strand(line, w)
    for line, w in zip(_between(outer_r, inner_r, (0.16, 0.38, 0.6, 0.82), (0.05, 0.12, 0.03, 0.1),
                                (0.9, 0.95, 0.85, 0.92)), (6.5, 8, 7.5, 6)):
        dye.strand(line, w)
    # the long sides, following the waves down past the shoulders
    back = path_points(F._waves_back())[0]
    ys = [150 + 4 * k for k in range(90)]
    for side in (-1, 1):
        for line, w in zip(_down_the_side(back, ys, (7, 16, 26, 36), side, fan=1.2), (6, 7.5, 7, 6)):
            dye.strand(line, w)


def bob(dye):
    # down from the crown over the fringe to its cut
    # unevenly spaced, some bolder than others, so they read as locks, not stripes
    jitter = (0.01, -0.02, 0.03, -0.01, 0.0, 0.025, -0.03, 0.015, -0.01, 0.02, -0.015)
    for k in range(11):
        s = (k + 0.5) / 11 + jitter[k]
        x = 192 + (404 - 192) * s
        top = (300 + (x - 300) * 0.3, 118 + abs(x - 300) * 0.06)
        end = (x + (x - 300) * 0.08, 232)
        bulge = (x + (x - 300) * 0.45, 150 + abs(x - 300) * 0.2)
        dye.strand(quad(top, bulge, end), (7, 5, 8.5, 6, 4.5)[k % 5], (0.5, 0.38, 0.6, 0.45)[k % 4])
    # the sides, down to where the bob turns under
    back = path_points(F._bob_back())[0]
    ys = [150 + 4 * k for k in range(75)]
    for side in (-1, 1):
        for line, w in zip(_down_the_side(back, ys, (6, 14, 23), side, fan=0.8), (6, 7.5, 6.5)):
            dye.strand(line, w)


def _up_to(dye, hairline, ends, widths, lift=22):
    """Strands from the hairline up and back to where the hair is gathered."""
    edge = resample(hairline, 60)
    for (s, end), w in zip(ends, widths):
        start = edge[int(s * 59)]
        mid = lerp(start, end, 0.5)
        dx, dy = mid[0] - 300, mid[1] - 270
        ln = math.hypot(dx, dy) or 1.0
        dye.strand(quad((start[0], start[1] - 2), (mid[0] + dx / ln * lift, mid[1] + dy / ln * lift), end), w)


def updo(dye):
    hairline = [(196, 246), (200, 232), (226, 200), (262, 186), (300, 192), (338, 186), (374, 200), (400, 232),
                (404, 246)]
    ends = [(s, (300 + (s - 0.5) * 90, 150)) for s in (0.04, 0.15, 0.27, 0.39, 0.5, 0.61, 0.73, 0.85, 0.96)]
    _up_to(dye, hairline, ends, (6, 7.5, 8, 7, 8, 7, 8, 7.5, 6))
    dye.curls(300, 118, 56, 11, 0.0)


def puffs(dye):
    hairline = [(194, 244), (198, 234), (222, 206), (260, 190), (300, 196), (340, 190), (378, 206), (402, 234),
                (406, 244)]
    ends = [(s, (226 + (s - 0.25) * 30, 168)) for s in (0.03, 0.13, 0.24, 0.35, 0.46)]
    ends += [(s, (374 + (s - 0.75) * 30, 168)) for s in (0.54, 0.65, 0.76, 0.87, 0.97)]
    _up_to(dye, hairline, ends, (6, 7.5, 8, 7.5, 6.5, 6.5, 7.5, 8, 7.5, 6), lift=14)
    # over the crown, combed out from the parting to each tie
    for side, rows in ((-1, ((151, 6.5, 7), (166, 8, 3), (183, 6, 9))), (1, ((148, 7, 4), (162, 6, 8), (179, 8, 5)))):
        for y0, w, rise in rows:
            start, end = (300 + side * 3, y0), (300 + side * 68, 164 + (y0 - 166) * 0.3)
            dye.strand(quad(start, (300 + side * 30, y0 - rise), end), w)
    dye.curls(190, 138, 58, 10, 0.2)
    dye.curls(410, 138, 58, 10, 0.5)


STYLES = {"waves": waves, "bob": bob, "updo": updo, "puffs": puffs}


def dye_items(n, light, deep):
    """The dyed strands of model n in the two dye colours, over an unseen box
    the size of the zone that the brush stage measures."""
    m = F.model(n)
    dye = Dye(m, light, deep)
    STYLES[m["style"]](dye)
    x0, y0, x1, y1 = DYE_BOX[m["style"]]
    return [A.rect(x0, y0, x1 - x0, y1 - y0, fill=A.alpha(A.WHITE, 0))] + dye.items
