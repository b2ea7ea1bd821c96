"""A small client for brackenwade-sim's line protocol, shared by the end-to-end bots."""
import json
import subprocess
import sys


class Sim:
    def __init__(self, sim, assets, data_dir=None, seed=1, extra=()):
        args = [sim, "--assets", assets, "--seed", str(seed)]
        if data_dir:
            args += ["--data-dir", data_dir]
        args += list(extra)
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)

    def cmd(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise RuntimeError("sim closed its output after: " + line)
        return json.loads(answer)

    def close(self):
        try:
            self.cmd("quit")
        except (RuntimeError, BrokenPipeError):
            pass
        self.proc.wait(timeout=30)
        return self.proc.returncode


def check(condition, message):
    if not condition:
        print("FAIL: " + message)
        sys.exit(1)


def wait_for_scene(sim, name, seconds, step=0.5):
    """Runs the game in steps of `step` seconds until the running screen is `name` or
    `seconds` have passed; returns whether it got there."""
    for _ in range(int(seconds / step) + 1):
        if sim.cmd("scene")["scene"] == name:
            return True
        sim.cmd("wait %g" % step)
    return sim.cmd("scene")["scene"] == name
