"""Plays the catch-count level index 4 through the sim protocol only and wins three stars.

The bot reads the wanted fish from the target icon's picture, predicts where that fish will be
when the hook arrives and casts there, keeping clear of everything else the hook could touch
first (anything else on the hook is let go and spends the cast).
"""
import math
import re
import sys
import tempfile

from fishing import in_water, predict, sample
from simclient import Sim, check, wait_for_scene

LEVEL = 4
HOOK_HOME = (310.0, 605.0)
FLIGHT = 0.5  # the hook reaches the tapped point half a second after the cast
TAP_DELAY = 1 / 60.0  # the tap is delivered at the next frame
LEAD = FLIGHT + TAP_DELAY


def rods_idle(sim):
    return sim.cmd("node rope").get("actions") == 0 and sim.cmd("node flyingHook").get("actions") == 0


def wanted_fish(sim):
    picture = sim.cmd("node targetIcon").get("picture", "")
    match = re.match(r"fish_(\d)\.png$", picture)
    check(match is not None, "target icon shows a fish, got %r" % picture)
    return int(match.group(1))


def catch_rect(entry, seconds):
    """Catch rectangle of an object (its picture's own size around its position), predicted."""
    node = entry[0]
    x, y = predict(entry, seconds)
    w, h = node["width"], node["height"]
    return x - w / 2.0, y - h / 2.0, w, h


def hook_box(hook, at, degrees):
    """The flying hook's box at position `at`, turned clockwise by `degrees` about its anchor."""
    w, h = hook["width"] * hook["scaleX"], hook["height"] * hook["scaleY"]
    ax, ay = hook["anchorX"] * w, hook["anchorY"] * h
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    xs, ys = [], []
    for px, py in ((0.0, 0.0), (w, 0.0), (0.0, h), (w, h)):
        x, y = px - ax, py - ay
        xs.append(at[0] + x * c + y * s)
        ys.append(at[1] - x * s + y * c)
    return min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)


def aim_rotation(point):
    """The hook's rotation when it arrives at `point`: it points from its home at the point."""
    aim = -math.degrees(math.atan2(point[1] - HOOK_HOME[1], point[0] - HOOK_HOME[0]))
    turn = aim - 90.0
    while turn >= 180.0:
        turn -= 360.0
    while turn < -180.0:
        turn += 360.0
    return turn


def overlap(a, b, margin=0.0):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return not (ax + aw + margin < bx or bx + bw + margin < ax or ay + ah + margin < by or by + bh + margin < ay)


def first_touch(entry, hook, point, margin, last=90):
    """First frame after the tap at which the object meets the hook cast at `point`, or None.

    The hook flies out for 30 frames and then waits a second at the point."""
    turn = aim_rotation(point)
    for f in range(1, last + 1):
        g = min(f / 30.0, 1.0)
        at = (HOOK_HOME[0] + (point[0] - HOOK_HOME[0]) * g, HOOK_HOME[1] + (point[1] - HOOK_HOME[1]) * g)
        if overlap(hook_box(hook, at, turn * g), catch_rect(entry, TAP_DELAY + f / 60.0), margin):
            return f
    return None


def plan_cast(seen, target, hook):
    """A point where the hook meets the wanted fish before anything else, or None."""
    # where the fish will be as the hook arrives, or a little later: it may swim into the
    # waiting hook
    candidates = []
    for ahead in (0.0, 0.3, 0.6, 0.9):
        cx, cy = predict(seen[target], LEAD + ahead)
        for dx in (0.0, -30.0, 30.0):
            for dy in (0.0, -25.0, 25.0, -50.0):
                candidates.append((cx + dx, min(cy + dy, 395.0)))
    best = None
    for point in candidates:
        if not in_water(point[0], point[1], left=40.0, right=980.0, bottom=20.0, top=400.0):
            continue
        hit = first_touch(seen[target], hook, point, -4.0)
        if hit is None or (best is not None and hit >= best[0]):
            continue
        # anything else must stay clear until the frame after the wanted fish is on
        clear = True
        for name, entry in seen.items():
            if name == target:
                continue
            other = first_touch(entry, hook, point, 5.0, hit + 1)
            if other is not None and other <= hit + 1:
                clear = False
                break
        if clear:
            best = (hit, point)
    return best[1] if best else None


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data, seed=11)
        check(sim.cmd("goto play %d" % LEVEL).get("scene") == "PlayArea", "level %d opens" % LEVEL)
        check(sim.cmd("state")["targetsLeft"] == LEVEL // 2 + 5, "the level starts with its targets")
        names = ["smallFish.%d" % i for i in range(8)] + ["bigFish.%d" % i for i in range(6)] + \
                ["junk.%d" % i for i in range(4)]
        hook = sim.cmd("node flyingHook")
        casts = 0
        for _ in range(1500):
            if sim.cmd("scene")["scene"] != "PlayArea" or not sim.cmd("state")["dispatcherEnabled"]:
                break
            if not rods_idle(sim):
                sim.cmd("frames 5")
                continue
            t = wanted_fish(sim)
            seen = sample(sim, names, gap_frames=4)
            target = "smallFish.%d" % t
            if target not in seen:
                sim.cmd("frames 10")
                continue
            point = plan_cast(seen, target, hook)
            if point is None:
                sim.cmd("frames 4")
                continue
            sim.cmd("tap %.2f %.2f" % point)
            casts += 1
            sim.cmd("frames 40")
        left = sim.cmd("state")["targetsLeft"]
        wait_for_scene(sim, "LevelComplete", 50)
        check(sim.cmd("scene")["scene"] == "LevelComplete", "the level ended on level complete")
        # a hook still out when the level ended may land one more
        check(sim.cmd("state")["SCORE"] >= LEVEL // 2 + 8 - left, "SCORE counts the landed targets")
        sim.cmd("wait 4")
        stars = sim.cmd("settings").get("globleStar_%d" % LEVEL)
        check(stars == 3, "stored rating of level %d is 3, got %r (targets left %d after %d casts)"
              % (LEVEL, stars, left, casts))
        sim.close()
    print("ok")


if __name__ == "__main__":
    main()
