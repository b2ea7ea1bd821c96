"""Aiming help for the bots: where the fish will be when a hook thrown now arrives."""

WATER_TOP = 400.0


def box_of(node):
    x, y, w, h = node["box"]
    return x, y, w, h


def centre(node):
    x, y, w, h = box_of(node)
    return x + w / 2.0, y + h / 2.0


def sample(sim, names, gap_frames=6):
    """Positions of the named nodes now and `gap_frames` later; returns {name: (node, vx, vy)}."""
    first = {n: sim.cmd("node " + n) for n in names}
    sim.cmd("frames %d" % gap_frames)
    out = {}
    for n in names:
        node = sim.cmd("node " + n)
        if "box" not in node or "box" not in first[n]:
            continue
        (x0, y0), (x1, y1) = centre(first[n]), centre(node)
        dt = gap_frames / 60.0
        out[n] = (node, (x1 - x0) / dt, (y1 - y0) / dt)
    return out


def predict(entry, seconds):
    node, vx, vy = entry
    x, y = centre(node)
    return x + vx * seconds, y + vy * seconds


def in_water(x, y, left=60.0, right=960.0, bottom=40.0, top=WATER_TOP - 15.0):
    return left < x < right and bottom < y < top


def clear_of(obstacles, path, margin=30.0, flight=0.5):
    """True when no obstacle comes near any point of the hook's path during its flight."""
    (hx, hy), (tx, ty) = path
    for entry in obstacles.values():
        node = entry[0]
        _, _, w, h = box_of(node)
        for k in range(0, 11):
            f = k / 10.0
            t = flight * f
            px, py = hx + (tx - hx) * f, hy + (ty - hy) * f
            ox, oy = predict(entry, t)
            if abs(ox - px) < w / 2.0 + margin and abs(oy - py) < h / 2.0 + margin:
                return False
        # the hook also waits a second at the point
        for k in range(0, 6):
            ox, oy = predict(entry, flight + k * 0.2)
            if abs(ox - tx) < w / 2.0 + margin and abs(oy - ty) < h / 2.0 + margin:
                return False
    return True


def rods_idle(sim):
    """Neither the line nor the flying hook is moving: a tap in the water casts."""
    return sim.cmd("node rope").get("actions") == 0 and sim.cmd("node flyingHook").get("actions") == 0


def fish_plain_level(sim, hook_home=(310.0, 605.0), max_rounds=400, stop_at=None):
    """Plays a plain level to its end: casts at the small fish nearest the rod where it will be
    when the hook arrives (half a second after the tap, which lands at the next frame), clear of
    big fish and junk, and inside the tutorial zone if the level shows one. Returns the score
    seen last while the level was still running. With `stop_at`, stops casting once the score
    reaches it and lets the countdown run out."""
    lead = 0.5 + 2 / 60.0
    zone = sim.cmd("node tapZone")["box"]
    if zone[0] > 10000.0:  # parked: no tutorial zone on this level
        zone = [60.0, 40.0, 900.0, WATER_TOP - 40.0]
    fish_names = ["smallFish.%d" % i for i in range(8)]
    other_names = ["bigFish.%d" % i for i in range(6)] + ["junk.%d" % i for i in range(4)]
    score = 0
    for _ in range(max_rounds):
        state = sim.cmd("state")
        if state.get("screen") != "PlayArea" or not state.get("dispatcherEnabled"):
            break  # the level has ended: input is off until the next screen
        score = state.get("score", score)
        if stop_at is not None and score >= stop_at:
            sim.cmd("wait 1")
            continue
        if not rods_idle(sim):
            sim.cmd("frames 10")
            continue
        fish = sample(sim, fish_names)
        others = sample(sim, other_names)
        best = None
        for entry in fish.values():
            x, y = predict(entry, lead + 0.1)  # the fish were seen before the others
            if not in_water(x, y, left=zone[0] + 10, right=zone[0] + zone[2] - 10, bottom=zone[1] + 10):
                continue
            if not clear_of(others, (hook_home, (x, y))):
                continue
            distance = abs(x - hook_home[0])
            if best is None or distance < best[0]:
                best = (distance, x, y)
        if best is None:
            sim.cmd("frames 15")
            continue
        sim.cmd("tap %.2f %.2f" % (best[1], best[2]))
        sim.cmd("wait 2.1")
    return score
