"""The balance report on one level and one seed: both variants are played to the end, the game's
own rating of each run agrees with its result, and balance.json and report.html (with its
plots) are written and well formed."""
import html.parser
import json
import os
import subprocess
import sys
import tempfile

from simclient import check

HERE = os.path.dirname(os.path.abspath(__file__))
BALANCE = os.path.join(HERE, "..", "..", "tools", "balance", "balance.py")
FIELDS = {"level": int, "variant": str, "seed": int, "mode": str, "goal": int, "time_limit": int, "result": int,
          "stars": int, "goal_reached": bool, "casts": int, "penalties": int, "bombs_spent": int}
VOID = {"meta", "img", "br", "hr", "link", "input"}


class Checker(html.parser.HTMLParser):
    """Collects images and table rows and checks that every element that is opened is closed."""

    def __init__(self):
        super().__init__()
        self.open = []
        self.images = []
        self.rows = 0
        self.errors = []
        self.title = ""

    def handle_starttag(self, tag, attrs):
        if tag == "img":
            self.images.append(dict(attrs).get("src"))
        if tag == "tr":
            self.rows += 1
        if tag not in VOID:
            self.open.append(tag)

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.errors.append("</%s> closes <%s>" % (tag, self.open[-1] if self.open else "nothing"))
        else:
            self.open.pop()

    def handle_data(self, data):
        if self.open and self.open[-1] == "title":
            self.title += data


def stars_for(result):
    # level index 0 outside the catch-count rules: 50 for three stars, 40 for two, 30 for one
    return 3 if result >= 50 else 2 if result >= 40 else 1 if result >= 30 else 0


def main():
    sim_path, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([sys.executable, BALANCE, "--sim", sim_path, "--assets", assets, "--levels", "0",
                              "--seeds", "1", "--jobs", "2", "--out", out],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
        check(run.returncode == 0, "balance.py exits 0, got %d:\n%s" % (run.returncode, run.stdout))
        check("level  0 done" in run.stdout, "a progress line for the level:\n%s" % run.stdout)

        with open(os.path.join(out, "balance.json")) as f:
            records = json.load(f)
        check(isinstance(records, list) and len(records) == 2, "one record per variant: %r" % records)
        check(sorted(r.get("variant") for r in records) == ["bombs", "no-bombs"], "both variants: %r" % records)
        for r in records:
            for key, kind in FIELDS.items():
                check(isinstance(r.get(key), kind), "%s is a %s in %r" % (key, kind.__name__, r))
            check((r["level"], r["seed"], r["mode"], r["goal"], r["time_limit"]) == (0, 1, "plain", 50, 80),
                  "level index 0 is a plain level with goal 50 in 80 s: %r" % r)
            check(r["stars"] == stars_for(r["result"]), "the stored rating matches the result: %r" % r)
            check(r["goal_reached"] == (r["result"] >= 50), "goal reached matches the result: %r" % r)
            if r["goal_reached"]:
                check(isinstance(r["seconds_left"], int) and 0 <= r["seconds_left"] <= 80, "seconds left: %r" % r)
            else:
                check(r["seconds_left"] is None, "no seconds left without the goal: %r" % r)
            # the first level is easy: a strong bot wins it with three stars and no penalty
            check(r["stars"] == 3 and r["penalties"] == 0, "the bot wins level 1 cleanly: %r" % r)
            check(r["casts"] >= (1 if r["variant"] == "bombs" else 5), "five fish need five casts: %r" % r)
            check(0 <= r["bombs_spent"] <= (3 if r["variant"] == "bombs" else 0), "bombs spent: %r" % r)

        with open(os.path.join(out, "report.html")) as f:
            page = Checker()
            page.feed(f.read())
            page.close()
        check(not page.errors and not page.open, "report.html is well formed: %r, still open %r"
              % (page.errors, page.open))
        check("balance" in page.title.lower(), "report.html has its title: %r" % page.title)
        check(page.rows >= 4, "the table has its header rows and a row per variant: %d rows" % page.rows)
        check(len(page.images) == 4, "four plots: %r" % page.images)
        for src in page.images:
            path = os.path.join(out, src)
            check(os.path.isfile(path), "plot %s is written" % src)
            with open(path, "rb") as f:
                head = f.read(8)
            check(head == b"\x89PNG\r\n\x1a\n" and os.path.getsize(path) > 5000, "plot %s is a PNG" % src)
    print("ok")


if __name__ == "__main__":
    main()
