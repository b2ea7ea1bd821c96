"""Plays level index 0 through the sim protocol only and wins it with three stars."""
import sys
import tempfile

from fishing import clear_of, in_water, predict, sample
from simclient import Sim, check

HOOK_HOME = (310.0, 605.0)
LEAD = 0.5 + 2 / 60.0  # the hook reaches the tap point 0.5 s after the tap is delivered


def rods_idle(sim):
    return sim.cmd("node rope").get("actions") == 0 and sim.cmd("node flyingHook").get("actions") == 0


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data, seed=7)
        check(sim.cmd("goto play 0").get("scene") == "PlayArea", "level 0 opens")
        zone = sim.cmd("node tapZone")["box"]
        fish_names = ["smallFish.%d" % i for i in range(8)]
        other_names = ["bigFish.%d" % i for i in range(6)] + ["junk.%d" % i for i in range(4)]
        for _ in range(400):
            if sim.cmd("scene")["scene"] != "PlayArea":
                break
            if not rods_idle(sim):
                sim.cmd("frames 10")
                continue
            fish = sample(sim, fish_names)
            others = sample(sim, other_names)
            best = None
            for name, entry in fish.items():
                x, y = predict(entry, LEAD + 0.1)  # both samples were taken 6 frames apart
                if not in_water(x, y, left=zone[0] + 10, right=zone[0] + zone[2] - 10, bottom=zone[1] + 10):
                    continue
                if not clear_of(others, (HOOK_HOME, (x, y))):
                    continue
                distance = abs(x - HOOK_HOME[0])
                if best is None or distance < best[0]:
                    best = (distance, x, y)
            if best is None:
                sim.cmd("frames 15")
                continue
            sim.cmd("tap %.2f %.2f" % (best[1], best[2]))
            sim.cmd("wait 2.1")
        for _ in range(200):
            if sim.cmd("scene")["scene"] == "LevelComplete":
                break
            sim.cmd("wait 0.5")
        check(sim.cmd("scene")["scene"] == "LevelComplete", "the level ended on level complete")
        sim.cmd("wait 4")
        stars = sim.cmd("settings").get("globleStar_0")
        check(stars == 3, "stored rating of level 0 is 3, got %r" % stars)
        sim.close()
    print("ok")


if __name__ == "__main__":
    main()
