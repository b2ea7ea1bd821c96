"""Plays the game from launch through the sim protocol only, as a player would: splash, main
screen, level map, loading, level 1 with a pause, three stars, next level, and back out to the
main screen through the pause menu and the level map."""
import sys
import tempfile

from fishing import centre, fish_plain_level
from simclient import Sim, check


def wait_for(sim, what, done, seconds=10.0, step="frames 1"):
    """Runs the game until done() holds; fails after `seconds` of game time."""
    start = sim.cmd("scene")["time"]
    while not done():
        if sim.cmd("scene")["time"] - start > seconds:
            check(False, "waited %.1f s for %s; scene %r" % (seconds, what, sim.cmd("scene")))
        sim.cmd(step)


def on_screen(sim, name):
    """The screen is running and no transition is under way (input reaches it)."""
    scene = sim.cmd("scene")
    return scene["scene"] == name and not scene["transition"]


def find(tree, name):
    """A node of a `tree` answer by name, depth first."""
    if tree.get("name") == name:
        return tree
    for child in tree.get("children", []):
        hit = find(child, name)
        if hit:
            return hit
    return None


def tap_node(sim, name):
    node = sim.cmd("node " + name)
    check("box" in node, "node %s is on screen %r: %r" % (name, sim.cmd("scene")["scene"], node))
    x, y = centre(node)
    sim.cmd("tap %.2f %.2f" % (x, y))
    sim.cmd("frames 1")


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data, seed=7)
        check(sim.cmd("scene")["scene"] == "SplaceScreen", "the splash is the first scene")
        wait_for(sim, "the main screen", lambda: on_screen(sim, "MainScreen"), step="wait 0.1")

        # the play button's box, read from the whole tree
        play = find(sim.cmd("tree"), "playButton")
        check(play is not None and play.get("picture") == "main_play_button.png", "main screen has its play button")
        x, y = centre(play)
        sim.cmd("tap %.2f %.2f" % (x, y))
        wait_for(sim, "the level map", lambda: on_screen(sim, "LevelScene"))

        level1 = sim.cmd("node levelButtons.0")
        check(level1.get("opacity") == 255, "level 1 is open on fresh progress: %r" % level1.get("opacity"))
        check(sim.cmd("node levelButtons.1").get("opacity") == 100, "level 2 is locked on fresh progress")
        tap_node(sim, "levelButtons.0")
        wait_for(sim, "the loading screen", lambda: on_screen(sim, "LoadingScreen"))
        wait_for(sim, "the play area", lambda: on_screen(sim, "PlayArea"))
        state = sim.cmd("state")
        check(state["whichLevel"] == 0 and state["savedLevel"] == 0, "level index 0 is played: %r" % state["whichLevel"])
        check("show gameover" in state["ads"], "the loading screen asked for the interstitial")

        # pause with the play area's back button, then resume
        sim.cmd("wait 1")
        tap_node(sim, "backButton")
        scene = sim.cmd("scene")
        check(scene["paused"], "the back button pauses the level")
        check("picture" in sim.cmd("node popupItem1"), "the pause menu shows its resume item")
        time_left = sim.cmd("state")["timeLeft"]
        sim.cmd("wait 2")
        check(sim.cmd("state")["timeLeft"] == time_left, "the countdown stands still while paused")
        tap_node(sim, "popupItem1")
        check(not sim.cmd("scene")["paused"], "resume releases the level")
        check(sim.cmd("node popupMenu").get("ok") is False, "resume closes the pause menu")
        check(sim.cmd("scene")["scene"] == "PlayArea", "resume stays in the level")

        score = fish_plain_level(sim)
        wait_for(sim, "the level-complete screen", lambda: on_screen(sim, "LevelComplete"), seconds=120,
                 step="wait 0.2")
        state = sim.cmd("state")
        check(state["SCORE"] >= 50, "the level ended on its goal of 50: SCORE %r (last seen %r)" % (state["SCORE"], score))
        stars = sim.cmd("settings").get("globleStar_0")
        check(stars == 3, "stored rating of level 1 is 3, got %r" % stars)

        # the next button takes touches once popped in
        wait_for(sim, "the next button's pop-in",
                 lambda: (lambda n: n["actions"] == 0 and n["scaleX"] > 0)(sim.cmd("node buttons.2")), seconds=5)
        check(sim.cmd("node buttons.2")["opacity"] == 255, "next is active after three stars")
        tap_node(sim, "buttons.2")
        check(on_screen(sim, "PlayArea"), "next opens the play area at once: %r" % sim.cmd("scene"))
        state = sim.cmd("state")
        check(state["whichLevel"] == 1 and state["savedLevel"] == 1, "next plays level index 1: %r" % state["whichLevel"])
        check(state["timeLeft"] == 80, "a fresh countdown: %r" % state["timeLeft"])

        # out through the pause menu's home, then the level map's back button
        sim.cmd("wait 1")
        tap_node(sim, "backButton")
        check(sim.cmd("scene")["paused"], "the back button pauses level 2")
        tap_node(sim, "popupItem3")
        scene = sim.cmd("scene")
        check(scene["scene"] == "LevelScene" and scene["transition"], "home fades to the level map: %r" % scene)
        wait_for(sim, "the level map", lambda: on_screen(sim, "LevelScene"))
        check(sim.cmd("node levelButtons.1").get("opacity") == 255, "three stars on level 1 opened level 2")
        check(sim.cmd("node earnedStars.2").get("visible"), "level 1 shows its third star")
        tap_node(sim, "backButton")
        check(sim.cmd("scene")["transition"], "the back button reveals the main screen through a transition")
        wait_for(sim, "the main screen", lambda: on_screen(sim, "MainScreen"))
        sim.cmd("frames 2")
        state = sim.cmd("state")
        check(state["screen"] == "MainScreen", "back on the main screen: %r" % state["screen"])
        check(state["dispatcherEnabled"], "the main screen takes input again")
        check(sim.close() == 0, "the sim quits cleanly")
    print("ok")


if __name__ == "__main__":
    main()
