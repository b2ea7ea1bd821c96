"""The walk through the game's screens on the page: the main screen, the map, then a level of
each scenery given and back to the map, by the game's own buttons and back key through the
line protocol, on the page's own clock. Every display frame's figures are kept. The texture
test and bench/web_bench.py both walk it."""

# the first level of each scenery (1, 2, 3, 5, 4)
SCENERY_LEVELS = [0, 1, 2, 3, 7]

# Each row, one display frame: wasmMs, textureBytes, scene, transition, textureBytesPeak,
# decodeMs, uploadMs, warmMs, picturesLoaded (frameStats' figures and the scene's).

_SCRIPT = """
const levels = arguments[0], pause = arguments[1], done = arguments[arguments.length - 1];
const ask = (line) => JSON.parse(window.brackenwade.command(line));
const rows = [];
let stop = false;
function frame() {
    const s = window.brackenwade.frameStats(), sc = ask("scene");
    rows.push([s.wasmMs, s.textureBytes, sc.scene, sc.transition, s.textureBytesPeak || 0, s.decodeMs, s.uploadMs,
               s.warmMs, s.picturesLoaded]);
    if (!stop) requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (what, pred, ms) => {
    const end = performance.now() + ms;
    while (!pred()) { if (performance.now() > end) throw new Error("no " + what + " in " + ms + " ms"); await sleep(50); }
};
const on = (name) => { const s = ask("scene"); return s.scene === name && !s.transition; };
const tapNode = (name) => {
    const n = ask("node " + name);
    ask("tap " + (n.box[0] + n.box[2] / 2) + " " + (n.box[1] + n.box[3] / 2));
};
(async () => {
    for (let k = 0; k < 10; k++) ask("set globleStar_" + k + " 3");
    // the new modes' intro cards seen already: the walk is about pictures, not teaching
    for (let k = 0; k < 3; k++) ask("set globleFlgMode_" + k + " true");
    await until("main screen", () => on("MainScreen"), pause.firstScreen);
    await sleep(pause.screen);
    tapNode("playButton");
    await until("map", () => on("LevelScene"), 20000);
    await sleep(pause.screen);
    for (const level of levels) {
        tapNode("levelButtons." + level);
        await until("level " + level, () => on("PlayArea"), 20000);
        await sleep(pause.level);
        // a level that brings in a power-up opens with its popup, which holds the back key
        if (ask("node okButton").box) { tapNode("okButton"); await sleep(pause.popup); }
        ask("key back");
        await until("map", () => on("LevelScene"), 20000);
        await sleep(pause.screen);
    }
    stop = true;
    done({ rows: rows, stats: window.brackenwade.frameStats() });
})().catch((e) => { stop = true; done({ error: String(e), rows: rows }); });
"""


def walk(driver, levels=SCENERY_LEVELS, screen_ms=1000, level_ms=2000, popup_ms=500, first_screen_ms=20000):
    """Walks the page in driver: {"rows": [a row per frame], "stats": frameStats at the end}, or
    {"error": why, "rows": ...} when a screen did not come. The pauses: on the main screen and
    the map, on each level, after a power-up popup; and the wait for the main screen."""
    pause = {"screen": screen_ms, "level": level_ms, "popup": popup_ms, "firstScreen": first_screen_ms}
    return driver.execute_async_script(_SCRIPT, list(levels), pause)
