#!/usr/bin/env python3
"""Writes the harness script of a whole makeover of one model, and runs it.

The same moves a player makes: title, model, the tap chain, the five brush
stages painted by a drag, stickers placed, grown and turned, the finish
stage, the save and back to the title. With --shots the script also takes a
screenshot at the start, middle and end of every stage, for looking at the
art; without it the output is a plain record of what the game did, which a
change that should alter nothing must leave byte for byte the same.

  playthrough.py script MODEL [--shots]          print the script
  playthrough.py run BINARY MODEL OUT [--shots]  run it; output to OUT/model-N.txt
"""
import os
import subprocess
import sys

CLIP = "@screen.mcCheese"
SEVENTEEN = {2, 4}  # models whose chain has bal17


def script(model, shots):
    out = []

    def add(*lines):
        out.extend(lines)

    def shot(name):
        if shots:
            add(f"screenshot model{model}-{name}.png")

    add("until-screen SplashScreen", "tree", "state songs_btn")
    shot("title")
    add("tap @screen.playBtn", "until-screen GamePlay", "tree @screen")
    shot("gameplay")
    add(f"tap @screen.Panle_mc{model}", f"until-screen Player_Mask_{model}", "tree @screen")
    shot("stage1-start")
    add(f"tap {CLIP}.bal1")
    for n in range(2, 16):
        add("wait 1000", f"tap {CLIP}.bal{n}")
        if n == 8:
            shot("stage1-middle")
    add("wait 1000", f"tap {CLIP}.bal16")
    if model in SEVENTEEN:
        add("wait 1000", f"tap {CLIP}.bal17")
    shot("stage1-end")
    add(f"until {CLIP} frame 2 3000", f"state {CLIP}")
    shot("stage2")
    add(f"tap {CLIP}.Next_btn", f"state {CLIP}")
    for stage in range(3, 8):
        add(f"tree {CLIP}")
        shot(f"stage{stage}-start")
        add(f"tap {CLIP}.pan_brust{stage - 2}", f"state {CLIP}.hit1")
        # A drag over the zones, the way a finger brushes: back and forth.
        add(f"state {CLIP}.bar")
        add(f"tap {CLIP}.hit1")
        add("ticks 40")
        shot(f"stage{stage}-middle")
        add(f"state {CLIP}.bar", "move 760 590")
        add(f"until {CLIP} frame {stage + 1} 30000")
        shot(f"stage{stage}-end")
    add(f"state {CLIP}", f"tree {CLIP}")
    shot("stage8")
    add(f"tap {CLIP}.Next_btn", f"state {CLIP}")
    shot("stage9-start")
    for i, (item, x, y) in enumerate([(1, 300, 200), (3, 520, 180), (5, 260, 420), (7, 560, 430), (9, 400, 120), (11, 420, 480)]):
        add(f"state {CLIP}.b_mc{item}")
        add(f"tap {CLIP}.b_mc{item}", "press", f"move {x} {y}", "release", "ticks 1")
    shot("stage9-middle")
    add(f"tree {CLIP}", f"tap {CLIP}.Next_btn", f"state {CLIP}", "ticks 30")
    shot("stage10")
    add("tap @screen.save_btnCapcter", "ticks 2", "tree @screen")
    shot("saved")
    add("state @screen", "ticks 30")
    return "\n".join(out) + "\n"


def main(argv):
    shots = "--shots" in argv
    argv = [a for a in argv if a != "--shots"]
    if len(argv) >= 2 and argv[0] == "script":
        sys.stdout.write(script(int(argv[1]), shots))
        return 0
    if len(argv) >= 4 and argv[0] == "run":
        binary, model, outdir = argv[1], int(argv[2]), argv[3]
        os.makedirs(outdir, exist_ok=True)
        res = subprocess.run([binary, "--headless", "--script", "-", "--out", outdir],
                             input=script(model, shots), text=True, capture_output=True)
        with open(os.path.join(outdir, f"model-{model}.txt"), "w") as f:
            f.write(res.stdout)
        if res.returncode != 0:
            sys.stderr.write(res.stderr)
        return res.returncode
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
