"""The balance report: a table per level and plots of the difficulty curve, from the records."""
import html
import os
import statistics

VARIANTS = ("no-bombs", "bombs")
COLOURS = {"no-bombs": "#1f5fa8", "bombs": "#d9541e"}
MODE_SHADES = {"plain": "#f2f2f2", "two-fish hook": "#e3ecf7", "catch-count": "#f7efd9", "net": "#e2f2e2"}


def thresholds(level, mode):
    """(2-star, 3-star) results: at least this much earns that rating."""
    if mode == "catch-count":
        # the game rates landed targets + 3 against level/2 + 3 and level/2 + 4
        targets = level // 2 + 5
        return targets - 4, targets - 3
    return 20 * level + 40, 20 * level + 50


def margin(record):
    """How comfortably a run won. Goal reached: the share of the time limit still left (0 to 1).
    Otherwise how far the result is above (at most a sliver) or below (below 0: no next level)
    the 2-star threshold, as a share of the goal."""
    if record["goal_reached"]:
        return (record["seconds_left"] or 0) / float(record["time_limit"])
    two, _ = thresholds(record["level"], record["mode"])
    return (record["result"] - two) / float(record["goal"])


def _by(records, level, variant):
    return [r for r in records if r["level"] == level and r["variant"] == variant]


def _median(values):
    return statistics.median(values) if values else None


def level_summary(records):
    """One line for the terminal: per variant, the 2+ star share and the median result."""
    parts = []
    for v in VARIANTS:
        mine = [r for r in records if r["variant"] == v]
        if not mine:
            continue
        won = sum(r["stars"] >= 2 for r in mine)
        res = [r["result"] for r in mine]
        left = [r["seconds_left"] for r in mine if r["goal_reached"]]
        parts.append("%s %d/%d with 2+ stars, result %g/%d%s" % (
            v, won, len(mine), _median(res), mine[0]["goal"],
            (", %g s left" % _median(left)) if left else ""))
    return " | ".join(parts)


def summary(records):
    """Headline facts, by variant."""
    levels = sorted({r["level"] for r in records})
    out = {}
    for v in VARIANTS:
        rows = []
        for lv in levels:
            mine = _by(records, lv, v)
            if not mine:
                continue
            rows.append({
                "level": lv,
                "mode": mine[0]["mode"],
                "won_all": all(r["stars"] >= 2 for r in mine),
                "won_any": any(r["stars"] >= 2 for r in mine),
                "three_all": all(r["stars"] == 3 for r in mine),
                "margin": _median([margin(r) for r in mine]),
            })
        out[v] = rows
    return out


def _plots(records, out_dir):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    levels = sorted({r["level"] for r in records})
    modes = {r["level"]: r["mode"] for r in records}
    goals = {r["level"]: r["goal"] for r in records}
    files = {}
    offsets = {"no-bombs": -0.17, "bombs": 0.17}

    def shade(ax):
        for lv in levels:
            ax.axvspan(lv - 0.5, lv + 0.5, color=MODE_SHADES.get(modes[lv], "white"), zorder=0, lw=0)
        ax.set_xlim(min(levels) - 0.6, max(levels) + 0.6)
        ax.set_xticks(levels)
        ax.set_xticklabels([str(lv + 1) if (lv + 1) % 5 == 0 or lv == levels[0] else "" for lv in levels])
        ax.set_xlabel("level (as the level map numbers it; index + 1)  —  background: play mode")
        from matplotlib.patches import Patch
        return [Patch(color=c, label=m) for m, c in MODE_SHADES.items() if m in modes.values()]

    def legend(ax, patches):
        handles, labels = ax.get_legend_handles_labels()
        ax.legend(handles + patches, labels + [p.get_label() for p in patches], fontsize=8,
                  loc="upper left", bbox_to_anchor=(1.005, 1.0), borderaxespad=0.0)

    def finish(fig, ax, patches, key, name):
        # the legend, then the picture written out as files[key]
        legend(ax, patches)
        fig.tight_layout()
        files[key] = name
        fig.savefig(os.path.join(out_dir, name), dpi=90)
        plt.close(fig)

    # the difficulty curve: time to spare above the line, shortfall below it
    fig, ax = plt.subplots(figsize=(15, 4.6))
    patches = shade(ax)
    for v in VARIANTS:
        xs, med, lo, hi = [], [], [], []
        for lv in levels:
            mine = _by(records, lv, v)
            if not mine:
                continue
            m = [margin(r) * 100 for r in mine]
            xs.append(lv + offsets[v])
            med.append(_median(m))
            lo.append(_median(m) - min(m))
            hi.append(max(m) - _median(m))
        ax.bar(xs, med, width=0.32, color=COLOURS[v], label=v, zorder=2)
        ax.errorbar(xs, med, yerr=[lo, hi], fmt="none", ecolor="black", elinewidth=0.8, capsize=1.5, zorder=3)
    ax.axhline(0, color="black", lw=1)
    ax.set_ylabel("margin, %")
    ax.set_title("Difficulty curve: above 0, share of the time limit left at the goal; below 0, short of "
                 "the 2 stars that open the next level (share of the goal); median over seeds, whiskers: range",
                 fontsize=10)
    finish(fig, ax, patches, "margin", "margin.png")

    # result over goal, with the rating thresholds
    fig, ax = plt.subplots(figsize=(15, 4.6))
    patches = shade(ax)
    for v in VARIANTS:
        xs, med, lo, hi = [], [], [], []
        for lv in levels:
            mine = _by(records, lv, v)
            if not mine:
                continue
            g = float(mine[0]["goal"])
            m = [r["result"] / g for r in mine]
            xs.append(lv + offsets[v])
            med.append(_median(m))
            lo.append(_median(m) - min(m))
            hi.append(max(m) - _median(m))
        ax.errorbar(xs, med, yerr=[lo, hi], fmt="o", ms=4, color=COLOURS[v], label=v, elinewidth=1, capsize=2,
                    zorder=3)
    for i, lv in enumerate(levels):
        two, three = thresholds(lv, modes[lv])
        g = float(goals[lv])
        ax.plot([lv - 0.45, lv + 0.45], [two / g] * 2, color="#888888", lw=1,
                label="2-star threshold" if i == 0 else None, zorder=2)
        ax.plot([lv - 0.45, lv + 0.45], [three / g] * 2, color="#2a9d3a", lw=1.4,
                label="3-star threshold" if i == 0 else None, zorder=2)
    top = 1.3
    for v in VARIANTS:
        over = [lv + offsets[v] for lv in levels
                if _by(records, lv, v) and max(r["result"] for r in _by(records, lv, v)) / float(goals[lv]) > top]
        ax.scatter(over, [top - 0.02] * len(over), marker="^", color=COLOURS[v], s=22, zorder=4,
                   label="above %.1f (bombs blew past the goal)" % top if over and v == "bombs" else None)
    ax.set_ylim(max(0.0, min(r["result"] / float(r["goal"]) for r in records) - 0.05), top)
    ax.set_ylabel("result / goal")
    ax.set_title("Result over the goal (score, or targets landed in catch-count levels): median and range over seeds",
                 fontsize=10)
    finish(fig, ax, patches, "result", "result_over_goal.png")

    # stars
    fig, ax = plt.subplots(figsize=(15, 3.8))
    patches = shade(ax)
    for v in VARIANTS:
        xs, mean, lows = [], [], []
        for lv in levels:
            mine = _by(records, lv, v)
            if not mine:
                continue
            s = [r["stars"] for r in mine]
            xs.append(lv + offsets[v])
            mean.append(sum(s) / float(len(s)))
            lows.append(min(s))
        ax.bar(xs, mean, width=0.32, color=COLOURS[v], label=v + " (mean)", zorder=2)
        ax.scatter(xs, lows, marker="D", s=9, color="black", zorder=3,
                   label="fewest stars of a seed" if v == VARIANTS[0] else None)
    ax.axhline(2, color="#888888", lw=1, ls="--")
    ax.set_ylim(-0.15, 3.3)
    ax.set_yticks([0, 1, 2, 3])
    ax.set_ylabel("stars")
    ax.set_title("Stars per level (two stars open the next level)", fontsize=10)
    finish(fig, ax, patches, "stars", "stars.png")

    # time left at the goal
    fig, ax = plt.subplots(figsize=(15, 4.2))
    patches = shade(ax)
    for v in VARIANTS:
        xs, med, missed_x = [], [], []
        for lv in levels:
            mine = _by(records, lv, v)
            if not mine:
                continue
            left = [r["seconds_left"] if r["goal_reached"] else 0 for r in mine]
            xs.append(lv + offsets[v])
            med.append(_median(left))
            if not any(r["goal_reached"] for r in mine):
                missed_x.append(lv + offsets[v])
        ax.bar(xs, med, width=0.32, color=COLOURS[v], label=v + " (median)", zorder=2)
        ax.scatter(missed_x, [2] * len(missed_x), marker="x", color=COLOURS[v], zorder=3, s=18)
    ax.step([lv - 0.5 for lv in levels] + [levels[-1] + 0.5],
            [80 + 20 * (lv // 10) for lv in levels] + [80 + 20 * (levels[-1] // 10)],
            where="post", color="#666666", lw=1, label="time limit")
    ax.set_ylabel("seconds left at the goal")
    ax.set_title("Time left when the goal was reached (0 and x: no seed reached it)", fontsize=10)
    finish(fig, ax, patches, "time", "time_left.png")
    return files


def _fmt(v):
    return "–" if v is None else ("%g" % v)


def write_report(records, out_dir, seeds, seconds, failures=()):
    """Writes report.html and its PNG plots into out_dir."""
    files = _plots(records, out_dir) if records else {}
    levels = sorted({r["level"] for r in records})
    facts = summary(records)
    esc = html.escape
    parts = ["<!DOCTYPE html>", '<html lang="en">', "<head>", '<meta charset="utf-8">',
             "<title>Brackenwade balance report</title>", "<style>",
             "body{font-family:sans-serif;margin:1.5em;max-width:1300px}",
             "table{border-collapse:collapse;font-size:13px}",
             "th,td{border:1px solid #bbb;padding:3px 6px;text-align:right}",
             "th{background:#eee}", "td.l{text-align:left}",
             "tr.all3 td.v{background:#d7f0d7}", "tr.win td.v{background:#eef7d7}",
             "tr.some td.v{background:#fbeccb}", "tr.lose td.v{background:#f6d2d2}",
             "img{max-width:100%;border:1px solid #ddd;margin:6px 0}",
             "table.strip{font-size:11px;margin-bottom:1em}", "table.strip td,table.strip th{padding:2px 3px;text-align:center}",
             "</style>", "</head>", "<body>",
             "<h1>Brackenwade balance report</h1>",
             "<p>Every level played by a strong bot that predicts every object's path and casts (or "
             "throws the net) where the hook meets what it wants before anything else; in catch-count "
             "levels only at the wanted fish. Two variants: <b>no-bombs</b> (bomb stock 0) and "
             "<b>bombs</b> (the fresh stock of 3, thrown where a blast pays most). %d seed(s) per level "
             "and variant; %d runs%s. The bot stops fishing once the goal is reached (the level "
             "then ends on its own), so easy levels show as time to spare, not as a higher result. Catch-count "
             "levels have no bomb button, so there both variants play the same game.</p>"
             % (seeds, len(records), " in %.0f s" % seconds if seconds else "")]
    if failures:
        parts.append("<p><b>Runs that failed:</b> %s</p>" % esc("; ".join(failures)))

    parts.append("<h2>Headlines</h2><ul>")
    for v in VARIANTS:
        rows = facts.get(v, [])
        if not rows:
            continue
        won = [r["level"] + 1 for r in rows if r["won_all"]]
        lost = [r["level"] + 1 for r in rows if not r["won_any"]]
        some = [r["level"] + 1 for r in rows if r["won_any"] and not r["won_all"]]
        parts.append("<li><b>%s</b>: 2+ stars on every seed in %d of %d levels; on some seeds only: %s; "
                     "on none: %s.</li>" % (v, len(won), len(rows), _levels_text(some), _levels_text(lost)))
    both = {v: {r["level"]: r for r in facts.get(v, [])} for v in VARIANTS}
    for v in VARIANTS:
        rows = sorted(facts.get(v, []), key=lambda r: r["margin"])
        if not rows:
            continue
        parts.append("<li><b>%s</b>, by margin: hardest %s; easiest %s.</li>"
                     % (v, _margins_text(rows[:5]), _margins_text(rows[::-1][:5])))
    never = [lv + 1 for lv in levels if "bombs" in both and lv in both["bombs"] and not both["bombs"][lv]["won_any"]]
    parts.append("<li>Not won with 2+ stars even with bombs: %s.</li>" % _levels_text(never))
    parts.append("</ul><p>Levels are numbered as the level map shows them (index + 1); "
                 "balance.json keeps the index (0 to 49).</p>")

    parts.append(_verdict_strip(records, levels))

    captions = {
        "margin": "The difficulty curve at a glance. Above the line: the share of the time limit left when "
                  "the goal was reached (a sliver above 0: time ran out with 2 stars). Below it: how far the "
                  "result fell short of 2 stars, the rating that opens the next level, as a share of the goal.",
        "result": "Result over the goal, against each level's 2-star (grey) and 3-star (green) thresholds.",
        "stars": "Mean stars over the seeds; the black tick is the worst seed.",
        "time": "Seconds left on the clock when the goal was reached.",
    }
    for key in ("margin", "result", "stars", "time"):
        if key in files:
            parts.append('<figure><img src="%s" alt="%s"><figcaption>%s</figcaption></figure>'
                         % (esc(files[key]), esc(captions[key]), esc(captions[key])))

    parts.append("<h2>Per level</h2>")
    parts.append("<p>Result: score, or targets landed in catch-count levels; median [range] over the seeds. "
                 "Won: share of seeds with 2 or more stars. Row colour per variant: green every seed 3 stars, "
                 "light green every seed 2+, amber some seeds 2+, red none.</p>")
    parts.append("<table><tr><th rowspan=2>level</th><th rowspan=2>mode</th><th rowspan=2>time limit, s</th>"
                 "<th rowspan=2>goal</th><th rowspan=2>2 stars at</th><th rowspan=2>3 stars at</th>"
                 "<th rowspan=2>variant</th><th colspan=8>over the seeds</th></tr>"
                 "<tr><th>result</th><th>stars</th><th>won</th><th>goal reached</th><th>s left at goal</th>"
                 "<th>casts</th><th>penalties</th><th>bombs spent</th></tr>")
    for lv in levels:
        first = True
        present = [v for v in VARIANTS if _by(records, lv, v)]
        for v in present:
            mine = _by(records, lv, v)
            r0 = mine[0]
            two, three = thresholds(lv, r0["mode"])
            res = [r["result"] for r in mine]
            stars = [r["stars"] for r in mine]
            won = sum(s >= 2 for s in stars)
            reached = sum(r["goal_reached"] for r in mine)
            left = [r["seconds_left"] for r in mine if r["goal_reached"]]
            cls = "all3" if all(s == 3 for s in stars) else "win" if won == len(mine) else \
                "some" if won else "lose"
            row = ['<tr class="%s">' % cls]
            if first:
                n = len(present)
                row.append('<td rowspan=%d>%d</td><td rowspan=%d class="l">%s</td><td rowspan=%d>%d</td>'
                           '<td rowspan=%d>%d</td><td rowspan=%d>%d</td><td rowspan=%d>%d</td>'
                           % (n, lv + 1, n, esc(r0["mode"]), n, r0["time_limit"], n, r0["goal"], n, two, n, three))
            row.append('<td class="l v">%s</td>' % esc(v))
            row.append('<td class="v">%s [%s–%s]</td>' % (_fmt(_median(res)), min(res), max(res)))
            row.append('<td class="v">%s [%d–%d]</td>' % (_fmt(_median(stars)), min(stars), max(stars)))
            row.append('<td class="v">%d%%</td>' % round(100.0 * won / len(mine)))
            row.append("<td>%d/%d</td>" % (reached, len(mine)))
            row.append("<td>%s</td>" % _fmt(_median(left)))
            row.append("<td>%s</td>" % _fmt(_median([r["casts"] for r in mine])))
            row.append("<td>%s</td>" % _fmt(_median([r["penalties"] for r in mine])))
            row.append("<td>%s</td>" % _fmt(_median([r["bombs_spent"] for r in mine])))
            row.append("</tr>")
            parts.append("".join(row))
            first = False
    parts.append("</table>")
    parts.append("<p>Penalties: big fish and junk on the hook or in the net (points lost); in catch-count "
                 "levels, catches that were let go because they were not the wanted fish (time lost).</p>")
    parts.append("</body></html>")
    with open(os.path.join(out_dir, "report.html"), "w") as f:
        f.write("\n".join(parts) + "\n")


def _verdict_strip(records, levels):
    """One coloured cell per level and variant: the share of seeds that earned 2+ stars."""
    colours = {"all3": "#7cc47c", "win": "#b8e08a", "some": "#f3c462", "lose": "#e36b6b"}
    rows = ['<table class="strip"><tr><th>level</th>' +
            "".join('<th style="background:%s">%d</th>' % (MODE_SHADES.get(_mode_of(records, lv), "#fff"), lv + 1)
                    for lv in levels) + "</tr>"]
    for v in VARIANTS:
        cells = []
        for lv in levels:
            mine = _by(records, lv, v)
            if not mine:
                cells.append("<td></td>")
                continue
            won = sum(r["stars"] >= 2 for r in mine)
            cls = "all3" if all(r["stars"] == 3 for r in mine) else "win" if won == len(mine) else \
                "some" if won else "lose"
            cells.append('<td style="background:%s" title="level %d, %s: %d of %d seeds with 2+ stars">%d/%d</td>'
                         % (colours[cls], lv + 1, v, won, len(mine), won, len(mine)))
        rows.append('<tr><th>%s</th>%s</tr>' % (html.escape(v), "".join(cells)))
    legend = " ".join('<span style="background:%s;padding:0 6px">%s</span>' % (colours[k], t) for k, t in (
        ("all3", "3 stars on every seed"), ("win", "2+ stars on every seed"), ("some", "2+ stars on some seeds"),
        ("lose", "never 2 stars")))
    modes = " ".join('<span style="background:%s;padding:0 6px">%s</span>' % (c, html.escape(m))
                     for m, c in MODE_SHADES.items())
    return ("<h2>Which levels the bot wins</h2>"
            "<p>Seeds with 2 or more stars (the rating that opens the next level), per level. %s. "
            "Level numbers are shaded by play mode: %s.</p>" % (legend, modes) + "".join(rows) + "</table>")


def _margins_text(rows):
    return ", ".join("%d (%s, %+.0f%%)" % (r["level"] + 1, r["mode"], 100 * r["margin"]) for r in rows)


def _mode_of(records, level):
    return next(r["mode"] for r in records if r["level"] == level)


def _levels_text(levels):
    return ", ".join(str(lv) for lv in levels) if levels else "none"
