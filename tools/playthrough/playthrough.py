#!/usr/bin/env python3
"""Writes the harness script of a whole makeover of one model, and runs it.

The same moves a player makes: title, model, the tap chain, the five brush
stages painted by a drag, stickers placed, grown and turned, the finish
stage, the save and back to the title. With --shots the script also takes a
screenshot at the start, middle and end of every stage, for looking at the
art, and on the brush stages it paints the way a player does, keeping the
brush moving over the least painted zone until the stage is done (this needs
the harness's answers, so it runs the harness interactively); without it the
output is a plain record of what the game did, which a change that should
alter nothing must leave byte for byte the same.

  playthrough.py script MODEL [--shots]          print the script
  playthrough.py run BINARY MODEL OUT [--shots]  run it; output to OUT/model-N.txt
  playthrough.py readme BINARY                   the README's pictures, from a --shots
                                                 run of the first model, into docs/screenshots
"""
import os
import shutil
import subprocess
import sys
import tempfile

CLIP = "@screen.mcCheese"
PAINT = "#paint"  # a comment to the harness; run() paints the stage there
SEVENTEEN = {2, 4}  # models whose chain has bal17

# Stickers placed on the sticker stage: (palette item, x, y, tools then
# tapped on it: 0 grow, 1 shrink, 2 turn, 3 turn back). The plain record
# places six as they come; the screenshots dress the portrait as a player
# who keeps the picture does, each sticker grown or turned, all in the frame.
PLAIN = [(1, 300, 200, []), (3, 520, 180, []), (5, 260, 420, []), (7, 560, 430, []), (9, 400, 120, []),
         (11, 420, 480, [])]
KEEPSAKE = [(13, 300, 110, [0] * 8), (4, 186, 196, [0] * 6 + [3]), (11, 430, 206, [0] * 6 + [2, 2]),
            (3, 152, 450, [0] * 6 + [2]), (17, 456, 104, [0] * 6), (2, 366, 392, [2])]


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
        if shots:
            add(f"{PAINT} {model} {stage}")
        else:
            add(f"state {CLIP}.bar")
            add(f"tap {CLIP}.hit1")
            add("ticks 40")
            add(f"state {CLIP}.bar", "move 760 590")
        add(f"until {CLIP} frame {stage + 1} 30000")
        shot(f"stage{stage}-after")
    add(f"state {CLIP}", f"tree {CLIP}")
    shot("stage8")
    add(f"tap {CLIP}.Next_btn", f"state {CLIP}")
    shot("stage9-start")
    for item, x, y, tools in KEEPSAKE if shots else PLAIN:
        add(f"state {CLIP}.b_mc{item}")
        add(f"tap {CLIP}.b_mc{item}", "press", f"move {x} {y}", "release", "ticks 1")
        for tool in tools:
            add(f"tap {CLIP}.tBtns{tool}", "ticks 1")
    shot("stage9-middle")
    add(f"tree {CLIP}", f"tap {CLIP}.Next_btn", f"state {CLIP}", "ticks 30")
    shot("stage10")
    if shots:
        add(f"dialog accept model{model}-picture.png")
    add("tap @screen.save_btnCapcter", "ticks 2", "tree @screen")
    shot("saved")
    add("state @screen", "ticks 30")
    return "\n".join(out) + "\n"


class Harness:
    """The harness driven through a pipe: each command is followed by a print
    whose echo marks the end of its answer."""

    def __init__(self, binary, outdir):
        self.proc = subprocess.Popen([binary, "--headless", "--script", "-", "--out", outdir], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = []
        self.n = 0

    def send(self, *commands):
        self.n += 1
        mark = "sync %d" % self.n
        self.proc.stdin.write("".join(c + "\n" for c in commands) + "print " + mark + "\n")
        self.proc.stdin.flush()
        answer = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the harness stopped: " + "".join(answer[-3:]))
            if line.split(" ", 2)[1:] == ["print", mark + "\n"]:
                return answer
            answer.append(line)
            self.lines.append(line)

    def state(self, path):
        line = self.send("state " + path)[-1]
        return dict(f.split("=", 1) for f in line.split()[3:] if "=" in f)

    def close(self):
        self.proc.stdin.close()
        rest = self.proc.stdout.read()
        self.lines.append(rest)
        return self.proc.wait()


def paint(h, model, stage):
    """Brushes back and forth over the shown zone that is least painted, as
    a player does, until the stage takes the brush away; shots on the way."""
    brush = f"{CLIP}.mcBrush_Move{stage - 2}"
    moves, middle = 0, False
    while h.state(brush).get("visible") == "1" and moves < 3000:
        zones = [h.state(f"{CLIP}.hit{k}") for k in (1, 2, 3)]
        zones = [z for z in zones if z.get("visible") == "1"]
        if not zones:
            break
        z = min(zones, key=lambda z: int(z["frame"]))
        left, top, right, bottom = (float(v) for v in z["bounds"].split(","))
        batch = []
        for i in range(12):
            # a zigzag across the zone, a row lower each pass
            row = (moves // 12) % max(1, int((bottom - top - 8) // 10))
            t = i / 11 if (moves // 12) % 2 == 0 else 1 - i / 11
            batch += ["move %.0f %.0f" % (left + 4 + t * (right - left - 12), top + 14 + 10 * row), "ticks 1"]
        h.send(*batch)
        moves += 12
        if not middle and moves >= 72:
            h.send(f"screenshot model{model}-stage{stage}-middle.png")
            middle = True
    h.send(f"screenshot model{model}-stage{stage}-end.png")


def run_interactive(binary, model, outdir):
    h = Harness(binary, outdir)
    for line in script(model, True).splitlines():
        if line.startswith(PAINT):
            _, m, stage = line.split()
            paint(h, int(m), int(stage))
        else:
            h.send(line)
    rc = h.close()
    with open(os.path.join(outdir, f"model-{model}.txt"), "w") as f:
        f.write("".join(h.lines))
    return rc


# The screenshots of a --shots run the README shows, and their names there.
README_SHOTS = {"model1-title.png": "title.png", "model1-gameplay.png": "models.png",
                "model1-stage4-middle.png": "brush.png", "model1-picture.png": "stickers.png"}


def readme_shots(binary):
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "screenshots")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        status = run_interactive(binary, 1, tmp)
        if status != 0:
            return status
        for shot, name in README_SHOTS.items():
            shutil.copyfile(os.path.join(tmp, shot), os.path.join(out, name))
    print("playthrough: " + ", ".join(f"docs/screenshots/{n}" for n in README_SHOTS.values()))
    return 0


BUILD_IT = "cmake --preset release && cmake --build --preset release --target makeover_bin"


def main(argv):
    shots = "--shots" in argv
    argv = [a for a in argv if a != "--shots"]
    if len(argv) >= 2 and argv[0] in ("run", "readme") and not os.access(argv[1], os.X_OK):
        sys.stderr.write(f"playthrough: {argv[1]} is not a built game; build it: {BUILD_IT}\n")
        return 2
    if len(argv) >= 2 and argv[0] == "script":
        sys.stdout.write(script(int(argv[1]), shots))
        return 0
    if len(argv) == 2 and argv[0] == "readme":
        return readme_shots(argv[1])
    if len(argv) >= 4 and argv[0] == "run":
        binary, model, outdir = argv[1], int(argv[2]), argv[3]
        os.makedirs(outdir, exist_ok=True)
        if shots:
            return run_interactive(binary, model, outdir)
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
