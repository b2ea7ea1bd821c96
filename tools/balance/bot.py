"""A strong bot for one level, driving brackenwade-sim through its protocol only.

It reads every object from the node tree, learns each one's swim (tracker.py) and plays the
level frame-exactly: for each candidate tap it replays the cast (or the net throw, or the bomb)
frame by frame against the predicted positions, applies the level's catch rules and picks the
tap that earns most per frame of rod time. Timings, as the game runs them (frame 1 is the frame
in which the tap is delivered):

- cast: the hook flies from its home to the tapped point in frames 1-30, waits there in 31-90
  and comes home in 91-120, turning to point along its line; a catch in frame c stops it there
  for 30 frames, brings it home in the next 30, and the rods take a new cast from frame c + 121
  (from 121 without a catch).
- net: the thrown net flies from the boat to the point in frames 1-45, growing, and shrinks
  there in 46-51; it sweeps while at least 0.3 wide; the open net at the point takes junk. The
  next throw is taken from frame 157.
- bomb: the blast area is at full size on the point in frames 60-120 of the throw; the first
  of those frames in which it covers anything blows up everything it covers.
"""
import math
import os
import re
import shutil
import tempfile
import time

import numpy as np

from simlink import Sim
from tracker import Track

OBJECTS = ["smallFish.%d" % i for i in range(8)] + ["bigFish.%d" % j for j in range(6)] + \
          ["junk.%d" % k for k in range(4)]
N_SMALL, N_BIG, N_JUNK = 8, 6, 4
SMALL = np.arange(0, 8)
OBSTACLES = np.arange(8, 18)
NONE = 10 ** 6  # "never" as a frame number

WATER_TOP = 400.0  # a tap is in the water strictly below this line

MODE_NAMES = {"plain": "plain", "two": "two-fish hook", "count": "catch-count", "net": "net"}

# cast timeline, in frames from the tap's frame (1)
OUT, WAIT, BACK = 30, 60, 30
CAST = OUT + WAIT + BACK  # 120
REEL_WAIT, REEL_BACK = 30, 30
NEXT_CAST = 121  # frames after the catch (or after the tap, without one) that a new cast is taken
NET_FLIGHT, NET_SHRINK, NET_NEXT = 45, 6, 157
BLAST_FIRST, BLAST_LAST = 60, 120

HOOK_DELAYS = (0, 8, 18, 32)
ABSENCE_POINTS = 0.2  # what a second of a caught fish staying away costs, in points
NET_DELAYS = (0, 8, 18, 32)


def _mode(level, view_type):
    if level <= 3 or level == 5:
        return "plain"
    return {0: "two", 1: "count", 2: "net"}.get(view_type, "plain")


def _parked(node):
    return node.get("x", 0) > 1e6


def _label_number(text):
    m = re.match(r"\s*(-?\d+)", text or "")
    return int(m.group(1)) if m else None


class Geometry:
    """Sizes read from the play area's nodes at the start of the level."""

    def __init__(self, nodes, scale_xy):
        hook = nodes["flyingHook"]
        self.home = np.array([hook["x"], hook["y"]])
        self.hook_w = hook["width"] * hook["scaleX"]
        self.hook_h = hook["height"] * hook["scaleY"]
        self.hook_ax = hook["anchorX"] * self.hook_w
        self.hook_ay = hook["anchorY"] * self.hook_h
        fish = nodes["smallFish.0"]
        self.unit = (fish["scaleX"], fish["scaleY"])  # every swimmer starts at unit scale
        self.unit_x = self.unit[0] / scale_xy  # unit scale across is unitX times Scale_XY
        boat = nodes["boat"]
        self.boat = np.array([boat["x"], boat["y"]])
        net = nodes["thrownNet"]
        self.net_w, self.net_h = net["width"], net["height"]
        opened = nodes["openNet"]
        self.open_w, self.open_h = opened["width"], opened["height"]
        blast = nodes["bombBlast"]
        self.blast_w = blast["width"] * self.unit[0]
        self.blast_h = blast["height"] * self.unit[1]
        zone = nodes["tapZone"]
        self.zone = None if _parked(zone) else zone["box"]
        self.edges = [n["box"] for n in (nodes["edgeMarks.0"], nodes["edgeMarks.1"]) if not _parked(n)]
        button = nodes["bombButton"]
        self.bomb_button = None if _parked(button) else (button["box"][0] + button["box"][2] / 2.0,
                                                         button["box"][1] + button["box"][3] / 2.0)

    def tappable(self, x, y):
        """Points where a tap in the water casts (or throws)."""
        ok = (y < WATER_TOP - 2.0) & (y > 4.0) & (x > 4.0) & (x < 1020.0)
        if self.zone is not None:
            zx, zy, zw, zh = self.zone
            ok &= (x > zx + 2) & (x < zx + zw - 2) & (y > zy + 2) & (y < zy + zh - 2)
        for ex, ey, ew, eh in self.edges:
            ok &= ~((x >= ex - 2) & (x <= ex + ew + 2) & (y >= ey - 2) & (y <= ey + eh + 2))
        return ok

    def hook_aim(self, px, py):
        """The hook's turn when it points from its home at (px, py): clockwise degrees."""
        aim = -np.degrees(np.arctan2(py - self.home[1], px - self.home[0]))
        turn = aim - 90.0
        turn = np.where(turn >= 180.0, turn - 360.0, turn)
        return np.where(turn < -180.0, turn + 360.0, turn)

    def hook_boxes(self, hx, hy, rot):
        """Axis-aligned boxes (x0, y0, x1, y1) of the hook at (hx, hy) turned by rot degrees."""
        th = np.radians(rot)
        c, s = np.cos(th), np.sin(th)
        xs = []
        ys = []
        for px, py in ((-self.hook_ax, -self.hook_ay), (self.hook_w - self.hook_ax, -self.hook_ay),
                       (-self.hook_ax, self.hook_h - self.hook_ay),
                       (self.hook_w - self.hook_ax, self.hook_h - self.hook_ay)):
            xs.append(px * c + py * s)
            ys.append(-px * s + py * c)
        xs = np.stack(xs)
        ys = np.stack(ys)
        return hx + xs.min(0), hy + ys.min(0), hx + xs.max(0), hy + ys.max(0)

    def cast_path(self, px, py):
        """Hook position and turn in cast frames 1..120 for taps at (px, py): arrays (J, 120)."""
        turn = self.hook_aim(px, py)[:, None]
        c = np.arange(1, CAST + 1, dtype=float)[None, :]
        out = np.clip(c / OUT, 0.0, 1.0)
        back = np.clip((c - OUT - WAIT) / BACK, 0.0, 1.0)
        hx = self.home[0] + (px[:, None] - self.home[0]) * out
        hy = self.home[1] + (py[:, None] - self.home[1]) * out
        hx = hx + (self.home[0] - px[:, None]) * back
        hy = hy + (self.home[1] - py[:, None]) * back
        rot = turn * out * (1.0 - back)
        return hx, hy, rot

    def reel_path(self, qx, qy, qrot):
        """Hook after a catch at (qx, qy) turned qrot: frames 1..120 after the catch."""
        r = np.arange(1, CAST + 1, dtype=float)[None, :]
        back = np.clip((r - REEL_WAIT) / REEL_BACK, 0.0, 1.0)
        hx = qx[:, None] + (self.home[0] - qx[:, None]) * back
        hy = qy[:, None] + (self.home[1] - qy[:, None]) * back
        rot = qrot[:, None] * (1.0 - back)
        return hx, hy, rot


def _overlap(ax0, ay0, ax1, ay1, bx0, by0, bx1, by1):
    # rectangles that only share an edge intersect
    return (ax0 <= bx1) & (bx0 <= ax1) & (ay0 <= by1) & (by0 <= ay1)


def _first(mask, axis=-1):
    """1-based index of the first true along axis, NONE where there is none."""
    has = mask.any(axis)
    return np.where(has, mask.argmax(axis) + 1, NONE)


class Prediction:
    """Every object's predicted catch rectangle and box over the next frames."""

    def __init__(self, tracks, now, horizon):
        frames = now + np.arange(1, horizon + 1)
        n = len(tracks)
        self.x = np.empty((n, horizon))
        self.y = np.empty((n, horizon))
        self.ex = np.empty((n, horizon))
        self.ey = np.empty((n, horizon))
        self.sure = np.empty((n, horizon), dtype=bool)
        for i, t in enumerate(tracks):
            self.x[i], self.y[i], self.ex[i], self.ey[i], self.sure[i] = t.predict(frames)
        self.hw = np.array([t.w / 2.0 for t in tracks])[:, None]  # catch rectangle: the picture's size
        self.hh = np.array([t.h / 2.0 for t in tracks])[:, None]
        self.bw = np.array([t.bw / 2.0 for t in tracks])[:, None]  # box: the scaled picture
        self.bh = np.array([t.bh / 2.0 for t in tracks])[:, None]

    def rects(self, rows, cols, boxes=False, grown=False):
        """(x0, y0, x1, y1) of the objects `rows` at frame offsets `cols` (0-based; an array, or
        a slice): arrays (O, F). Grown rectangles also cover where an object may be when its
        path is not sure."""
        hw, hh = (self.bw, self.bh) if boxes else (self.hw, self.hh)
        hw, hh = hw[rows], hh[rows]
        x, y = self.x[rows][:, cols], self.y[rows][:, cols]
        if grown:
            hw = hw + self.ex[rows][:, cols]
            hh = hh + self.ey[rows][:, cols]
        return x - hw, y - hh, x + hw, y + hh


def _touch(area, rects):
    """area: (x0, y0, x1, y1) arrays (J, F); rects: (O, F) arrays. Contact mask (J, O, F)."""
    return _overlap(*[a[:, None, :] for a in area], *[r[None, :, :] for r in rects])


class LevelBot:
    def __init__(self, sim_path, assets, level, variant, seed, data_dir, log=None):
        self.level = level
        self.variant = variant
        self.seed = seed
        self.log = log
        self.sim = Sim(sim_path, assets, data_dir, seed)
        self.casts = 0
        self.penalties = 0
        self.wrong_taps = 0

    # -- observing --------------------------------------------------------------------------
    def _node_lines(self, names):
        return ["node " + n for n in names]

    def start(self):
        sim = self.sim
        stock = 3 if self.variant == "bombs" else 0
        ok = sim.batch(["set globleBomb %d" % stock, "goto play %d" % self.level])
        if ok[0].get("ok") is not True or ok[1].get("scene") != "PlayArea":
            raise RuntimeError("level %d did not open: %r" % (self.level, ok))
        extra = ["flyingHook", "boat", "thrownNet", "openNet", "bombBlast", "tapZone", "edgeMarks.0",
                 "edgeMarks.1", "bombButton"]
        answers = sim.batch(["scene", "state"] + self._node_lines(OBJECTS + extra))
        frame = sim.frame
        state = answers[1]
        nodes = {n["name"]: n for n in answers[2:]}
        self.geo = Geometry(nodes, state["Scale_XY"])
        self.mode = _mode(self.level, state["viewType"])
        self.time_limit = state["timeLeft"]
        if self.mode == "count":
            self.goal = state["targetsLeft"]
        else:
            self.goal = 20 * self.level + 50
        self.tracks = [Track(n, nodes[n], frame) for n in OBJECTS]
        self.bombs_at_start = stock
        self._close_popup()

    def _close_popup(self):
        """A level that brings a power-up for the first time opens its explanation over the
        level, paused; its OK button closes it."""
        for _ in range(6):
            if not self.sim.cmd("scene")["paused"]:
                return
            ok = self.sim.cmd("node okButton")
            if "box" not in ok:
                self.sim.cmd("frames 5")
                continue
            x, y, w, h = ok["box"]
            self.sim.batch(["tap %.2f %.2f" % (x + w / 2.0, y + h / 2.0), "frames 2"])
        if self.sim.cmd("scene")["paused"]:
            raise RuntimeError("the first-time popup of level %d did not close" % self.level)

    def observe(self):
        """State, then every swimmer twice, one frame apart; updates the tracks."""
        extra = ["flyingHook", "rope", "openNet", "thrownNet", "bombBlast"]
        lines = ["state", "sounds"] + self._node_lines(OBJECTS + extra) + ["frames 1"] + \
            self._node_lines(OBJECTS)
        before = self.sim.frame
        answers = self.sim.batch(lines)
        state, sounds = answers[0], answers[1]
        self.wrong_taps += sum("Wrong_tap" in s for s in sounds.get("sounds", []))
        first = answers[2:2 + len(OBJECTS)]
        nodes = {n.get("name"): n for n in answers[2 + len(OBJECTS):2 + len(OBJECTS) + len(extra)]}
        second = answers[3 + len(OBJECTS) + len(extra):]
        f1, f2 = before, self.sim.frame
        if state.get("screen") == "PlayArea" and all("x" in a for a in first + second):
            if self.log:
                self._check_predictions(f1, first)
            for t, a, b in zip(self.tracks, first, second):
                stable = b.get("visible", True) and abs(b["scaleX"] - t.unit[0]) < 1e-4 and \
                    abs(b["scaleY"] - t.unit[1]) < 1e-4 and a.get("visible", True)
                t.observe(f1, (a["x"], a["y"]), f2, (b["x"], b["y"]), stable)
        self.state = state
        self.nodes = nodes
        return state

    def _check_predictions(self, f1, seen):
        """Logs objects on screen that are not where their track said they would be."""
        for t, a in zip(self.tracks, seen):
            if t.v is None or f1 <= t.f:
                continue
            x, y, _, _, sure = t.predict([f1])
            err = math.hypot(x[0] - a["x"], y[0] - a["y"])
            if sure[0] and err > 1.5 and -50 < a["x"] < 1074:
                self.log("f%d %s off by %.1f: predicted (%.1f, %.1f) from f%d, seen (%.1f, %.1f); leg %d S %s E %s d %s" %
                         (f1, t.name, err, x[0], y[0], t.f, a["x"], a["y"], t.n, t.S, t.E, t.d))

    def running(self):
        s = self.state
        return s.get("screen") == "PlayArea" and s.get("dispatcherEnabled")

    def goal_reached(self):
        s = self.state
        if self.mode == "count":
            return s.get("targetsLeft", 1) <= 0
        return s.get("score", 0) >= self.goal

    # -- planning a cast --------------------------------------------------------------------
    def _hook_candidates(self, pred, D, targets):
        """Taps at which the hook meets one of `targets` (object indices) on its way out or
        while it waits, cast after D frames."""
        pts = []
        H = self.geo.home
        for o in targets:
            for ca in (8, 14, 20, 26, 30, 42, 60, 80):
                k = D + ca - 1
                if not pred.sure[o, k]:
                    continue
                mx, my = pred.x[o, k], pred.y[o, k]
                if my > WATER_TOP + 40 or my < -30 or mx < -60 or mx > 1084:
                    continue
                if ca < OUT:
                    # the hook passes the fish on its way to a point beyond it
                    px = H[0] + (mx - H[0]) * OUT / ca
                    py = H[1] + (my - H[1]) * OUT / ca
                    pts.append((px, py))
                elif ca == OUT and self.mode == "two":
                    # a wider net of points where the waiting hook may take a second fish
                    for dx in (-44, -22, 0, 22, 44):
                        for dy in (-20, 0, 20):
                            pts.append((mx + dx, my + dy))
                else:
                    for dx, dy in ((0, 0), (0, -14), (0, 14), (-22, 0), (22, 0)):
                        pts.append((mx + dx, my + dy))
        if not pts:
            return None
        pts = np.array(pts)
        pts[:, 1] = np.minimum(pts[:, 1], WATER_TOP - 3.0)
        keep = self.geo.tappable(pts[:, 0], pts[:, 1])
        pts = pts[keep]
        return pts if len(pts) else None

    def plan_cast(self, pred):
        """Best (rate, delay, x, y, catch frame, gain) over the delays, or None."""
        wanted = None
        if self.mode == "count":
            st = self.state
            wanted = st["targetOrder"][st["targetCursor"]]
            targets = [wanted]
        else:
            targets = [o for o in range(N_SMALL)]
        best = None
        for D in HOOK_DELAYS:
            pts = self._hook_candidates(pred, D, targets)
            if pts is None:
                continue
            px, py = pts[:, 0], pts[:, 1]
            hx, hy, rot = self.geo.cast_path(px, py)
            hook = self.geo.hook_boxes(hx, hy, rot)
            cols = slice(D, D + CAST)
            if wanted is not None:
                rows = np.array([wanted])
                others = np.array([o for o in range(len(OBJECTS)) if o != wanted])
            else:
                rows, others = SMALL, OBSTACLES
            on = _touch(hook, pred.rects(rows, cols)) & pred.sure[rows][:, cols][None]
            first_on = _first(on)  # (J, targets): first frame the hook surely has it
            first_other = _first(_touch(hook, pred.rects(others, cols, grown=True))).min(1)
            i1 = rows[first_on.argmin(1)]
            c1 = first_on.min(1)
            # in one frame a small fish goes before anything else (and the wanted fish first)
            good = (c1 < NONE) & (c1 <= first_other)
            gain = np.where(good, 1.0 if wanted is not None else 10.0, 0.0)
            idle = D + np.where(good, c1, 0) + NEXT_CAST
            c2 = np.full(len(px), NONE)
            worth = gain.copy()
            if wanted is None:
                worth -= np.where(good, self._absence_cost(i1, D + c1), 0.0)
            if self.mode == "two" and good.any():
                c2, i2 = self._second_catch(pred, D, px, py, hx, hy, rot, good, c1, i1)
                two = c2 < NONE
                gain = np.where(two, 20.0, gain)
                worth = np.where(two, worth + 10.0 - self._absence_cost(i2, D + c2), worth)
                idle = np.where(two, D + c2 + NEXT_CAST, idle)
            rate = worth / idle
            j = int(np.argmax(rate))
            if rate[j] > 0 and (best is None or rate[j] > best[0] + 1e-9):
                catch = int(c2[j]) if c2[j] < NONE else int(c1[j])
                best = (float(rate[j]), D, float(px[j]), float(py[j]), catch, float(gain[j]))
        return best

    def _second_catch(self, pred, D, px, py, hx, hy, rot, good, c1, i1, top=40):
        """Frame (from the tap) of a second small fish on the hook after the first, per tap."""
        out = np.full(len(px), NONE)
        idx = np.nonzero(good)[0]
        if not len(idx):
            return out, np.zeros(len(px), dtype=int)
        if len(idx) > top:
            idx = idx[np.argsort(c1[idx])[:top]]
        q = c1[idx] - 1
        qx, qy, qr = hx[idx, q], hy[idx, q], rot[idx, q]
        rx, ry, rr = self.geo.reel_path(qx, qy, qr)
        hook = self.geo.hook_boxes(rx, ry, rr)  # (M, 120)
        # the small fish at the frames after each first catch: frame index D + c1 + r - 1
        cols = D + c1[idx][:, None] + np.arange(CAST)[None, :]  # (M, 120), 0-based
        cols = np.minimum(cols, pred.x.shape[1] - 1)
        o = np.arange(N_SMALL)[:, None, None]
        x, y = pred.x[o, cols[None]], pred.y[o, cols[None]]  # (8, M, 120)
        sure = pred.sure[o, cols[None]]
        hw, hh = pred.hw[:N_SMALL, :, None], pred.hh[:N_SMALL, :, None]
        touch = _overlap(hook[0][None], hook[1][None], hook[2][None], hook[3][None],
                         x - hw, y - hh, x + hw, y + hh) & sure
        touch[i1[idx], np.arange(len(idx)), :] = False  # the first fish is back at an edge
        firsts = _first(touch.transpose(1, 0, 2))  # (M, 8)
        first = firsts.min(1)
        out[idx] = np.where(first < NONE, c1[idx] + first, NONE)
        which = np.zeros(len(px), dtype=int)
        which[idx] = firsts.argmin(1)
        return out, which

    def _absence_cost(self, fish, offsets):
        """Points a catch costs in fish to come: most small fish come back in at the edge they
        swim towards and stay out for the rest of their leg and the way back; fish 0 and 2
        come back in behind themselves. Per tap: fish indices and frame offsets of the catch."""
        cost = np.zeros(len(fish))
        now = self.sim.frame
        for j, (i, k) in enumerate(zip(fish, offsets)):
            if i in (0, 2) or k >= NONE:
                continue
            t = self.tracks[i]
            rest = (t.E - now - k) / 60.0 if t.E is not None and t.E > now + k else 8.0
            cost[j] = ABSENCE_POINTS * rest
        return cost

    # -- planning a net throw ---------------------------------------------------------------
    def plan_net(self, pred):
        g = self.geo
        xs = np.arange(30.0, 1000.0, 24.0)
        ys = np.arange(14.0, WATER_TOP - 2.0, 24.0)
        px, py = [a.ravel() for a in np.meshgrid(xs, ys)]
        keep = g.tappable(px, py)
        px, py = px[keep], py[keep]
        thrown = self.nodes.get("thrownNet", {})
        s0x, s0y = thrown.get("scaleX", 0.0), thrown.get("scaleY", 0.0)
        opened = self.nodes.get("openNet", {})
        o0x, o0y = opened.get("scaleX", 0.0), opened.get("scaleY", 0.0)
        ux, uy = g.unit
        k = np.arange(1, NET_FLIGHT + NET_SHRINK + 1, dtype=float)
        grow = np.clip(k / NET_FLIGHT, 0, 1)
        shrink = np.clip((k - NET_FLIGHT) / NET_SHRINK, 0, 1)
        sx = (s0x + (ux - s0x) * grow) * (1 - shrink)
        sy = (s0y + (uy - s0y) * grow) * (1 - shrink)
        # the net sweeps once it is 0.3 wide (unitX, not unit scale)
        sweep = sx >= 0.3 * g.unit_x
        frames = np.nonzero(sweep)[0]  # 0-based frame offsets (frame = offset + 1)
        opened_sx = o0x + (ux - o0x) * shrink
        opened_sy = o0y + (uy - o0y) * shrink
        best = None
        values = np.array([10.0] * N_SMALL + [-20.0] * N_BIG + [-10.0] * N_JUNK)
        weights = np.where(values < 0, values * 1.6, values)
        for D in NET_DELAYS:
            fk = frames  # cast frames with sweeping
            cx = g.boat[0] + (px[:, None] - g.boat[0]) * grow[None, fk]
            cy = g.boat[1] + (py[:, None] - g.boat[1]) * grow[None, fk]
            hw = g.net_w * sx[fk] / 2.0
            hh = g.net_h * sy[fk] / 2.0
            net = (cx - hw, cy - hh, cx + hw, cy + hh)
            ow = g.open_w * opened_sx[fk] / 2.0
            oh = g.open_h * opened_sy[fk] / 2.0
            opn = (px[:, None] - ow, py[:, None] - oh, px[:, None] + ow, py[:, None] + oh)
            cols = D + fk
            fish = _touch(net, pred.rects(SMALL, cols, boxes=True)) & pred.sure[SMALL][:, cols][None]
            big = _touch(net, pred.rects(np.arange(8, 14), cols, boxes=True, grown=True))
            junk = _touch(opn, pred.rects(np.arange(14, 18), cols, boxes=True, grown=True))
            # small fish count when sure; big fish and junk whenever they may be there
            c = np.concatenate([fish, big, junk], axis=1)  # (J, O, F)
            taken = np.zeros(c.shape[:2], dtype=bool)
            score = np.zeros(len(px))
            rows = np.arange(len(px))
            for f in range(c.shape[2]):
                avail = c[:, :, f] & ~taken
                has = avail.any(1)
                if not has.any():
                    continue
                o = avail.argmax(1)
                taken[rows[has], o[has]] = True
                score[has] += weights[o[has]]
            rate = score / (D + NET_NEXT)
            j = int(np.argmax(rate))
            if score[j] > 0 and (best is None or rate[j] > best[0] + 1e-9):
                best = (float(rate[j]), D, float(px[j]), float(py[j]), NET_FLIGHT + 3, float(score[j]))
        return best

    # -- planning a bomb --------------------------------------------------------------------
    def plan_bomb(self, pred, throw_frame):
        """Best (points, x, y, blast frame) for a throw delivered at offset throw_frame (1-based
        frame from now), or None."""
        g = self.geo
        xs = np.arange(40.0, 990.0, 20.0)
        ys = np.arange(20.0, WATER_TOP - 2.0, 20.0)
        px, py = [a.ravel() for a in np.meshgrid(xs, ys)]
        lo = throw_frame - 1 + BLAST_FIRST - 1
        hi = throw_frame - 1 + BLAST_LAST
        if hi > pred.x.shape[1]:
            return None
        hw, hh = g.blast_w / 2.0, g.blast_h / 2.0
        F = hi - lo
        blast = tuple(np.repeat(a[:, None], F, axis=1) for a in (px - hw, py - hh, px + hw, py + hh))
        everything = np.arange(len(OBJECTS))
        cols = slice(lo, hi)
        may = _touch(blast, pred.rects(everything, cols, boxes=True, grown=True))
        sure = _touch(blast, pred.rects(everything, cols, boxes=True)) & pred.sure[:, cols][None]
        hit_any = may.any(1)  # (J, F): the blast goes off in the first frame anything may be under it
        first = hit_any.argmax(1)
        has = hit_any.any(1)
        rows = np.arange(len(px))
        at = sure[rows, :, first]  # (J, O) what is surely under it then
        values = np.array([10.0] * N_SMALL + [20.0] * N_BIG + [10.0] * N_JUNK)
        points = np.where(has, (at * values[None, :]).sum(1), 0.0)
        j = int(np.argmax(points))
        if points[j] <= 0:
            return None
        return float(points[j]), float(px[j]), float(py[j]), int(first[j]) + BLAST_FIRST

    def maybe_bomb(self, busy_for):
        """Throws a bomb where it pays most if that is worth it now. `busy_for`: frames before
        the rods (or the net) take a new cast anyway."""
        if self.variant != "bombs" or self.geo.bomb_button is None or self.stock <= 0:
            return False
        st = self.state
        if st.get("bombArmed") or self.nodes["bombBlast"]["actions"] or self.nodes["openNet"]["actions"]:
            return False
        if self.goal_reached():
            return False
        pred = Prediction(self.tracks, self.sim.frame, 2 + BLAST_LAST + 2)
        plan = self.plan_bomb(pred, 2)
        if plan is None:
            return False
        points, x, y, blast = plan
        left = st["timeLeft"]
        share = left / float(self.time_limit)
        # save bombs for crowds: early on a better one comes along, and a blast sends all it
        # hits back to the edges, where most of them swim away
        need = 100.0 if share > 0.6 else 80.0 if share > 0.3 else 40.0
        if left < 12 or self.stock * 8 >= left:
            need = 10.0
        if blast + 2 > busy_for:
            need += 10.0
        if points < need:
            return False
        bx, by = self.geo.bomb_button
        self.run(["tap %.2f %.2f" % (bx, by), "frames 1", "tap %.2f %.2f" % (x, y)], 1)
        self.stock -= 1
        if self.log:
            self.log("f%d bomb at (%.0f, %.0f) for %d, blast in %d" % (self.sim.frame, x, y, points, blast))
        return True

    # -- playing ----------------------------------------------------------------------------
    def rods_idle(self):
        n = self.nodes
        if self.mode == "net":
            return n["openNet"]["actions"] == 0 and not self.state.get("bombArmed")
        return n["rope"]["actions"] == 0 and n["flyingHook"]["actions"] == 0 and not self.state.get("bombArmed")

    def run(self, lines, frames, score_frames=0):
        """Sends `lines` (taps), then runs `frames` frames: the first `score_frames` one at a
        time reading the score label (a drop is a penalty), the rest in steps that read the
        countdown label (it stops when the level ends, so the last value read is the time left
        at the end)."""
        lines = list(lines)
        score_frames = min(score_frames, frames)
        lines += ["frames 1", "node scoreLabel"] * score_frames
        rest = frames - score_frames
        while rest > 0:
            step = min(30, rest)
            lines += ["frames %d" % step, "node timerLabel"]
            rest -= step
        prev = self.state.get("score", 0)
        for a in self.sim.batch(lines):
            name = a.get("name")
            if name == "scoreLabel":
                s = _label_number(a.get("text"))
                if s is not None:
                    if s < prev:
                        self.penalties += 1
                    prev = s
            elif name == "timerLabel":
                t = _label_number(a.get("text"))
                if t is not None:
                    self.last_timer = t

    def play(self):
        self.start()
        self.stock = self.bombs_at_start
        self.last_timer = self.time_limit
        self.idle_at = 0
        # the countdown, a first-time popup and the hand-over to level complete, with room
        self.last_frame = self.sim.frame + 60 * (self.time_limit + 30)
        while True:
            state = self.observe()
            if state.get("screen") == "PlayArea":
                self.last_timer = state.get("timeLeft", self.last_timer)
            if not self.running():
                break
            if self.goal_reached():
                self.run([], 30)
                continue
            if state.get("bombArmed") and self.nodes["bombBlast"]["actions"] == 0:
                # the blast found nothing: take the bomb back (a touch on the button disarms; with
                # the stock spent it also plays the wrong-tap sound, which is no penalty)
                bx, by = self.geo.bomb_button
                self.run(["tap %.2f %.2f" % (bx, by)], 1)
                if self.stock <= 0:
                    self.wrong_taps -= 1
                continue
            if self.sim.frame > self.last_frame:
                raise RuntimeError("level %d did not end in its time" % self.level)
            if not self.rods_idle():
                # frames until the next cast can be taken (the next observation takes one)
                self.run([], max(4, self.idle_at - 2 - self.sim.frame))
                continue
            horizon = max(HOOK_DELAYS) + 2 * CAST + 4 if self.mode != "net" else max(NET_DELAYS) + 60
            pred = Prediction(self.tracks, self.sim.frame, horizon)
            plan = self.plan_net(pred) if self.mode == "net" else self.plan_cast(pred)
            if plan is None:
                if not self.maybe_bomb(0):
                    self.run([], 10)
                continue
            rate, D, x, y, catch, gain = plan
            if D:
                self.run([], D)
            tap = "tap %.2f %.2f" % (x, y)
            self.casts += 1
            # the tap is taken in the next frame
            self.idle_at = self.sim.frame + 1 + (NET_NEXT - 1 if self.mode == "net" else catch + NEXT_CAST - 1)
            if self.log:
                self.log("f%d %s at (%.0f, %.0f): gain %g, catch at %d" %
                         (self.sim.frame, "throw" if self.mode == "net" else "cast", x, y, gain, catch))
            if self.mode == "net":
                # the net takes its penalties in the frames of its flight
                self.run([tap], NET_NEXT - 2, score_frames=NET_FLIGHT + NET_SHRINK)
            elif self.variant == "bombs" and self.geo.bomb_button is not None and self.stock > 0:
                # look again right after the catch: the reel-in is the time for a bomb
                self.run([tap], catch + 1)
                self.observe()
                if self.running():
                    self.maybe_bomb(NEXT_CAST - 2)
            else:
                self.run([tap], catch + NEXT_CAST - 2)
        return self.finish()

    def finish(self):
        sim = self.sim
        time_left = self.last_timer
        for _ in range(40):
            if sim.cmd("scene")["scene"] == "LevelComplete":
                break
            sim.cmd("wait 0.25")
        state = sim.cmd("state")
        settings = sim.cmd("settings")
        stars = settings.get("globleStar_%d" % self.level)
        bombs_left = settings.get("globleBomb", 0)
        SCORE = state.get("SCORE", 0)
        if self.mode == "count":
            result = SCORE - 3
            penalties = self.wrong_taps
        else:
            result = SCORE
            penalties = self.penalties if self.mode == "net" else self.wrong_taps
        reached = result >= self.goal
        return {
            "level": self.level,
            "variant": self.variant,
            "seed": self.seed,
            "mode": MODE_NAMES[self.mode],
            "goal": self.goal,
            "time_limit": self.time_limit,
            "result": result,
            "stars": stars,
            "goal_reached": bool(reached),
            "seconds_left": time_left if reached else None,
            "casts": self.casts,
            "penalties": penalties,
            "bombs_spent": self.bombs_at_start - bombs_left,
        }


def play_level(sim_path, assets, level, variant, seed, log=None):
    """Plays one level in a fresh sim with a fresh data folder; returns its record."""
    data_dir = tempfile.mkdtemp(prefix="bw-balance-")
    t0 = time.monotonic()
    bot = None
    try:
        bot = LevelBot(sim_path, assets, level, variant, seed, os.path.join(data_dir, "data"), log)
        record = bot.play()
        code = bot.sim.close()
        bot = None
        if code != 0:
            raise RuntimeError("the sim exited with %d" % code)
        record["wall_seconds"] = round(time.monotonic() - t0, 2)
        return record
    finally:
        if bot is not None:
            bot.sim.close()
        shutil.rmtree(data_dir, ignore_errors=True)
