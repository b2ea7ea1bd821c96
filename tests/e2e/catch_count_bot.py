"""Plays the catch-count level index 4 through the sim protocol only and wins three stars.

The bot reads the wanted fish from the target icon's picture, predicts where that fish will be
when the hook arrives and casts there, keeping clear of everything else the hook could touch
first (anything else on the hook is let go and spends the cast).
"""
import re
import sys
import tempfile

from fishing import in_water, predict, sample
from simclient import Sim, check

LEVEL = 4
HOOK_HOME = (310.0, 605.0)
FLIGHT = 0.5  # the hook reaches the tapped point half a second after the cast
LEAD = FLIGHT + 1 / 60.0  # the tap is delivered at the next frame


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


def hook_box(hook, at):
    """The flying hook's box when its position is `at` (unrotated, as at rest)."""
    _, _, w, h = hook["box"]
    ax, ay = hook["anchorX"], hook["anchorY"]
    return at[0] - ax * w, at[1] - ay * h, w, h


def overlap(a, b, margin=0.0):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return not (ax + aw + margin < bx or bx + bw + margin < ax or ay + ah + margin < by or by + bh + margin < ay)


def path_clear(others, hook, target, margin=20.0):
    """No other object meets the hook on its way out, nor where it arrives."""
    for entry in others.values():
        for k in range(0, 13):
            f = k / 12.0
            at = (HOOK_HOME[0] + (target[0] - HOOK_HOME[0]) * f, HOOK_HOME[1] + (target[1] - HOOK_HOME[1]) * f)
            if overlap(hook_box(hook, at), catch_rect(entry, LEAD * f), margin):
                return False
    return True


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
            x, y = predict(seen[target], LEAD)
            y = min(y, 395.0)
            others = {n: e for n, e in seen.items() if n != target}
            if not in_water(x, y, left=40.0, right=980.0, bottom=20.0, top=400.0) or \
                    not path_clear(others, hook, (x, y)):
                sim.cmd("frames 6")
                continue
            sim.cmd("tap %.2f %.2f" % (x, y))
            casts += 1
            sim.cmd("frames 40")
        left = sim.cmd("state")["targetsLeft"]
        for _ in range(100):
            if sim.cmd("scene")["scene"] == "LevelComplete":
                break
            sim.cmd("wait 0.5")
        check(sim.cmd("scene")["scene"] == "LevelComplete", "the level ended on level complete")
        check(sim.cmd("state")["SCORE"] == LEVEL // 2 + 8 - left, "SCORE counts the landed targets")
        sim.cmd("wait 4")
        stars = sim.cmd("settings").get("globleStar_%d" % LEVEL)
        check(stars == 3, "stored rating of level %d is 3, got %r (targets left %d after %d casts)"
              % (LEVEL, stars, left, casts))
        sim.close()
    print("ok")


if __name__ == "__main__":
    main()
