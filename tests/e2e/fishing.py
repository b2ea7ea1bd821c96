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
