#!/usr/bin/python3
"""The browser build's figures in headless Chromium (a benchmark, not a test: it prints, it
does not judge): the whole download's weight, page load to the first drawn frame (fresh
profile, and again from the offline copy), the play area's frames (wasm + JavaScript time and
draw calls) against the desktop's software renderer on the same frames, the longest
main-thread frame in a minute of random play; and as a phone would meet it (a landscape phone
page, 844 x 390 CSS px at a pixel ratio of 3, touch, Chromium's network and CPU throttling,
served by scripts/serve-web.py): time to the first drawn frame and to the main screen taking a
real tap, at 4G and slow 4G with the CPU slowed 4x, fresh and from the offline copy, with the
bytes on the wire; and texture memory (and its peak) and the longest frame on a screen change
on a walk through the main screen, the map and a level of every scenery at CPU 4x.

bench/web_bench.py [--site build-web/site] [--native build] [--loads 5] [--seconds 60]
                   [--runs 5] [--parts download,loads,frames,play,phone,walk] [--json FILE]
Goals: load <= 1.5 s with the wasm compiled while it downloads, download <= 8 MB, no frame
over 16.7 ms of main-thread time; on a phone: first frame <= 1.5 s on 4G and <= 5 s on slow
4G, the main screen taking touches <= 2 s after the splash's 2 s on 4G, texture memory
<= 40 MB, no frame over 33 ms on a screen change at CPU 4x."""
import argparse
import json
import os
import socket
import statistics
import subprocess
import sys
import time

from selenium.common.exceptions import WebDriverException

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import webclient  # noqa: E402
from walk import SCENERY_LEVELS, walk  # noqa: E402

# the frames the desktop's draw benchmark times (bench/DrawBench.cpp): a plain, a catch-count
# and a net level after 3 s of play, drawn at 1024 x 768
LEVELS = [0, 17, 30]

# counts how the page compiles its wasm: streaming (compiled while it downloads) or not
WATCH_WASM = """
window.bwWasm = [];
for (const name of ["instantiateStreaming", "compileStreaming", "instantiate", "compile"]) {
    const real = WebAssembly[name];
    if (!real) continue;
    WebAssembly[name] = function () {
        window.bwWasm.push([name, performance.now()]);
        return real.apply(this, arguments);
    };
}
"""

LOAD_FIGURES = """
const done = arguments[arguments.length - 1];
const wait = () => {
    const at = window.bwBench && window.bwBench.firstFrame;
    if (at === undefined || at === null) return setTimeout(wait, 20);
    const resources = performance.getEntriesByType("resource").map((r) => ({
        name: r.name.split("/").pop(), end: r.responseEnd, bytes: r.transferSize, body: r.decodedBodySize }));
    const nav = performance.getEntriesByType("navigation")[0];
    done({ firstFrame: at, wasm: window.bwWasm, resources: resources,
           page: { end: nav.responseEnd, bytes: nav.transferSize, body: nav.decodedBodySize } });
};
wait();
"""

FRAME_AFTER_DRAW = """
const done = arguments[arguments.length - 1];
window.brackenwade.command("frames 0");  // asks for a redraw of the frame as it stands
// the game's frame callback was asked for first, so it has drawn when this one runs
requestAnimationFrame(() => done(window.brackenwade.frameStats()));
"""

# random play for a while inside the page (no WebDriver round trip in the way), as a player
# would: taps in the water and anywhere on the screen, now and then the back key; a player
# who is off the play area for long taps play and an open level. Every display frame's wasm +
# JavaScript time, its screen and the gaps between display frames are kept.
RANDOM_PLAY = """
const seconds = arguments[0], done = arguments[arguments.length - 1];
const ask = (line) => JSON.parse(window.brackenwade.command(line));
let seed = 12345;
const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
const canvas = document.getElementById("canvas");
const frames = [], gaps = [], slow = [];
let last = performance.now(), screen = "", away = 0;
let long = [];
try {
    new PerformanceObserver((list) => { for (const e of list.getEntries()) long.push(e.duration); })
        .observe({ type: "long-animation-frame", buffered: false });
} catch (e) { long = null; }
const started = performance.now();
function frame(now) {
    const stats = window.brackenwade.frameStats();
    if (stats) {
        frames.push(stats.wasmMs);
        if (stats.wasmMs > 16.7)
            slow.push([Math.round(stats.wasmMs * 10) / 10, screen, Math.round(stats.decodeMs * 10) / 10,
                       Math.round(stats.uploadMs * 10) / 10, stats.picturesLoaded]);
    }
    gaps.push(now - last);
    last = now;
    if (now - started < seconds * 1000) requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
const tapNode = (name) => {
    const n = ask("node " + name);
    if (n.box) ask("tap " + (n.box[0] + n.box[2] / 2) + " " + (n.box[1] + n.box[3] / 2));
};
const actions = setInterval(() => {
    const w = canvas.clientWidth, h = canvas.clientHeight, r = random();
    screen = ask("scene").scene;
    away = screen === "PlayArea" ? 0 : away + 1;
    if (away > 15 && screen === "MainScreen") tapNode("playButton");
    else if (away > 15 && screen === "LevelScene") tapNode("levelButtons.0");
    else if (away > 15 && screen === "LevelComplete") tapNode("buttons.1");
    else if (r < 0.6) ask("tap " + (w * (0.1 + 0.8 * random())) + " " + (h * (0.05 + 0.45 * random())));
    else if (r < 0.96) ask("tap " + (w * random()) + " " + (h * random()));
    else ask("key back");
}, 200);
setTimeout(() => {
    clearInterval(actions);
    done({ frames: frames, gaps: gaps, long: long, slow: slow });
}, seconds * 1000 + 100);
"""


# Chromium's throttling as its DevTools presets name them: bytes a second, milliseconds
NETWORKS = [
    ("4G", {"latency": 170, "downloadThroughput": 9e6 / 8, "uploadThroughput": 1.5e6 / 8}),
    ("slow 4G", {"latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 0.75e6 / 8}),
]
CPU_SLOWDOWN = 4
PHONE = (844, 390, 3.0)
# the splash's own length: the main screen cannot come sooner
SPLASH_S = 2.0

# from the document's start: the moment the game has drawn its first frame, from the game's own
# frame count (whatever the page shows before it, a loading screen of its own included)
FIRST_FRAME_WATCH = """
window.bwBench = { firstFrame: null };
(function watch() {
    const b = window.brackenwade;
    let drawn = false;
    try {
        const s = b && b.isReady && b.isReady() && b.frameStats();
        drawn = !!s && (s.framesDrawn === undefined ? !!b.firstFrameAt() : s.framesDrawn > 0);
        if (drawn && s.framesDrawn === undefined) window.bwBench.firstFrame = b.firstFrameAt();
    } catch (e) { drawn = false; }
    if (drawn) { if (window.bwBench.firstFrame === null) window.bwBench.firstFrame = performance.now(); return; }
    requestAnimationFrame(watch);
})();
"""

# what the page has taken over the wire so far (a service worker's answers count 0)
WIRE_BYTES = """
const nav = performance.getEntriesByType("navigation")[0];
return (nav ? nav.transferSize : 0) + performance.getEntriesByType("resource").reduce((n, r) => n + r.transferSize, 0);
"""

class ServeScript:
    """scripts/serve-web.py on a free port of 127.0.0.1, as a player's host would serve the site
    (its compression, when it has some, counts); stop() ends that process, by its own id."""

    def __init__(self, site):
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        self.port = probe.getsockname()[1]
        probe.close()
        self.process = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "serve-web.py"), site,
                                         "--port", str(self.port)], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "served at" not in line:
            self.stop()
            raise RuntimeError("serve-web.py did not start: %r" % line)

    def url(self, path="index.html"):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


def phone_browser():
    browser = webclient.Browser(size=(PHONE[0], PHONE[1]))
    browser.set_viewport(PHONE[0], PHONE[1], dpr=PHONE[2], mobile=True)
    browser.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
    return browser


def throttle(browser, network):
    browser.driver.execute_cdp_cmd("Network.enable", {})
    conditions = dict(network or {"latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    browser.driver.execute_cdp_cmd("Network.emulateNetworkConditions", dict(conditions, offline=False))
    browser.driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": CPU_SLOWDOWN})


def page_js(browser, script, *args):
    """A script on the page, or None while the page is between documents."""
    try:
        return browser.driver.execute_script(script, *args)
    except WebDriverException:
        return None


def real_tap(browser, x, y):
    """A finger down and up at viewport CSS pixel (x, y), through the browser's input."""
    point = [{"x": x, "y": y, "id": 1}]
    browser.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
    browser.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def phone_load(browser, url, timeout=120):
    """One load of the page on a throttled phone: ms from the navigation's start to the game's
    first drawn frame, and to the first real tap on PLAY that the main screen answers (its
    sound asked for); then the bytes taken over the wire once the page has settled."""
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_FRAME_WATCH})
    browser.driver.execute_cdp_cmd("Page.navigate", {"url": url})
    end = time.time() + timeout
    first = touched = None
    asked = ("const b = window.brackenwade; if (!b || !b.isReady || !b.isReady()) return null;"
             "const s = JSON.parse(b.command('scene')); if (s.scene !== 'MainScreen' || s.transition) return null;"
             "const n = JSON.parse(b.command('node playButton')); b.command('sounds');"
             "const r = document.getElementById('canvas').getBoundingClientRect();"
             "return [r.left + n.box[0] + n.box[2] / 2, r.top + r.height - n.box[1] - n.box[3] / 2, performance.now()];")
    while time.time() < end and touched is None:
        if first is None:
            first = page_js(browser, "return window.bwBench && window.bwBench.firstFrame")
        where = page_js(browser, asked)
        if where is None:
            time.sleep(0.05)
            continue
        real_tap(browser, where[0], where[1])
        time.sleep(0.1)
        heard = page_js(browser, "return window.brackenwade.command('sounds')")
        if heard and "particle_SFX" in heard:
            touched = where[2]
    if first is None:
        first = page_js(browser, "return window.bwBench && window.bwBench.firstFrame")
    # the rest of the page comes in the background: wait until nothing more arrives for 2 s
    wire, still = page_js(browser, WIRE_BYTES) or 0, time.time()
    while time.time() < end and time.time() - still < 2.0:
        time.sleep(0.25)
        now = page_js(browser, WIRE_BYTES) or 0
        if now != wire:
            wire, still = now, time.time()
    return {"first_frame_ms": first, "touch_ms": touched, "wire_bytes": wire}


def spread(values):
    """min / median / max of the values that were measured, as text."""
    got = sorted(v for v in values if v is not None)
    if not got:
        return "not measured"
    missed = len(values) - len(got)
    return "%.2f / %.2f / %.2f" % (got[0], median(got), got[-1]) + (" (%d not reached)" % missed if missed else "")


def phone_loads(site, runs):
    server = ServeScript(site)
    out = {}
    try:
        for name, network in NETWORKS:
            fresh, offline = [], []
            for _ in range(runs):
                browser = phone_browser()
                try:
                    throttle(browser, network)
                    fresh.append(phone_load(browser, server.url("index.html?seed=1&ads=off")))
                    # the worker has the whole build before the offline start
                    browser.driver.set_script_timeout(180)
                    browser.driver.execute_async_script(
                        "const d = arguments[0]; navigator.serviceWorker.ready.then(() => d(true), () => d(false));")
                    offline.append(phone_load(browser, server.url("index.html?seed=1&ads=off")))
                finally:
                    browser.close()
            out[name] = {"fresh": fresh, "offline": offline}
            for kind, loads in (("fresh profile", fresh), ("offline copy", offline)):
                print("  %-8s %-13s first drawn frame %s s; main screen takes a tap %s s; on the wire %s MB"
                      % (name, kind, spread([l["first_frame_ms"] and l["first_frame_ms"] / 1e3 for l in loads]),
                         spread([l["touch_ms"] and l["touch_ms"] / 1e3 for l in loads]),
                         spread([l["wire_bytes"] / 1e6 for l in loads])))
    finally:
        server.stop()
    return out


def walk_textures(site, runs):
    server = ServeScript(site)
    out = []
    try:
        for _ in range(runs):
            browser = phone_browser()
            try:
                throttle(browser, None)
                browser.driver.set_script_timeout(300)
                browser.driver.get(server.url("index.html?seed=3&ads=off&storage=memory"))
                page = webclient.Page.__new__(webclient.Page)
                page.browser, page.driver = browser, browser.driver
                page.wait_ready(120)
                # at CPU 4x, the pauses long enough for every screen's pictures to settle
                went = walk(browser.driver, SCENERY_LEVELS, screen_ms=2000, level_ms=3000, popup_ms=1000,
                            first_screen_ms=60000)
            finally:
                browser.close()
            if "error" in went:
                seen = [r[2] + ("*" if r[3] else "") for i, r in enumerate(went["rows"])
                        if i == 0 or went["rows"][i - 1][2:4] != r[2:4]]
                raise RuntimeError("the walk stopped: %s (screens: %s)" % (went["error"], " ".join(seen)))
            rows = went["rows"]
            peak = max(max(r[1] for r in rows), max(r[4] for r in rows))
            # a screen change: the frames of a transition and the second after a new screen
            # (the splash is the page's start, not a change)
            changing, last_scene, after = [], rows[0][2], 0
            for r in rows:
                if r[2] != last_scene:
                    after, last_scene = 60, r[2]
                if r[3] or after > 0:
                    changing.append(r)
                after -= 1
            worst = max(changing, key=lambda r: r[0])
            splash = [r[0] for r in rows if r[2] == rows[0][2]]
            out.append({"peak_bytes": peak, "end_bytes": rows[-1][1], "longest_change_ms": worst[0],
                        "longest_ms": max(r[0] for r in rows), "longest_splash_ms": max(splash),
                        "splash_over_33": sum(1 for v in splash if v > 33.0),
                        "longest_change": worst, "frames": len(rows),
                        "over_33_on_change": sum(1 for r in changing if r[0] > 33.0),
                        "evicted": went["stats"].get("picturesEvicted")})
        print("  texture memory at the walk's end %s MB, its peak %s MB (goal <= 40 MB)"
              % (spread([w["end_bytes"] / 1e6 for w in out]), spread([w["peak_bytes"] / 1e6 for w in out])))
        print("  longest frame on a screen change %s ms (goal <= 33 ms); frames over 33 ms on a change: %s"
              % (spread([w["longest_change_ms"] for w in out]), ", ".join(str(w["over_33_on_change"]) for w in out)))
        print("  longest frame anywhere %s ms; on the splash (where the warm-up starts) %s ms, frames over 33 ms "
              "there: %s" % (spread([w["longest_ms"] for w in out]), spread([w["longest_splash_ms"] for w in out]),
                             ", ".join(str(w["splash_over_33"]) for w in out)))
        for w in out:
            r = w["longest_change"]
            print("    longest: %.1f ms on %s (decode %.1f, upload %.1f, warm-up %.1f, %d pictures decoded); "
                  "pictures let go on the walk: %s" % (r[0], r[2], r[5], r[6], r[7], r[8], w["evicted"]))
    finally:
        server.stop()
    return out


def site_weight(site):
    total = 0
    files = {}
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            files[name] = os.path.getsize(path)
            total += files[name]
    return total, files


def load_once(server, profile=None, reuse=None):
    browser = reuse or webclient.Browser(profile=profile)
    try:
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_WASM})
        browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_FRAME_WATCH})
        browser.driver.get(server.url("index.html?seed=1&ads=off"))
        figures = browser.driver.execute_async_script(LOAD_FIGURES)
        if reuse is None:
            # the worker of the first visit, for the offline start that follows
            browser.driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]())")
        return browser, figures
    except Exception:
        browser.close()
        raise


def median(values):
    return statistics.median(values) if values else float("nan")


def desktop_frames(native):
    program = os.path.join(native, "bench", "bench_draw")
    if not os.path.exists(program):
        return None
    run = subprocess.run([program, "--benchmark_filter=BM_DrawFrame/", "--benchmark_format=json"],
                         capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        return None
    out = {}
    for b in json.loads(run.stdout)["benchmarks"]:
        label = b.get("label", "")
        if label.startswith("play "):
            out[int(label.split()[1])] = b["real_time"] if b.get("time_unit") == "ms" else b["real_time"] / 1e6
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--native", default=os.path.join(ROOT, "build"))
    parser.add_argument("--loads", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--runs", type=int, default=5, help="runs of each phone measurement")
    parser.add_argument("--parts", default="download,loads,frames,play,phone,walk")
    parser.add_argument("--json")
    args = parser.parse_args()
    parts = set(args.parts.split(","))
    report = {}
    if "phone" in parts:
        print("a phone (%d x %d CSS px at %g), CPU %dx, %d runs each, min / median / max:"
              % (PHONE[0], PHONE[1], PHONE[2], CPU_SLOWDOWN, args.runs))
        report["phone"] = phone_loads(args.site, args.runs)
    if "walk" in parts:
        print("the walk through the main screen, the map and a level of every scenery, CPU %dx, %d runs:"
              % (CPU_SLOWDOWN, args.runs))
        report["walk"] = walk_textures(args.site, args.runs)
    if "download" in parts:
        total, files = site_weight(args.site)
        report["download_bytes"] = total
        print("download: %.2f MB in %d files (goal <= 8 MB)" % (total / 1e6, len(files)))
        for name, size in sorted(files.items(), key=lambda kv: -kv[1])[:4]:
            print("  %-24s %8.1f kB" % (name, size / 1e3))
    if parts & {"loads", "frames", "play"}:
        unthrottled(args, parts, report)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(report, f, indent=1)
    return 0


def unthrottled(args, parts, report):
    server = ServeScript(args.site)
    try:
        if "loads" in parts:
            loads_part(args, server, report)
        if "frames" in parts:
            frames_part(args, server, report)
        if "play" in parts:
            play_part(args, server, report)
    finally:
        server.stop()


def loads_part(args, server, report):
    loads, offline = [], []
    fetched = None
    for _ in range(args.loads):
        browser, figures = load_once(server)
        loads.append(figures["firstFrame"])
        fetched = figures
        try:
            _, again = load_once(server, reuse=browser)
            offline.append(again["firstFrame"])
        finally:
            browser.close()
    streaming = [name for name, _ in fetched["wasm"]]
    wasm = [r for r in fetched["resources"] if r["name"] == "brackenwade.wasm"]
    data = [r for r in fetched["resources"] if r["name"] == "brackenwade-start.data"]  # the first package
    page_bytes = fetched["page"]["bytes"] + sum(r["bytes"] for r in fetched["resources"])
    report.update(load_ms=loads, offline_load_ms=offline, wasm_calls=streaming, fetched_bytes=page_bytes)
    print("load to first drawn frame, fresh profile: median %.0f ms (%s) (goal <= 1500 ms)"
          % (median(loads), ", ".join("%.0f" % v for v in loads)))
    print("load to first drawn frame, again from the offline copy: median %.0f ms" % median(offline))
    print("wasm compiled by: %s%s" % (", ".join(streaming) or "nothing seen",
                                      " (while it downloads)" if "instantiateStreaming" in streaming else ""))
    if wasm and data:
        print("  wasm downloaded by %.0f ms, assets by %.0f ms, first frame at %.0f ms"
              % (wasm[0]["end"], data[0]["end"], fetched["firstFrame"]))
    print("bytes fetched on a first visit: %.2f MB" % (page_bytes / 1e6))


def frames_part(args, server, report):
    browser = webclient.Browser(size=(1024, 768))
    try:
        page = webclient.Page(browser, server, seed=1, clock="commands", ads="off", extra={"window": "1024x768"})
        desktop = desktop_frames(args.native) or {}
        report["frames"] = {}
        print("play-area frames at 1024 x 768 after 3 s of play (page: wasm + JavaScript per frame; "
              "desktop: bench_draw, SDL's software renderer):")
        for level in LEVELS:
            page.cmd("goto play %d" % level)
            page.cmd("wait 3")
            samples = [page.driver.execute_async_script(FRAME_AFTER_DRAW) for _ in range(40)]
            ms = median([s["wasmMs"] for s in samples[5:]])
            calls = samples[-1]["drawCalls"]
            report["frames"][level] = {"page_ms": ms, "draw_calls": calls, "desktop_ms": desktop.get(level)}
            print("  level %2d: page %.2f ms, %d draw calls; desktop %s" % (
                level + 1, ms, calls, ("%.2f ms" % desktop[level]) if level in desktop else "not measured "
                "(build bench_draw: BW_TARGETS=bench_draw scripts/build.sh build)"))
    finally:
        browser.close()


def play_part(args, server, report):
    browser = webclient.Browser()
    try:
        page = webclient.Page(browser, server, seed=9, ads="off")
        page.wait_for_scene("MainScreen", 20)
        page.cmd("goto play 0")
        browser.driver.set_script_timeout(args.seconds + 60)
        play = browser.driver.execute_async_script(RANDOM_PLAY, args.seconds)
    finally:
        browser.close()
    frames, gaps = sorted(play["frames"]), sorted(play["gaps"][1:])
    over = sum(1 for v in frames if v > 16.7)
    report.update(play_frames=len(frames), play_longest_ms=frames[-1], play_p99_ms=frames[int(len(frames) * 0.99)],
                  play_frames_over_16_7=over, play_longest_gap_ms=gaps[-1],
                  play_long_animation_frames=play["long"])
    print("%.0f s of random play: %d display frames; wasm + JavaScript per frame: longest %.2f ms, "
          "99th percentile %.2f ms, %d over 16.7 ms (goal: none)"
          % (args.seconds, len(frames), frames[-1], report["play_p99_ms"], over))
    if play["slow"]:
        print("  frames over 16.7 ms (ms, screen before; of it picture decoding and texture uploads, pictures "
              "decoded): %s" % ", ".join("%.1f %s (decode %.1f, upload %.1f, %d)" % tuple(s)
                                         for s in play["slow"][:12]))
    report["play_slow_frames"] = play["slow"]
    print("  longest gap between display frames %.1f ms (the browser's own work and SwiftShader included); "
          "long animation frames (> 50 ms): %s" % (gaps[-1], "not reported by this browser" if play["long"] is None
                                                    else len(play["long"])))


if __name__ == "__main__":
    sys.exit(main())
