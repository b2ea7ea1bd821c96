"""The sim answers every command with one JSON line; bad commands get an error and it goes on."""
import subprocess
import sys
import tempfile

from simclient import Sim, check


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as data:
        sim = Sim(sim_path, assets, data_dir=data)
        for bad in ["fly away", "frames", "frames -3", "frames x", "tap 1", "tap a b", "wait nope",
                    "goto nowhere", "goto play 50", "goto play -1", "node no-such-node", "key", "key sideways",
                    "set", "set globleBomb", "set globleBomb 1.5", "set globleBomb yes", "set globleBomb 2147483648",
                    "set globleBomb 1 2"]:
            answer = sim.cmd(bad)
            check(answer.get("ok") is False and answer.get("error"), "no error for %r: %r" % (bad, answer))
        check(sim.cmd("frames 2").get("ok") is True, "frames after errors")
        scene = sim.cmd("scene")
        check(set(scene) >= {"scene", "transition", "paused", "time"}, "scene fields: %r" % scene)
        check(sim.cmd("tree").get("type") == "Scene", "tree root is the scene")
        check(sim.cmd("settings").get("globleBomb") == 3, "first-launch bomb stock")
        check("whichLevel" in sim.cmd("state"), "state has the game variables")
        check("sounds" in sim.cmd("sounds"), "sounds")
        check("urls" in sim.cmd("urls"), "urls")
        for line in ["tap 10 10", "down 10 10", "move 12 12", "up 12 12", "key back", "key 7",
                     "background", "foreground", "wait 0.5"]:
            check(sim.cmd(line).get("ok") is True, "command %r" % line)
        # the stored-progress shortcut: the game reads what it stores
        check(sim.cmd("settings").get("globleBomb") == 3, "a refused set changed nothing")
        check(sim.cmd("set globleBomb 0").get("ok") is True, "set an int")
        check(sim.cmd("set globleFlgBomb true").get("ok") is True, "set a bool")
        check(sim.cmd("set globleStar_7 -2147483648").get("ok") is True, "set the lowest int")
        stored = sim.cmd("settings")
        check((stored.get("globleBomb"), stored.get("globleFlgBomb"), stored.get("globleStar_7")) == (0, True, -2147483648),
              "stored values: %r" % stored)
        check(sim.cmd("goto play 5").get("scene") == "PlayArea", "level 6 opens")
        check(sim.cmd("node bombLabel").get("text") == "0", "the bomb label shows the stock that was set")
        button = sim.cmd("node bombButton")["box"]
        sim.cmd("tap %.1f %.1f" % (button[0] + button[2] / 2, button[1] + button[3] / 2))
        sim.cmd("frames 1")
        check(sim.cmd("state")["bombArmed"] is False, "no bomb arms from a stock of 0")
        check(sim.close() == 0, "quit exits 0")
        sim = Sim(sim_path, assets, data_dir=data)
        check(sim.cmd("settings").get("globleBomb") == 0, "a value that was set is durable")
        check(sim.close() == 0, "quit exits 0")
    # a seed that is not a plain decimal in 0..4294967295 is refused, not wrapped round
    for seed in ["-1", "4294967296", "0x10", "12abc"]:
        run = subprocess.run([sim_path, "--assets", assets, "--seed", seed], input="", capture_output=True,
                             text=True, timeout=60)
        check(run.returncode == 2 and "--seed" in run.stderr, "seed %r: %r" % (seed, run))
    print("ok")


if __name__ == "__main__":
    main()
