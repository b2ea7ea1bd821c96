"""The page's first load: its own loading screen with a bar that moves with the bytes, the
game on its splash before the later asset packages have come, a screen held behind the bar
until its pictures are there, and every way a first visit can fail told on the page once, with
what to do, never a "Loading..." for ever or a black page that says it is ready."""
import threading
import time
import unittest

import webclient

# the bar, the loader's count and whether the game runs, sampled by the page itself every 100 ms
SAMPLE = """
window.bwTestSamples = [];
const started = performance.now();
const timer = setInterval(function () {
    const loading = document.getElementById("loading");
    const fill = document.getElementById("loading-fill");
    if (!loading || !fill) return;  // the page is not parsed that far yet
    window.bwTestSamples.push({
        at: performance.now() - started,
        bar: fill.style.width,
        shown: loading && !loading.hidden,
        ready: !!(window.brackenwade && window.brackenwade.isReady()),
        scene: window.brackenwade && window.brackenwade.isReady() ? JSON.parse(window.brackenwade.command("scene")).scene : null,
        packages: window.bwLoader ? window.bwLoader.progress().packages : null,
    });
}, 100);
"""

NOTICES = """
return Array.from(document.querySelectorAll(".bw-notice-error")).map(function (n) {
    return [n.querySelector(".bw-notice-text").textContent,
            Array.from(n.querySelectorAll(".bw-notice-action")).map(function (b) { return b.textContent; })];
});
"""


def fresh_page(browser, server, extra=None):
    return webclient.Page(browser, server, seed=3, extra=extra, wait=False)


class StagedLoad(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.server = webclient.SiteServer(webclient.site_dir())
        self.addCleanup(self.server.stop)
        self.browser = webclient.Browser()
        self.addCleanup(self.browser.close)
        self.index = self.asset_index()

    def asset_index(self):
        import test_build
        return test_build.asset_index(webclient.site_dir())

    def test_a_slow_load_shows_the_bar_moving_and_the_splash_before_the_rest_has_come(self):
        driver = self.browser.driver
        # slow 4G, as a phone on a poor signal: 1.6 Mbit/s down, 150 ms
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 0.75e6 / 8})
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": SAMPLE})
        page = fresh_page(self.browser, self.server)
        page.wait_ready(90)
        self.assertTrue(page.wait_for_scene("MainScreen", 60), "the splash gives way to the main screen")
        samples = page.js("return window.bwTestSamples")
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        before = [s for s in samples if not s["ready"]]
        self.assertTrue(before and before[0]["shown"] and before[0]["at"] < 500,
                        "the loading screen is there from the first samples: %r" % before[:2])
        bars = [float(s["bar"].rstrip("%") or 0) for s in before]
        self.assertEqual(bars, sorted(bars), "the bar only moves forward")
        self.assertGreaterEqual(len(set(bars)), 5, "the bar moves with the bytes: %r" % sorted(set(bars)))
        self.assertLess(bars[0], 20)
        self.assertGreater(bars[-1], 80, "full, or nearly, when the game starts")
        splash = [s for s in samples if s["scene"] == "SplaceScreen"]
        self.assertTrue(splash, "the splash was on screen")
        rest = self.index["packages"][-1]["bytes"]
        self.assertLess(splash[0]["packages"][-1], rest, "the splash came before the whole of the assets")
        self.assertFalse(splash[0]["shown"], "and the loading screen had gone")
        self.assertEqual(webclient.lines(self.browser.problems()), [])

    def test_a_screen_whose_pictures_have_not_come_waits_behind_the_bar(self):
        held = threading.Event()
        self.addCleanup(held.set)
        self.server.faults["brackenwade-rest.data"] = lambda n: ("hold", held)
        page = fresh_page(self.browser, self.server)
        page.wait_ready()
        self.assertTrue(page.wait_for_scene("MainScreen", 20), "the main screen needs nothing of the last package")
        page.cmd("wait 1")
        self.assertTrue(page.js("return document.getElementById('loading').hidden"), "the main screen is not held")
        page.click_node("playButton")
        self.assertTrue(page.wait_for_scene("LevelScene", 10))
        self.assertTrue(page.wait_for(lambda: page.js(
            "const l = document.getElementById('loading'); return !l.hidden && l.classList.contains('waiting')"), 5),
            "the level map, whose pictures have not come, is held behind the loading screen")
        scene = page.cmd("scene")
        time.sleep(1.5)
        self.assertEqual(page.cmd("scene"), scene, "the game is held while it waits (its transition too)")
        held.set()
        self.assertTrue(page.wait_for(lambda: page.js("return document.getElementById('loading').hidden"), 20),
                        "the screen goes on once the pictures are there")
        page.wait_for(lambda: not page.cmd("scene")["transition"], 5)
        shot = page.screenshot()
        # the map's own picture fills the screen: not the black of missing art
        dark = sum(1 for p in shot.resize((64, 40)).getdata() if max(p) < 16)
        self.assertLess(dark, 64 * 40 // 10, "the level map is drawn whole")
        self.assertEqual(webclient.lines(self.browser.problems()), [])

    def test_the_music_that_comes_after_its_screen_starts_when_it_has_come(self):
        held = threading.Event()
        self.addCleanup(held.set)
        self.server.faults["brackenwade-music.data"] = lambda n: ("hold", held)
        page = fresh_page(self.browser, self.server)
        page.wait_ready()
        self.assertTrue(page.wait_for_scene("MainScreen", 20))
        page.cmd("wait 1")
        self.assertTrue(page.js("return document.getElementById('loading').hidden"),
                        "the main screen does not wait for its music")
        left, top, width, height = page.canvas_rect()
        page.click_point(width * 0.1, height * 0.1)  # a touch on no control starts the sound
        self.assertTrue(page.wait_for(lambda: page.js("return Module.bwAudio && Module.bwAudio.running()"), 5))
        self.assertFalse(page.js("return !!Module.bwAudio.music"), "no music yet: it has not come")
        held.set()
        self.assertTrue(page.wait_for(lambda: page.js("return !!Module.bwAudio.music"), 20),
                        "the music plays once its package is in")
        self.assertEqual(webclient.lines(self.browser.problems()), [])

    def test_a_later_package_the_connection_lost_comes_once_it_is_back(self):
        """The connection goes while the last package is on its way: the game plays on, no
        failure is told, a screen that needs its pictures says it waits for the connection,
        and the package comes when the connection is back."""
        driver = self.browser.driver
        driver.execute_cdp_cmd("Network.enable", {})

        def network(offline):
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.addCleanup(network, False)
        cases = [
            # how the package is lost: the browser offline as it asks, or the connection dropped
            # part of the way through its bytes (then asked for again after a pause)
            "offline",
            "dropped",
        ]
        for how in cases:
            with self.subTest(lost=how):
                network(False)
                since = len(self.browser.console())
                server = webclient.SiteServer(webclient.site_dir())
                self.addCleanup(server.stop)
                music = threading.Event()
                self.addCleanup(music.set)
                rest = threading.Event()
                self.addCleanup(rest.set)
                server.faults["brackenwade-music.data"] = lambda n: ("hold", music) if n == 1 else None
                if how == "offline":
                    server.faults["brackenwade-rest.data"] = lambda n: None
                else:
                    server.faults["brackenwade-rest.data"] = lambda n: ("drop", 0.4) if n == 1 else ("hold", rest)
                page = fresh_page(self.browser, server)
                page.wait_ready()
                self.assertTrue(page.wait_for_scene("MainScreen", 20))
                if how == "offline":
                    network(True)  # the last package is asked for after the music, with no connection
                music.set()
                self.assertTrue(page.wait_for(lambda: page.js("return bwLoader.progress().written") == 3, 10))
                time.sleep(1.5)
                self.assertEqual(page.js(NOTICES), [], "no failure is told")
                self.assertTrue(page.js("return document.getElementById('loading').hidden"), "the game is not covered")
                page.click_node("playButton")
                self.assertTrue(page.wait_for(lambda: page.js("return bwNotice.shown('offline-wait')"), 10),
                                "the held screen says it waits for the connection")
                self.assertIn("No connection", page.js("return document.querySelector("
                                                        "'.bw-notice[data-key=offline-wait]').textContent"))
                if how == "offline":
                    network(False)
                else:
                    rest.set()
                self.assertTrue(page.wait_for(lambda: page.js("return bwLoader.progress().written") == 4, 40),
                                "the package comes once the connection is back")
                page.driver.execute_async_script("bwLoader.complete().then(arguments[0])")
                self.assertTrue(page.wait_for(lambda: page.js("return document.getElementById('loading').hidden"), 10),
                                "the held screen goes on")
                self.assertTrue(page.wait_for_scene("LevelScene", 10))
                self.assertFalse(page.js("return bwNotice.shown('offline-wait')"), "the notice goes")
                self.assertEqual(page.js(NOTICES), [], "and nothing failed")
                # the browser's own lines of the requests the connection lost are all it says
                self.assertEqual(webclient.lines(e for e in self.browser.problems(since) if e.get("source") != "network"), [])


class FailedFirstVisit(unittest.TestCase):
    """Each file of the page answered with a server error on a first visit."""
    maxDiff = None

    CASES = [
        # file, status, whether the game still starts (a later package: the game runs on)
        ("brackenwade.wasm", 500, False),
        ("brackenwade.js", 404, False),
        ("brackenwade-start.data", 500, False),
        ("brackenwade-assets.js", 500, False),
        ("loader.js", 500, False),
        ("brackenwade-page.js", 404, False),
        ("brackenwade-main.data", 500, True),
        ("brackenwade-music.data", 404, True),
        ("brackenwade-rest.data", 404, True),
    ]

    def test_each_failed_file_is_told_once_with_a_retry_that_works(self):
        for file, status, starts in self.CASES:
            with self.subTest(file=file, status=status):
                server = webclient.SiteServer(webclient.site_dir())
                browser = webclient.Browser()
                try:
                    server.faults[file] = lambda n, status=status: ("status", status)
                    page = fresh_page(browser, server)

                    def told():
                        notices = page.js(NOTICES)
                        fallback = page.js("const b = document.getElementById('loading-retry');"
                                           "return b && !b.hidden ? document.getElementById('loading-words').textContent : null")
                        return notices or ([[fallback, ["Try again"]]] if fallback else None)
                    said = page.wait_for(told, 20)
                    self.assertTrue(said, "the page says what went wrong")
                    self.assertEqual(len(said), 1, "once: %r" % said)
                    text, actions = said[0]
                    self.assertIn("could not be downloaded", text)
                    self.assertEqual(actions, ["Try again"])
                    time.sleep(1)
                    self.assertEqual(len(told()), 1, "and only once")
                    self.assertEqual(page.js("return !!(window.brackenwade && window.brackenwade.isReady())"), starts)
                    if not starts:
                        words = page.js("return document.getElementById('loading').hidden ? '' : "
                                        "document.getElementById('loading-words').textContent")
                        self.assertNotIn("Loading", words, "no 'Loading...' for ever")
                    # the server is right again: the retry starts the game
                    del server.faults[file]
                    page.js("const b = Array.from(document.querySelectorAll('.bw-notice-action, #loading-retry'))"
                            ".filter((e) => e.offsetParent !== null)[0]; b.click();")
                    page.wait_ready(30)
                    self.assertTrue(page.wait_for_scene("MainScreen", 20))
                finally:
                    browser.close()
                    server.stop()

    def test_a_browser_without_webgl_is_told_what_to_do(self):
        server = webclient.SiteServer(webclient.site_dir())
        self.addCleanup(server.stop)
        browser = webclient.Browser(flags=["--disable-webgl"])
        self.addCleanup(browser.close)
        page = fresh_page(browser, server)
        said = page.wait_for(lambda: page.js(NOTICES), 20)
        self.assertEqual(len(said or []), 1, "told once: %r" % said)
        text, actions = said[0]
        self.assertIn("WebGL", text)
        self.assertIn("another browser", text)
        self.assertEqual(actions, [], "no retry: trying again would not help")
        time.sleep(1)
        self.assertFalse(page.js("return window.brackenwade.isReady()"), "the page never says it is ready")
        self.assertEqual(len(page.js(NOTICES)), 1)


if __name__ == "__main__":
    unittest.main()
