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
                    "goto nowhere", "goto play 50", "goto play -1", "node no-such-node", "key", "key sideways"]:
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
        check(sim.close() == 0, "quit exits 0")
    # a seed that is not a plain decimal in 0..4294967295 is refused, not wrapped round
    for seed in ["-1", "4294967296", "0x10", "12abc"]:
        run = subprocess.run([sim_path, "--assets", assets, "--seed", seed], input="", capture_output=True,
                             text=True, timeout=60)
        check(run.returncode == 2 and "--seed" in run.stderr, "seed %r: %r" % (seed, run))
    print("ok")


if __name__ == "__main__":
    main()
