"""The sim in a 5:3 window (--window 1280x768): taps and node boxes are in window points, the
design stays 1024 x 768 stretched by exact fit, and shots come out at the window's size."""
import os
import struct
import subprocess
import sys
import tempfile

from fishing import centre
from simclient import Sim, check

WIDE = (1280, 768)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is a PNG" % path)
    return struct.unpack(">II", head[16:24])


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data, extra=["--window", "%dx%d" % WIDE])
        check(sim.cmd("goto levels").get("scene") == "LevelScene", "level selection opens")
        # level 1 stands at design (60.64, 253.57), drawn 0.8 of its 90 x 90 picture across:
        # in a window 1.25 times as wide as the design its box is 90 x 90 window points
        box = sim.cmd("node levelButtons.0")["box"]
        for got, want in zip(box, [(60.64 - 36) * 1.25, 253.57 - 45, 90, 90]):
            check(abs(got - want) < 0.01, "level 1's box in window points: %r" % box)
        x, y = centre(sim.cmd("node levelButtons.0"))
        check(abs(x - 60.64 * 1.25) < 0.01, "the box's centre is in window points: %r" % x)
        sim.cmd("tap %.2f %.2f" % (x, y))
        sim.cmd("wait 1.05")
        state = sim.cmd("state")
        check(state["screen"] == "LoadingScreen" and state["whichLevel"] == 0,
              "a tap on level 1's window box opens it: %r" % {k: state[k] for k in ("screen", "whichLevel")})
        location = state["location"]
        check(abs(location[0] - 60.64) < 0.01 and abs(location[1] - 253.57) < 0.01,
              "the touch reaches the layer in design points: %r" % location)

        # round buttons are round on the 5:3 screen: boxes as wide as tall, within 5 %
        def round_boxes(names):
            for name in names:
                x, y, w, h = sim.cmd("node " + name)["box"]
                check(abs(w / h - 1) <= 0.05, "%s is %.1f x %.1f window points" % (name, w, h))
        sim.cmd("goto levels")
        round_boxes(["backButton", "levelButtons.0", "levelButtons.9", "previousArrow", "nextArrow"])
        sim.cmd("goto play 0")
        round_boxes(["backButton", "hudButtons.8", "hudButtons.0", "lockButtons.1", "videoButton"])
        sim.cmd("goto main")
        sim.cmd("wait 0.2")
        round_boxes(["musicSwitch", "playButton", "rateUsButton", "closeButton"])
        sim.cmd("goto complete 0")
        sim.cmd("wait 4")  # the buttons have popped in
        round_boxes(["buttons.0", "buttons.1", "buttons.2"])

        shot = os.path.join(data, "wide.png")
        check(sim.cmd("shot " + shot).get("ok") is True, "shot in the wide window")
        check(png_size(shot) == WIDE, "the shot has the window's size: %r" % (png_size(shot),))
        check(sim.close() == 0, "quit exits 0")

        # the default window keeps window points equal to design points
        sim = Sim(sim_path, assets, data_dir=data)
        sim.cmd("goto levels")
        box = sim.cmd("node levelButtons.0")["box"]
        check(abs(box[0] - (60.64 - 36)) < 0.01 and abs(box[2] - 72) < 0.01, "design-sized box: %r" % box)
        shot = os.path.join(data, "default.png")
        sim.cmd("shot " + shot)
        check(png_size(shot) == (1024, 768), "the default shot is 1024 x 768")
        check(sim.close() == 0, "quit exits 0")

    for bad in ["1280", "1280x", "x768", "0x768", "1280x-1", "12.5x768", "99999x768", "1280x768x2", "wide",
                "8193x768", "1280x8193", "16384x16384"]:
        result = subprocess.run([sim_path, "--assets", assets, "--window", bad], input="quit\n",
                                capture_output=True, text=True, timeout=30)
        check(result.returncode == 2 and "--window" in result.stderr,
              "--window %r is refused: %d %r" % (bad, result.returncode, result.stderr))
    print("ok")


if __name__ == "__main__":
    main()
