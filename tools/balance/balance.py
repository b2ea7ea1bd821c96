#!/usr/bin/python3
"""Balance report: every chosen level played by a strong bot, with and without bombs.

    tools/balance/balance.py --sim PATH --assets DIR [--levels 0-49] [--seeds N] [--jobs N] --out DIR

Each level, variant and seed is one run of brackenwade-sim with a fresh data folder: the bomb
stock is set through the game's stored key ("globleBomb": 0 for "no-bombs", the fresh stock of
3 for "bombs"), the level is opened, the bot plays it to the level-complete screen and the
game's own result and rating are read back. Writes DIR/balance.json (one record per run) and
DIR/report.html with its plots.
"""
import argparse
import json
import os
import sys
import time
from concurrent.futures import ProcessPoolExecutor, as_completed

sys.dont_write_bytecode = True  # run from the source tree: leave no compiled files there
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from bot import play_level  # noqa: E402
import report  # noqa: E402

VARIANTS = ("no-bombs", "bombs")


def parse_levels(text):
    """"0-49", "7", "3,5,10-12" -> sorted level indices; ValueError on anything else."""
    levels = set()
    for part in text.split(","):
        part = part.strip()
        if not part:
            raise ValueError("empty level range in %r" % text)
        if "-" in part:
            lo, hi = part.split("-", 1)
            lo, hi = int(lo), int(hi)
            if lo > hi:
                raise ValueError("range %r runs backwards" % part)
            levels.update(range(lo, hi + 1))
        else:
            levels.add(int(part))
    bad = [lv for lv in levels if not 0 <= lv <= 49]
    if bad:
        raise ValueError("levels are 0 to 49, got %s" % bad)
    return sorted(levels)


def _run(args):
    sim, assets, level, variant, seed = args
    return play_level(sim, assets, level, variant, seed)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--sim", help="the brackenwade-sim program")
    ap.add_argument("--assets", help="the game's asset folder")
    ap.add_argument("--levels", default="0-49", help="level indices, e.g. 0-49 or 3,5,10-12 (default 0-49)")
    ap.add_argument("--seeds", type=int, default=5, help="seeds per level and variant (default 5)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="sims run at once")
    ap.add_argument("--out", required=True, help="folder for balance.json and report.html")
    ap.add_argument("--report-only", action="store_true",
                    help="write report.html again from the balance.json already in --out; plays nothing")
    args = ap.parse_args(argv)
    if args.report_only:
        with open(os.path.join(args.out, "balance.json")) as f:
            records = json.load(f)
        seeds = len({r["seed"] for r in records})
        report.write_report(records, args.out, seeds=seeds, seconds=0.0)
        print("balance: wrote %s" % os.path.join(args.out, "report.html"))
        return 0
    if not args.sim or not args.assets:
        ap.error("--sim and --assets are required")
    try:
        levels = parse_levels(args.levels)
    except ValueError as e:
        ap.error(str(e))
    if args.seeds < 1:
        ap.error("--seeds must be at least 1")
    if args.jobs < 1:
        ap.error("--jobs must be at least 1")
    if not os.access(args.sim, os.X_OK):
        ap.error("cannot run the sim at %s" % args.sim)
    if not os.path.isdir(args.assets):
        ap.error("no asset folder at %s" % args.assets)
    os.makedirs(args.out, exist_ok=True)

    tasks = [(args.sim, args.assets, lv, variant, seed)
             for lv in levels for variant in VARIANTS for seed in range(1, args.seeds + 1)]
    # the estimate weighs each run by how long such a run took when measured: early levels end
    # soon on their goal, from about level 25 on most runs last the whole countdown
    weight = {t: min(t[2], 25) + 3.0 for t in tasks}
    total_weight = float(sum(weight.values()))
    left_per_level = {lv: len(VARIANTS) * args.seeds for lv in levels}
    records = []
    failures = []
    start = time.monotonic()
    done_weight = 0.0
    print("balance: %d levels x %d variants x %d seeds = %d runs on %d jobs"
          % (len(levels), len(VARIANTS), args.seeds, len(tasks), args.jobs), flush=True)
    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(_run, t): t for t in tasks}
        for fut in as_completed(futures):
            t = futures[fut]
            level = t[2]
            try:
                records.append(fut.result())
            except Exception as e:  # one broken run is reported and the rest go on
                failures.append("level %d %s seed %d: %s" % (level, t[3], t[4], e))
                print("balance: level %d %s seed %d failed: %s" % (level, t[3], t[4], e), flush=True)
            done_weight += weight[t]
            left_per_level[level] -= 1
            if left_per_level[level] == 0:
                elapsed = time.monotonic() - start
                eta = elapsed * (total_weight - done_weight) / done_weight if done_weight else 0.0
                mine = [r for r in records if r["level"] == level]
                print("balance: level %2d done (%s): %s   %.0f s elapsed, about %.0f s left"
                      % (level, mine[0]["mode"] if mine else "?", report.level_summary(mine),
                         elapsed, eta), flush=True)

    records.sort(key=lambda r: (r["level"], VARIANTS.index(r["variant"]), r["seed"]))
    path = os.path.join(args.out, "balance.json")
    with open(path, "w") as f:
        json.dump(records, f, indent=1)
    elapsed = time.monotonic() - start
    report.write_report(records, args.out, seeds=args.seeds, seconds=elapsed, failures=failures)
    print("balance: %d runs in %.0f s; wrote %s and %s"
          % (len(records), elapsed, path, os.path.join(args.out, "report.html")), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
