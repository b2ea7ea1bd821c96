#!/usr/bin/python3
"""The browser build's figures in headless Chromium (a benchmark, not a test: it prints, it
does not judge): the whole download's weight, page load to the first drawn frame (fresh
profile, and again from the offline copy), the play area's frames (wasm + JavaScript time and
draw calls) against the desktop's software renderer on the same frames, and the longest
main-thread frame in a minute of random play.

bench/web_bench.py [--site build-web/site] [--native build] [--loads 5] [--seconds 60] [--json FILE]
Goals: load <= 1.5 s with the wasm compiled while it downloads, download <= 8 MB, no frame
over 16.7 ms of main-thread time."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import webclient  # noqa: E402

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
    const at = window.brackenwade && window.brackenwade.firstFrameAt && window.brackenwade.firstFrameAt();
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
    parser.add_argument("--json")
    args = parser.parse_args()
    report = {}

    total, files = site_weight(args.site)
    report["download_bytes"] = total
    print("download: %.2f MB in %d files (goal <= 8 MB)" % (total / 1e6, len(files)))
    for name, size in sorted(files.items(), key=lambda kv: -kv[1])[:4]:
        print("  %-24s %8.1f kB" % (name, size / 1e3))

    server = webclient.SiteServer(args.site)
    try:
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
            print("  wasm downloaded by %.0f ms, first assets by %.0f ms, first frame at %.0f ms"
                  % (wasm[0]["end"], data[0]["end"], fetched["firstFrame"]))
        print("bytes fetched on a first visit: %.2f MB" % (page_bytes / 1e6))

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
    finally:
        server.stop()
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(report, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
