"""Plays the game as a monkey through the harness: from every screen and every
stage of every model, reached the way the playthrough reaches it, the
harness's `monkey SEED EVENTS` taps, drags, releases without a press and
points off the stage, checking after every event and every tick what must
hold whatever the player does. A failure names its seed; the same seed and
events give the same run again.

  monkey.py BINARY [--events N] [--seed S] [--models 1,2,3,4] [--keep DIR]

--events is the total over all runs (default 1000000), shared out evenly;
--seed the first seed (default 1), each run taking the next. --keep writes
each run's script there, so a failing one can be run on its own with
`makeover --headless --script FILE`. Exit status 1 when any run failed.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "playthrough"))
import playthrough  # noqa: E402


def starts(model):
    """The playthrough of `model`, cut after each line that reaches a new
    screen or stage, and after the save: one prefix for each place to start from."""
    lines = playthrough.script(model, False).splitlines()
    cuts = []
    for i, line in enumerate(lines):
        if line.startswith("until") or line.startswith("tap @screen.save_btnCapcter"):
            cuts.append(lines[: i + 1])
    return cuts


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--events", type=int, default=1000000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--models", default="1,2,3,4")
    ap.add_argument("--keep")
    args = ap.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.stderr.write("monkey: %s is not a built game; build it: cmake --preset release && "
                         "cmake --build --preset release --target makeover_bin\n" % args.binary)
        return 2

    runs = [(m, prefix) for m in (int(x) for x in args.models.split(",")) for prefix in starts(m)]
    each = max(1, args.events // len(runs))
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        keep = args.keep or tmp
        os.makedirs(keep, exist_ok=True)
        for n, (model, prefix) in enumerate(runs):
            seed = args.seed + n
            script = "\n".join(prefix + ["monkey %d %d" % (seed, each)]) + "\n"
            path = os.path.join(keep, "monkey-%d.txt" % seed)
            with open(path, "w") as f:
                f.write(script)
            out = os.path.join(tmp, "out-%d" % seed)
            r = subprocess.run([args.binary, "--headless", "--script", path, "--out", out],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace")
            summary = [l for l in r.stdout.splitlines() if " monkey " in l]
            where = "model %d after %r" % (model, prefix[-1])
            if r.returncode != 0:
                failed += 1
                print("FAILED seed %d (%s), status %d:" % (seed, where, r.returncode))
                print("  " + "\n  ".join((r.stderr.strip() or "(no message)").splitlines()[-12:]))
                if args.keep:
                    print("  again: %s --headless --script %s" % (args.binary, path))
            else:
                print("ok %s (%s)" % (summary[-1].split(" monkey ", 1)[1] if summary else "?", where))
            sys.stdout.flush()
    print("%d of %d runs failed" % (failed, len(runs)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
