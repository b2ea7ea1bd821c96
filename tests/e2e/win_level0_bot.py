"""Plays level index 0 through the sim protocol only and wins it with three stars."""
import sys
import tempfile

from fishing import fish_plain_level
from simclient import Sim, check, wait_for_scene


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data, seed=7)
        check(sim.cmd("goto play 0").get("scene") == "PlayArea", "level 0 opens")
        fish_plain_level(sim)
        wait_for_scene(sim, "LevelComplete", 100)
        check(sim.cmd("scene")["scene"] == "LevelComplete", "the level ended on level complete")
        sim.cmd("wait 4")
        stars = sim.cmd("settings").get("globleStar_0")
        check(stars == 3, "stored rating of level 0 is 3, got %r" % stars)
        sim.close()
    print("ok")


if __name__ == "__main__":
    main()
