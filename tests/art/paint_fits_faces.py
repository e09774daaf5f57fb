#!/usr/bin/env python3
"""Make-up painted in a makeover clip must be drawn for the face it lies on.

Each model has her own lips and lashes (tools/art/faces.py), so a lipstick or
liner drawn for one model sits wrongly on another. This walks every
makeover clip of the library, with all it places except the model's own
portrait, and fails when it finds another model's lips or lashes, or no
lipstick on the model's own lips.

    paint_fits_faces.py [ASSETS_DIR]
"""
import glob
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "art"))
import faces as F  # noqa: E402

# The models' own pictures carry their natural lips; what is painted lies elsewhere.
NOT_PAINT = ("ModelPortrait", "ModelBust")


def load(assets):
    symbols = {}
    for path in sorted(glob.glob(os.path.join(assets, "*.json"))):
        with open(path) as f:
            symbols.update(json.load(f).get("symbols", {}))
    return symbols


def paths_under(symbols, name, seen=None):
    """Every path drawn by symbol `name` and what it places, model portraits left out."""
    seen = set() if seen is None else seen
    if name in seen or name not in symbols or name.startswith(NOT_PAINT):
        return set()
    seen.add(name)
    sym = symbols[name]
    out = set()

    def items(its):
        for it in its or []:
            if "d" in it:
                out.add(it["d"])

    if sym.get("kind") == "shape":
        items(sym.get("items"))
    elif sym.get("kind") == "button":
        for look in ("up", "over", "down", "hit"):
            if isinstance(sym.get(look), dict):
                items(sym[look].get("items"))
                for k in sym[look].get("keys", []):
                    items(k.get("items"))
    for layer in sym.get("layers", []):
        for k in layer.get("keys", []):
            items(k.get("items"))
            if "symbol" in k:
                out |= paths_under(symbols, k["symbol"], seen)
    return out


def signature(n):
    """The lip and lash paths that belong to model n alone."""
    m = F.model(n)
    mine = set(F.lip_paths(m))
    for side, (cx, cy) in ((-1, F.EYE_L), (1, F.EYE_R)):
        mine |= {it["d"] for it in F.lash_items(cx, cy, side, m) if "d" in it}
    return mine


def main(argv):
    assets = argv[1] if len(argv) > 1 else os.path.join(HERE, "..", "..", "assets")
    symbols = load(assets)
    sigs = {n: signature(n) for n in range(1, 5)}
    shared = set.intersection(*sigs.values())
    faults = []
    for n in range(1, 5):
        clip = "Makeover%d" % n
        if clip not in symbols:
            faults.append("%s: no such clip" % clip)
            continue
        drawn = paths_under(symbols, clip)
        upper, lower = F.lip_paths(F.model(n))
        if upper not in drawn or lower not in drawn:
            faults.append("%s: no lipstick drawn on model %d's own lips (faces.lip_items(model(%d), ...))" % (clip, n, n))
        for k in range(1, 5):
            if k == n:
                continue
            strays = (sigs[k] - sigs[n] - shared) & drawn
            if strays:
                faults.append("%s paints %d path(s) made for model %d's face, e.g. %s" % (
                    clip, len(strays), k, sorted(strays)[0][:60]))
    for f in faults:
        print("paint_fits_faces: " + f, file=sys.stderr)
    if not faults:
        print("paint_fits_faces: all four makeovers paint their own model's lips and lashes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
