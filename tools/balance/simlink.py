"""A pipelined client for brackenwade-sim's line protocol: a batch of commands goes out in one
write and their answers come back in order, so one round trip carries a whole observation."""
import json
import subprocess


class SimError(RuntimeError):
    pass


class Sim:
    def __init__(self, sim, assets, data_dir, seed):
        args = [sim, "--assets", assets, "--seed", str(seed), "--data-dir", data_dir]
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1 << 16)
        self.frame = 0  # frames run so far, from the answers of frames and wait

    def batch(self, lines):
        """Sends every line, then reads one answer per line."""
        if not lines:
            return []
        self.proc.stdin.write("\n".join(lines) + "\n")
        self.proc.stdin.flush()
        out = []
        for line in lines:
            answer = self.proc.stdout.readline()
            if not answer:
                raise SimError("the sim closed its output after: " + line)
            j = json.loads(answer)
            if isinstance(j, dict) and isinstance(j.get("time"), (int, float)):
                self.frame = int(round(j["time"] * 60.0))
            out.append(j)
        return out

    def cmd(self, line):
        return self.batch([line])[0]

    def close(self):
        try:
            self.cmd("quit")
        except (SimError, BrokenPipeError, OSError):
            pass
        try:
            return self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return self.proc.wait()
