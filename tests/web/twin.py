"""The sim and the page side by side: every command goes to both, and their answers must be
the same (numbers within a hundredth of a point: wasm's maths library may round a last bit
otherwise)."""
import math

TOLERANCE = 0.01
# A label is drawn from the same font file by another rasteriser (stb_truetype in the page,
# FreeType on the desktop): its size may differ by a pixel, and its box by as much scaled.
LABEL_PIXEL = 1.0


def label_tolerance(node, window_stretch):
    scale = max(abs(node.get("scaleX", 1.0)), abs(node.get("scaleY", 1.0)), 1.0)
    return {"width": LABEL_PIXEL + TOLERANCE, "height": LABEL_PIXEL + TOLERANCE,
            "box": LABEL_PIXEL * scale * window_stretch + TOLERANCE}


def differences(a, b, path="", out=None, limit=8, tolerance=TOLERANCE, window_stretch=1.25):
    """Where two JSON answers differ, as 'path: sim value != page value' lines."""
    if out is None:
        out = []
    if len(out) >= limit:
        return out
    if isinstance(a, bool) or isinstance(b, bool):
        if a is not b:
            out.append("%s: %r != %r" % (path or "answer", a, b))
    elif isinstance(a, (int, float)) and isinstance(b, (int, float)):
        if not (math.isfinite(a) and math.isfinite(b)) or abs(a - b) > tolerance:
            out.append("%s: %r != %r" % (path or "answer", a, b))
    elif isinstance(a, dict) and isinstance(b, dict):
        own = label_tolerance(a, window_stretch) if a.get("type") == "Label" else {}
        for key in sorted(set(a) | set(b)):
            if key not in a or key not in b:
                out.append("%s.%s: only in the %s" % (path, key, "sim" if key in a else "page"))
            else:
                differences(a[key], b[key], "%s.%s" % (path, key), out, limit, own.get(key, TOLERANCE),
                            window_stretch)
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            out.append("%s: %d items != %d items" % (path or "answer", len(a), len(b)))
        for i, (x, y) in enumerate(zip(a, b)):
            differences(x, y, "%s[%d]" % (path, i), out, limit, tolerance, window_stretch)
    elif a != b:
        out.append("%s: %r != %r" % (path or "answer", a, b))
    return out


class Mismatch(AssertionError):
    pass


class Twin:
    """Sends each line to the sim and the page and answers with the sim's answer once the
    page's is the same; a difference raises Mismatch naming the line and where they differ."""

    def __init__(self, sim, page):
        self.sim = sim
        self.page = page
        self.lines = 0

    def cmd(self, line):
        a = self.sim.cmd(line)
        b = self.page.cmd(line)
        self.lines += 1
        found = differences(a, b)
        if found:
            raise Mismatch("after %d commands, %r answered differently (sim != page):\n  %s"
                           % (self.lines, line, "\n  ".join(found)))
        return a
