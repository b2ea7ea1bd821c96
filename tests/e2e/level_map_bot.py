"""Walks the level map to page 5 and back, then rates level 1 with two stars and opens level 2,
all through the sim protocol."""
import sys
import tempfile

from fishing import centre, fish_plain_level
from simclient import Sim, check, wait_for_scene


def opacity(sim, name):
    return sim.cmd("node " + name)["opacity"]


def tap_node(sim, name):
    x, y = centre(sim.cmd("node " + name))
    sim.cmd("tap %.2f %.2f" % (x, y))


def arrows(sim):
    return opacity(sim, "nextArrow"), opacity(sim, "previousArrow")


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data, seed=11)
        check(sim.cmd("goto levels").get("scene") == "LevelScene", "level selection opens")
        check(arrows(sim) == (255, 251), "fresh progress opens on page 1: %r" % (arrows(sim),))
        check(opacity(sim, "levelButtons.0") == 255, "level 1 is open")
        check(opacity(sim, "levelButtons.1") == 100, "level 2 is locked")

        for page in range(2, 6):
            tap_node(sim, "nextArrow")
            sim.cmd("wait 2.1")
            check(arrows(sim) == (256 - page, 250 + page), "page %d arrows: %r" % (page, arrows(sim)))
        first_on_page5 = sim.cmd("node levelButtons.40")["box"]
        check(0 < first_on_page5[0] < 1024, "level 41 is on screen on page 5")
        tap_node(sim, "nextArrow")
        sim.cmd("wait 2.1")
        check(arrows(sim) == (251, 255), "next on page 5 does nothing")
        for page in range(4, 0, -1):
            tap_node(sim, "previousArrow")
            sim.cmd("wait 2.1")
            check(arrows(sim) == (256 - page, 250 + page), "back on page %d: %r" % (page, arrows(sim)))
        level1 = sim.cmd("node levelButtons.0")["box"]
        check(0 < level1[0] < 1024, "level 1 is on screen again")

        # two stars on level 1: reach 40 points, then let the countdown run out below 50
        check(sim.cmd("goto play 0").get("scene") == "PlayArea", "level 1 opens")
        score = fish_plain_level(sim, stop_at=40)
        wait_for_scene(sim, "LevelComplete", 120)
        check(sim.cmd("scene")["scene"] == "LevelComplete", "level 1 ended")
        stars = sim.cmd("settings").get("globleStar_0")
        check(stars == 2, "level 1 rated 2 (score %r), got %r" % (score, stars))

        check(sim.cmd("goto levels").get("scene") == "LevelScene", "back on the map")
        check(opacity(sim, "levelButtons.1") == 255, "level 2 is open after two stars on level 1")
        tap_node(sim, "levelButtons.1")
        sim.cmd("wait 1.05")
        check(sim.cmd("scene")["scene"] == "LoadingScreen", "level 2 goes through the loading screen")
        sim.cmd("wait 2.05")
        state = sim.cmd("state")
        check(state.get("screen") == "PlayArea" and state.get("whichLevel") == 1, "level 2 is played: %r" %
              {k: state.get(k) for k in ("screen", "whichLevel")})
        sim.close()
    print("ok")


if __name__ == "__main__":
    main()
