"""Plays the net level index 15 through the sim protocol only and wins three stars.

The thrown net flies from the boat to the tapped point in 0.75 s and sweeps up what it passes
over once it is 0.3 of its width; the opened net at the point scoops up junk. The bot predicts
every object along that flight for a grid of points and throws where small fish are many and
big fish and junk are none.
"""
import sys
import tempfile

from fishing import predict, sample
from simclient import Sim, check, wait_for_scene

LEVEL = 15
FLIGHT = 0.75
SHRINK = 0.1
UNIT_X = 0.8  # unit scale across: Scale_XY
TAP_DELAY = 1 / 60.0


def centre_box(cx, cy, w, h):
    return cx - w / 2.0, cy - h / 2.0, w, h


def overlap(a, b, margin):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return not (ax + aw + margin < bx or bx + bw + margin < ax or ay + ah + margin < by or by + bh + margin < ay)


def object_box(entry, seconds):
    node = entry[0]
    x, y = predict(entry, seconds)
    _, _, w, h = node["box"]
    return centre_box(x, y, w, h)


TIMES = [k / 20.0 for k in range(int((FLIGHT + SHRINK) * 20) + 1)]


def net_boxes(start, point, size, from_zero):
    """(step, box) of the thrown net while it sweeps, at the times of TIMES after the tap."""
    w, h = size
    out = []
    for k, t in enumerate(TIMES):
        if t <= FLIGHT:
            f = t / FLIGHT
            sx, sy = (UNIT_X * f if from_zero else UNIT_X), f
            cx, cy = start[0] + (point[0] - start[0]) * f, start[1] + (point[1] - start[1]) * f
        else:
            g = max(0.0, 1.0 - (t - FLIGHT) / SHRINK)
            sx, sy = UNIT_X * g, g
            cx, cy = point
        if sx >= 0.3:
            out.append((k, centre_box(cx, cy, w * sx, h * sy)))
    return out


def predicted_boxes(seen):
    """Each object's box at every time of TIMES, by kind."""
    return [(name.split(".")[0], [object_box(entry, TAP_DELAY + t) for t in TIMES]) for name, entry in seen.items()]


def judge(objects, start, point, net_size, open_size, from_zero):
    """Expected score change of a throw at `point`; a possible penalty counts heavily."""
    boxes = net_boxes(start, point, net_size, from_zero)
    ow, oh = open_size
    opened = centre_box(point[0], point[1], ow * UNIT_X, oh)
    gain = 0
    for kind, where in objects:
        if kind == "junk":
            if any(overlap(where[k], opened, 30.0) for k, _ in boxes):
                gain -= 100
        elif kind == "bigFish":
            if any(overlap(where[k], b, 25.0) for k, b in boxes):
                gain -= 100
        elif any(overlap(where[k], b, -8.0) for k, b in boxes):
            gain += 10
    return gain


def close_popup(sim):
    """The net's first-time explanation opens over the level; its OK button closes it."""
    for _ in range(5):
        if not sim.cmd("scene")["paused"]:
            return
        ok = sim.cmd("node okButton")
        check("box" in ok, "the paused level shows an OK button")
        x, y, w, h = ok["box"]
        sim.cmd("tap %.2f %.2f" % (x + w / 2.0, y + h / 2.0))
        sim.cmd("frames 2")
    check(not sim.cmd("scene")["paused"], "the popup closes")


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data, seed=5)
        check(sim.cmd("goto play %d" % LEVEL).get("scene") == "PlayArea", "level %d opens" % LEVEL)
        close_popup(sim)
        names = ["smallFish.%d" % i for i in range(8)] + ["bigFish.%d" % i for i in range(6)] + \
                ["junk.%d" % i for i in range(4)]
        boat = sim.cmd("node boat")
        start = (boat["x"], boat["y"])
        net = sim.cmd("node thrownNet")
        net_size = (net["width"], net["height"])
        opened = sim.cmd("node openNet")
        open_size = (opened["width"], opened["height"])
        from_zero = net["scaleX"] == 0
        points = [(x, y) for x in range(60, 980, 30) for y in range(40, 400, 30)]
        throws = 0
        for _ in range(3000):
            if sim.cmd("scene")["scene"] != "PlayArea" or not sim.cmd("state")["dispatcherEnabled"]:
                break
            if sim.cmd("node openNet")["actions"] != 0:
                sim.cmd("frames 3")
                continue
            objects = predicted_boxes(sample(sim, names, gap_frames=3))
            best = max(((judge(objects, start, p, net_size, open_size, from_zero), p) for p in points),
                       key=lambda gp: gp[0])
            if best[0] <= 0:
                sim.cmd("frames 4")
                continue
            sim.cmd("tap %.2f %.2f" % best[1])
            throws += 1
            from_zero = True  # every throw after the first starts from a closed net
            sim.cmd("frames 2")
        score = sim.cmd("state").get("score")
        wait_for_scene(sim, "LevelComplete", 50)
        check(sim.cmd("scene")["scene"] == "LevelComplete", "the level ended on level complete")
        sim.cmd("wait 4")
        stars = sim.cmd("settings").get("globleStar_%d" % LEVEL)
        check(stars == 3, "stored rating of level %d is 3, got %r (score %r after %d throws)"
              % (LEVEL, stars, score, throws))
        sim.close()
    print("ok")


if __name__ == "__main__":
    main()
