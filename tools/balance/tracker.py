"""Where every fish, big fish and junk object will be.

Each object swims legs of whole seconds, one after the other, each towards one of four points
just outside the left or right edge of the water, alternating sides; the two kinds of leg
(their points and lengths) are drawn once per level. Moves are relative: an object put
somewhere else (a caught fish coming back in at an edge) keeps its leg's velocity, and its leg
still ends on time wherever it then is; the next leg heads from there for its own point.

The tracker sees an object in pairs of observations one frame apart. When a leg starts it fits
the leg's point and length to the measured velocity (the velocity of a leg is exactly
(point - start) / length, so the fit is a choice among a few dozen values), and from then on
knows the leg exactly: where the object goes, how fast, and when the leg ends. After one leg
of each kind it knows the whole swim.

Frames are counted as the sim counts them (time x 60). A leg runs from its start frame S, where
the object is at the leg's start point, to its end frame E, where its move is complete.
"""
import numpy as np

LEFT_X, RIGHT_X = -200.0, 1224.0
LEFT_POINTS = [np.array([LEFT_X, y]) for y in (300.0, 240.0, 180.0, 120.0)]
RIGHT_POINTS = [np.array([RIGHT_X, y]) for y in (330.0, 270.0, 210.0, 150.0)]
ALL_LENGTHS = np.arange(5, 61)  # whole seconds
SAME_V = 0.6  # px/s: two measured velocities closer than this belong to one leg
GUESS_MARGIN = 40  # frames before an estimated (not fitted) leg end where predictions stop being sure


def leg_lengths(kind, index):
    """The lengths the game draws for an object's legs, in whole seconds."""
    if kind == "junk":
        return np.arange(30, 51)
    if kind == "bigFish" and index >= 2:
        return np.arange(25, 36)
    return np.arange(15, 21)


def fit_leg(start, v, left, lengths):
    """The legs from `start` whose velocity ((point - start) / length) is near `v`, best first:
    a list of (error, point, length, velocity)."""
    tol = 0.4 + 0.01 * float(np.hypot(v[0], v[1]))
    out = []
    for T in (LEFT_POINTS if left else RIGHT_POINTS):
        vs = (T[None, :] - start[None, :]) / lengths[:, None]
        err = np.hypot(vs[:, 0] - v[0], vs[:, 1] - v[1])
        for i in np.nonzero(err <= tol)[0]:
            out.append((float(err[i]), T, int(lengths[i]), vs[i]))
    out.sort(key=lambda c: c[0])
    return out


class Track:
    """One swimming object, seen through `node NAME` answers."""

    def __init__(self, name, node, frame):
        self.name = name
        self.kind = name.split(".")[0]
        self.index = int(name.split(".")[1])
        self.w, self.h = float(node["width"]), float(node["height"])
        self.unit = (float(node["scaleX"]), float(node["scaleY"]))
        self.bw, self.bh = self.w * self.unit[0], self.h * self.unit[1]
        self.start = np.array([node["x"], node["y"]], dtype=float)
        self.f = frame
        self.p = self.start.copy()
        self.v = None  # velocity of the current leg, px/s
        self.n = 0  # leg number
        self.S = None  # start frame of the current leg
        self.E = None  # end frame of the current leg
        self.fitted = False  # E is exact (the leg's point and length are known)
        self.lsp = self.start.copy()  # position at the start of the current leg
        self.first_left = None
        self.d = [None, None]  # leg lengths (s) by kind of leg (leg number mod 2)
        self.T = [None, None]  # leg points by kind of leg
        self.stable = True
        self.lengths = leg_lengths(self.kind, self.index)

    def _left(self, n):
        return (n % 2 == 0) == bool(self.first_left)

    def _next_leg(self, n, E, pE):
        """Velocity and end frame of leg n + 1 starting at pE in frame E, when its kind is known."""
        k = (n + 1) % 2
        if self.d[k] is None or self.T[k] is None:
            return None
        return (self.T[k] - pE) / self.d[k], E + 60 * self.d[k]

    def _advance(self, fq):
        """The model at frame fq, through the leg ends it can foresee: (f, p, v, n, S, E,
        fitted, blocked). Blocked: it stopped at the end E of a leg whose successor is unknown
        (f = E)."""
        f, p, v, n, S, E, fitted = self.f, self.p.copy(), self.v.copy(), self.n, self.S, self.E, self.fitted
        while fitted and E is not None and fq > E:
            pE = p + v * (E - f) / 60.0
            nxt = self._next_leg(n, E, pE)
            if nxt is None:
                return E, pE, v, n, S, E, fitted, True
            v, E2 = nxt
            f, p, n, S, E = E, pE, n + 1, E, E2
        return fq, p + v * (fq - f) / 60.0, v, n, S, E, fitted, False

    def _start_leg(self, n, S, lsp, f1, p1, vm):
        """Leg n began at frame S at lsp (either may be None); fits it from the velocity vm
        measured at f1, where the object was at p1."""
        self.n, self.S, self.lsp = n, S, lsp
        k = n % 2
        if lsp is not None:
            if np.all(np.abs(vm) < 1e-3):
                # resting on its own point: this leg goes nowhere, for a length not known yet
                self.v, self.E, self.fitted = vm, None, False
                if self.T[k] is None:
                    self.T[k] = lsp.copy()
                return
            legs = fit_leg(lsp, vm, self._left(n), self.lengths) or \
                fit_leg(lsp, vm, self._left(n), ALL_LENGTHS)
            if legs and S is None:
                v = legs[0][3]
                c = int(np.argmax(np.abs(v)))
                S = int(round(f1 - 60.0 * (p1[c] - lsp[c]) / v[c]))
                self.S = S
            if legs and len({c[2] for c in legs}) > 1:
                # a straight run along an edge: several points at several lengths fit; the
                # leg ends no sooner than the shortest
                d = min(c[2] for c in legs)
                self.v, self.E, self.fitted = vm, S + 60 * d, False
                return
            if legs:
                _, T, d, v = legs[0]
                self.T[k], self.d[k] = T, d
                self.v, self.E, self.fitted = v, S + 60 * d, True
                return
        # no fit: keep the measured velocity and guess the end at the edge it heads for
        self.v, self.fitted = vm, False
        tx = LEFT_X if self._left(n) else RIGHT_X
        if abs(vm[0]) > 1.0 and (tx - p1[0]) / vm[0] > 0:
            self.E = int(round(f1 + 60.0 * (tx - p1[0]) / vm[0]))
        elif S is not None and self.d[k] is not None:
            self.E = S + 60 * self.d[k]
        else:
            self.E = None

    def observe(self, f1, p1, f2, p2, stable=True):
        """Two observations, frames f1 < f2 (one apart)."""
        p1 = np.asarray(p1, dtype=float)
        p2 = np.asarray(p2, dtype=float)
        vm = (p2 - p1) * 60.0 / (f2 - f1)
        if not stable:
            # being thrown back from the boat: a move of its own on top of the swim
            self.stable = False
            self.f, self.p = f2, p2
            if self.v is None:
                self.v = np.zeros(2)
            return
        if self.v is None:
            self.first_left = vm[0] < 0 if abs(vm[0]) > 1.0 else self.start[0] < 512.0
            self._start_leg(0, None, self.start, f1, p1, vm)
        else:
            self._update(f1, p1, vm)
        self.stable = True
        self.f, self.p = f1, p1

    def _update(self, f1, p1, vm):
        f, p, v, n, S, E, fitted, blocked = self._advance(f1)
        if not blocked and np.all(np.abs(vm - v) < SAME_V):
            # the leg the model expected (perhaps after a jump back to an edge)
            self.n, self.S, self.E, self.fitted = n, S, E, fitted
            if fitted:
                self.v = v
                return
            self.v = vm
            if S is not None and self.lsp is not None:
                self._start_leg(n, S, self.lsp, f1, p1, vm)
            elif E is not None and E <= f1:
                # the guessed end has passed and the leg goes on: guess again
                self._start_leg(n, S, None, f1, p1, vm)
            return
        if blocked:
            # the leg ended on time; the next one is new to the model
            self._start_leg(n + 1, E, p, f1, p1, vm)
            return
        if n > self.n and self.d[n % 2] is not None:
            # the next leg started on time, but from elsewhere: the object was moved just before
            k = n % 2
            self.n, self.S, self.E, self.fitted, self.v = n, S, S + 60 * self.d[k], True, vm
            self.lsp = self.T[k] - vm * self.d[k] if self.T[k] is not None else None
            return
        # a leg end the model did not foresee: where the two straight paths meet
        dv = v - vm
        c = int(np.argmax(np.abs(dv)))
        B = f1 + 60.0 * (p1[c] - p[c]) / dv[c] if abs(dv[c]) > 1e-6 else None
        lower = max(self.f, S if S is not None else self.f)
        if B is None or not (lower - 3 <= B <= f1 + 1):
            self._start_leg(n + 1, None, None, f1, p1, vm)
            return
        B = int(round(B))
        if S is not None and not fitted:
            whole = (B - S) / 60.0
            if abs(whole - round(whole)) < 0.05 and round(whole) >= 1:
                self.d[n % 2] = int(round(whole))
        self._start_leg(n + 1, B, p + v * (B - f) / 60.0, f1, p1, vm)

    def predict(self, frames):
        """Positions at the given absolute frames (ascending, after the last observation):
        (x, y, ex, ey, sure). Past a leg end whose next leg is unknown the object heads for the
        other edge at a middling speed, and (ex, ey) widen its rectangle on each side to cover
        the legs it may be on; sure is False there."""
        frames = np.asarray(frames, dtype=float)
        x = np.empty_like(frames)
        y = np.empty_like(frames)
        ex = np.zeros_like(frames)
        ey = np.zeros_like(frames)
        sure = np.ones(frames.shape, dtype=bool)
        if self.v is None:
            x[:] = self.p[0]
            y[:] = self.p[1]
            return x, y, ex + 200.0, ey + 100.0, ~sure
        f, p, v, n, E, fitted = float(self.f), self.p.copy(), self.v.copy(), self.n, self.E, self.fitted
        if E is None or (not fitted and E < f):
            # the end of this leg is not known at all: it may come at any time
            E = f + GUESS_MARGIN
            fitted = False
        lo = 0
        for _ in range(6):
            hi = int(np.searchsorted(frames, E, side="right"))
            seg = frames[lo:hi]
            x[lo:hi] = p[0] + v[0] * (seg - f) / 60.0
            y[lo:hi] = p[1] + v[1] * (seg - f) / 60.0
            if not fitted:
                sure[lo:hi] &= seg < E - GUESS_MARGIN
            lo = hi
            if lo >= len(frames):
                break
            pE = p + v * (E - f) / 60.0
            nxt = self._next_leg(n, E, pE) if fitted else None
            if nxt is None:
                seg = (frames[lo:] - E) / 60.0
                tx = RIGHT_X if self._left(n) else LEFT_X
                d_fast, d_slow = float(self.lengths[0]), float(self.lengths[-1])
                fast, slow = (tx - pE[0]) / d_fast, (tx - pE[0]) / d_slow
                x[lo:] = pE[0] + 0.5 * (fast + slow) * seg
                y[lo:] = pE[1] + (240.0 - pE[1]) / d_slow * seg
                ex[lo:] = 0.5 * abs(fast - slow) * seg + 4.0
                ey[lo:] = (abs(240.0 - pE[1]) + 90.0) / d_fast * seg + 4.0
                sure[lo:] = False
                break
            v, E2 = nxt
            f, p, n, E = float(E), pE, n + 1, E2
        if not self.stable:
            sure[:] = False
            ex += 30.0
            ey += 30.0
        return x, y, ex, ey, sure
