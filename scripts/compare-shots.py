#!/usr/bin/python3
"""Draws the same seeded frames with two builds of the sim and compares the shots pixel by pixel.

    scripts/compare-shots.py --before SIM --after SIM --assets DIR [--out DIR] [--tolerance N]

For a change to the renderer that must leave the pictures as they are: each sim plays one
seeded script (the main screen, the level map and a busy level with fish, bubbles and a popup
up) at the 1024 x 768 design window and at the 5:3 window of 1280 x 768, each on a fresh data
folder, and takes a shot of each screen. For every pair it prints the largest and the mean
difference of a colour channel (0-255) and the share of pixels that differ at all; it fails
when a pair differs in size or a channel by more than the tolerance. Needs Debian's
python3-pil and python3-numpy (both come with python3-matplotlib, which scripts/deps.sh
installs).
"""
import argparse
import os
import subprocess
import sys
import tempfile

import numpy
from PIL import Image

WINDOWS = ["1024x768", "1280x768"]
SEED = 7
# (shot name, commands that lead there); every step runs the same frames in both builds
SCREENS = [
    ("main", ["wait 3"]),
    ("levels", ["goto levels", "wait 1"]),
    ("play3", ["goto play 3", "wait 3"]),
    ("play0", ["goto play 0", "wait 2", "tap 525 300", "wait 0.4"]),
]


def take_shots(sim, assets, window, folder):
    """Runs the script with `sim` in a `window`; returns {screen: png path}."""
    shots = {}
    lines = []
    for name, steps in SCREENS:
        lines += steps
        shots[name] = os.path.join(folder, f"{name}-{window}.png")
        lines.append("shot " + shots[name])
    lines.append("quit")
    data = os.path.join(folder, "data-" + window)
    os.makedirs(data, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    run = subprocess.run(
        [sim, "--assets", assets, "--data-dir", data, "--seed", str(SEED), "--window", window, "--ads", "off"],
        input="\n".join(lines) + "\n", capture_output=True, text=True, env=env, timeout=300, check=False)
    answers = [line for line in run.stdout.splitlines() if line.strip()]
    if run.returncode != 0 or any('"ok":false' in a for a in answers):
        sys.exit(f"{sim} failed ({run.returncode}):\n{run.stdout}\n{run.stderr}")
    return shots


def compare(before, after):
    """(largest channel difference, mean channel difference, share of differing pixels) or None."""
    a = numpy.asarray(Image.open(before).convert("RGBA"), dtype=numpy.int16)
    b = numpy.asarray(Image.open(after).convert("RGBA"), dtype=numpy.int16)
    if a.shape != b.shape:
        return None
    diff = numpy.abs(a - b)
    return int(diff.max()), float(diff.mean()), float(numpy.any(diff > 0, axis=2).mean())


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", required=True, help="the sim of the build to compare against")
    parser.add_argument("--after", required=True, help="the sim of the changed build")
    parser.add_argument("--assets", required=True, help="the asset folder both use")
    parser.add_argument("--out", help="where to keep the shots (default: a temporary folder)")
    parser.add_argument("--tolerance", type=int, default=2, help="largest channel difference allowed")
    args = parser.parse_args()

    out = args.out or tempfile.mkdtemp(prefix="bw-shots-")
    failed = False
    for window in WINDOWS:
        folders = {}
        for side, sim in (("before", args.before), ("after", args.after)):
            folders[side] = os.path.join(out, side)
            os.makedirs(folders[side], exist_ok=True)
            folders[side] = take_shots(sim, args.assets, window, folders[side])
        for name, _ in SCREENS:
            result = compare(folders["before"][name], folders["after"][name])
            if result is None:
                print(f"{name:8} {window:9} sizes differ")
                failed = True
                continue
            largest, mean, share = result
            bad = largest > args.tolerance
            failed |= bad
            print(f"{name:8} {window:9} max {largest:3d}  mean {mean:.5f}  pixels differing {share * 100:.3f}%"
                  + ("  OVER TOLERANCE" if bad else ""))
    print(f"shots in {out}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
