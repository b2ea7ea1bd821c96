"""The installable web app: after one visit the game starts and plays with the server gone;
a new build takes over whole at the next start, and a new build that cannot be fetched whole
never takes over. The offline copy keeps only the build's own bytes (a file cut short or of
another build is refused), a start that fails on a damaged copy drops it and loads from the
network, and a new build waits while another window of the game is open."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import webclient

STAMP = os.path.join(webclient.ROOT, "platform", "web", "stamp.py")

# Resolves once the page's service worker is active and its cache holds the whole build.
WORKER_READY = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.ready.then(async (registration) => {
    const keys = (await caches.keys()).filter((k) => k.startsWith("brackenwade-"));
    done({ active: !!registration.active, caches: keys });
}, (e) => done({ error: String(e) }));
"""
# Resolves when a newer worker has fetched its build and waits to take over.
WORKER_WAITING = """
const done = arguments[arguments.length - 1];
(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    for (let i = 0; i < 300; ++i) {
        if (registration.waiting) return done("waiting");
        if (!registration.installing) await registration.update().catch(() => {});
        await new Promise((r) => setTimeout(r, 100));
    }
    done(registration.installing ? "installing" : "nothing");
})();
"""
# The worker's whole-build mark, and the cached files' keys, of every cache of the game.
CACHED = """
const done = arguments[arguments.length - 1];
(async () => {
    const out = {};
    for (const name of (await caches.keys()).filter((k) => k.startsWith("brackenwade-"))) {
        const cache = await caches.open(name);
        out[name] = { whole: !!(await cache.match("brackenwade-whole")), files: (await cache.keys()).length };
    }
    done(out);
})();
"""
# Puts other bytes under the cached file's key in the build's cache (a copy damaged on disk).
DAMAGE = """
const [file, keep, done] = arguments;
(async () => {
    for (const name of (await caches.keys()).filter((k) => k.startsWith("brackenwade-"))) {
        const cache = await caches.open(name);
        for (const request of await cache.keys()) {
            if (new URL(request.url).pathname.endsWith("/" + file)) {
                const bytes = await (await cache.match(request)).arrayBuffer();
                const type = (await cache.match(request)).headers.get("Content-Type");
                await cache.put(request, new Response(bytes.slice(0, Math.floor(bytes.byteLength * keep)),
                                                      { headers: { "Content-Type": type } }));
                return done(true);
            }
        }
    }
    done(false);
})();
"""
# A wasm module of a newer build: it asks the page's JS for a function the old JS does not have.
def newer_wasm():
    """A wasm module of a newer build: it asks the page's JS (its imports, module "env") for a
    function the old JS does not have, so it compiles but does not link."""
    field = b"bw_only_in_new_build"
    imports = bytes([1, 3]) + b"env" + bytes([len(field)]) + field + bytes([0x00, 0x00])  # a function of type 0
    types = bytes([1, 0x60, 0, 0])  # one type: () -> ()
    return (b"\0asm" + bytes([1, 0, 0, 0]) + bytes([1, len(types)]) + types
            + bytes([2, len(imports)]) + imports)


CACHES = """
const done = arguments[arguments.length - 1];
caches.keys().then((keys) => done(keys.filter((k) => k.startsWith("brackenwade-"))));
"""


def build_of(site):
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("const BUILD = "):
                return line.split('"')[1]
    raise AssertionError("no build hash in the site's worker")


class OfflineApp(unittest.TestCase):
    maxDiff = None
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        # a copy of the site, so that a test can make a new build of it
        self.site = os.path.join(self.folder.name, "site")
        shutil.copytree(webclient.site_dir(), self.site)
        self.server = webclient.SiteServer(self.site)
        self.addCleanup(lambda: self.server.stop())
        self.browser = webclient.Browser()
        # (a test may put another browser in its place)
        self.addCleanup(lambda: self.browser.close())

    def visit(self):
        page = webclient.Page(self.browser, self.server, seed=5)
        state = self.browser.driver.execute_async_script(WORKER_READY)
        self.assertEqual(state, {"active": True, "caches": ["brackenwade-" + build_of(self.site)]},
                         "after one visit the worker holds this build")
        return page

    def new_build(self, mark):
        """Changes the page and one script, as a new build would, and stamps the site again."""
        index = os.path.join(self.site, "index.html")
        with open(index, encoding="utf-8") as f:
            text = f.read()
        with open(index, "w", encoding="utf-8") as f:
            f.write(text.replace("<head>", '<head><meta name="bw-test-build" content="%s">' % mark, 1))
        with open(os.path.join(self.site, "pwa.js"), "a", encoding="utf-8") as f:
            f.write('\nwindow.bwTestBuild = "%s";\n' % mark)
        subprocess.run([sys.executable, STAMP, self.site], check=True, stdout=subprocess.DEVNULL)

    def marks(self, page):
        return page.js("const m = document.querySelector('meta[name=bw-test-build]');"
                       "return [m ? m.content : null, window.bwTestBuild || null];")

    def plays(self, page):
        self.assertTrue(page.wait_for_scene("MainScreen", 20), "the splash gives way to the main screen")
        page.cmd("wait 1")
        page.click_node("playButton")
        self.assertTrue(page.wait_for_scene("LevelScene", 10), "the play button opens the level map")
        page.wait_for(lambda: not page.cmd("scene")["transition"], 5)
        page.click_node("levelButtons.0")
        self.assertTrue(page.wait_for_scene("PlayArea", 10), "level 1 opens from the cache")

    def test_the_page_is_an_installable_app(self):
        self.visit()
        driver = self.browser.driver
        manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [], "the manifest reads without errors")
        app = manifest["manifest"]
        self.assertEqual((app["name"], app["display"], app["orientation"]), ("Brackenwade", "kFullscreen", "LANDSCAPE"))
        self.assertEqual(sorted(icon["sizes"] for icon in app["icons"]), ["192x192", "512x512"])
        for icon in app["icons"]:
            size = driver.execute_async_script(
                "const done = arguments[1]; const i = new Image(); i.onload = () => done([i.width, i.height]);"
                "i.onerror = () => done(null); i.src = arguments[0];", icon["url"])
            self.assertEqual(size, [int(v) for v in icon["sizes"].split("x")], "%s is drawn at its size" % icon["url"])
        self.assertEqual(driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"], [],
                         "Chromium would install it")

    def test_after_one_visit_a_reload_with_the_server_gone_starts_and_plays(self):
        page = self.visit()
        self.server.stop()
        page.reload()
        self.plays(page)
        self.assertEqual(webclient.lines(self.browser.problems()), [], "no console errors or warnings offline")

    def test_a_new_build_takes_over_whole_at_the_next_start(self):
        page = self.visit()
        old = build_of(self.site)
        self.new_build("B")
        page.reload()
        self.assertEqual(self.marks(page), [None, None], "this start still runs the cached build")
        self.assertEqual(self.browser.driver.execute_async_script(WORKER_WAITING), "waiting",
                         "the new build was fetched whole in the background")
        self.server.stop()  # everything of the new build must come from its cache now
        page.reload()
        self.assertEqual(self.marks(page), ["B", "B"], "the next start runs the new build, page and scripts")
        self.assertEqual(self.browser.driver.execute_async_script(CACHES), ["brackenwade-" + build_of(self.site)],
                         "the old build's cache is gone")
        self.assertNotEqual(old, build_of(self.site))
        self.plays(page)

    def test_a_new_build_that_cannot_be_fetched_whole_never_takes_over(self):
        page = self.visit()
        old = build_of(self.site)
        self.new_build("C")
        os.remove(os.path.join(self.site, "pwa.js"))  # a deploy cut short: one file is missing
        for _ in range(3):
            page.reload()
            page.wait_for(lambda: False, 1)  # time for the new worker to try
            self.assertEqual(self.marks(page), [None, None], "the old build runs, all of it")
        self.assertEqual(self.browser.driver.execute_async_script(CACHES), ["brackenwade-" + old],
                         "only the old build is kept")
        self.server.stop()
        page.reload()
        self.plays(page)


    def wait_worker(self, seconds=60):
        return self.browser.driver.execute_async_script(
            "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done(true), () => done(false));"
            "setTimeout(() => done(false), %d);" % (seconds * 1000))

    def test_bytes_cut_short_during_the_install_are_never_kept(self):
        for file, keep in [("brackenwade.wasm", 0.5), ("brackenwade-rest.data", 0.6)]:
            with self.subTest(file=file):
                self.browser.close()
                self.browser = webclient.Browser()
                # the page's own request is whole; the worker's, during the install, is cut
                self.server.faults[file] = lambda n, keep=keep: ("cut", keep) if n == 2 else None
                self.server.counts.clear()
                page = webclient.Page(self.browser, self.server, seed=5)
                page.wait_for(lambda: self.server.counts.get(file, 0) >= 2, 30)
                page.wait_for(lambda: False, 2)
                cached = self.browser.driver.execute_async_script(CACHED)
                self.assertFalse(any(c["whole"] for c in cached.values()), "nothing is kept as a copy: %r" % cached)
                # later starts, online with a healthy server, play and install the copy whole
                del self.server.faults[file]
                for _ in range(2):
                    page.reload()
                    self.assertTrue(page.wait_for_scene("MainScreen", 20))
                self.assertTrue(self.wait_worker(), "the offline copy is installed at a later start")
                cached = self.browser.driver.execute_async_script(CACHED)
                self.assertEqual([c["whole"] for c in cached.values()], [True])
                self.server.stop()
                page.reload()
                self.plays(page)
                self.server = webclient.SiteServer(self.site, port=self.server.port)

    def test_a_start_that_fails_on_a_damaged_copy_drops_it_and_loads_from_the_network(self):
        for file, keep in [("brackenwade.wasm", 0.5), ("brackenwade-start.data", 0.6)]:
            with self.subTest(file=file):
                page = self.visit()
                self.assertTrue(self.browser.driver.execute_async_script(DAMAGE, file, keep), "the copy is damaged")
                page.reload(wait=False)
                page.wait_ready(40)
                self.plays(page)
                problems = webclient.lines(self.browser.problems())
                self.assertTrue(any("did not start" in p for p in problems), problems)
                self.assertEqual(page.js("return document.querySelectorAll('.bw-notice-error').length"), 0,
                                 "nothing to tell: the network had the game")
                # and the copy is whole again for the next start without the server
                page.reload()
                self.assertTrue(self.wait_worker())
                page.wait_for(lambda: [c["whole"] for c in self.browser.driver.execute_async_script(CACHED).values()]
                              == [True], 30)
                self.server.stop()
                page.reload()
                self.plays(page)
                self.server = webclient.SiteServer(self.site, port=self.server.port)

    def test_a_damaged_copy_with_no_network_is_told_with_a_retry(self):
        page = self.visit()
        self.assertTrue(self.browser.driver.execute_async_script(DAMAGE, "brackenwade.wasm", 0.5))
        self.server.stop()
        page.reload(wait=False)
        said = page.wait_for(lambda: page.js("return Array.from(document.querySelectorAll('.bw-notice-error'))"
                                             ".map((n) => n.textContent)"), 30)
        self.assertEqual(len(said or []), 1, "told once: %r" % said)
        self.assertIn("needs the network", said[0])
        self.assertIn("Try again", said[0])
        self.assertFalse(page.js("return window.brackenwade.isReady()"))
        # the network is back: the retry mends the copy and plays
        self.server = webclient.SiteServer(self.site, port=self.server.port)
        page.js("document.querySelector('.bw-notice-action').click()")
        page.wait_ready(40)
        self.plays(page)

    def test_a_deploy_half_done_at_the_first_visit_never_sticks(self):
        # the server has the new wasm and still the old JS and list
        with open(os.path.join(self.site, "brackenwade.wasm"), "rb") as f:
            whole = f.read()
        self.server.faults["brackenwade.wasm"] = lambda n: ("bytes", newer_wasm())
        page = webclient.Page(self.browser, self.server, seed=5, wait=False)
        said = page.wait_for(lambda: page.js("return Array.from(document.querySelectorAll('.bw-notice-error'))"
                                             ".map((n) => n.textContent)"), 30)
        self.assertEqual(len(said or []), 1, "told once: %r" % said)
        self.assertIn("could not start", said[0])
        page.wait_for(lambda: False, 2)
        cached = self.browser.driver.execute_async_script(CACHED)
        self.assertFalse(any(c["whole"] for c in cached.values()), "the mixed files are not kept: %r" % cached)
        # the deploy is done (here: undone); the retry plays, and so does a start offline
        del self.server.faults["brackenwade.wasm"]
        self.assertEqual(len(whole), os.path.getsize(os.path.join(self.site, "brackenwade.wasm")))
        page.js("document.querySelector('.bw-notice-action').click()")
        page.wait_ready(30)
        self.assertTrue(page.wait_for_scene("MainScreen", 20))
        self.assertTrue(self.wait_worker())
        page.wait_for(lambda: [c["whole"] for c in self.browser.driver.execute_async_script(CACHED).values()]
                      == [True], 30)
        self.server.stop()
        page.reload()
        self.plays(page)

    def waits_elsewhere(self, page):
        return page.wait_for(lambda: page.js("return !!(window.bwNotice && bwNotice.shown('storage-elsewhere'))"), 30)

    def test_a_new_build_waits_while_another_window_is_open(self):
        driver = self.browser.driver
        page = self.visit()
        first = driver.current_window_handle
        self.new_build("D")
        # the new build is fetched in the background; then a second window opens
        page.reload()
        self.assertEqual(driver.execute_async_script(WORKER_WAITING), "waiting")
        page.js("window.bwTestUpdates = []; window.addEventListener('bw-update', (e) => bwTestUpdates.push(e.detail));")
        driver.switch_to.new_window("tab")
        second = driver.current_window_handle
        # one tab plays at a time: the second waits on its notice while the first plays, and is
        # as much an open window of the game as one that plays
        other = webclient.Page(self.browser, self.server, seed=6, fresh=False, wait=False)
        self.assertTrue(self.waits_elsewhere(other), "the second window waits for the playing one")
        self.assertEqual(self.marks(other), [None, None], "the second window runs the build the first runs")
        # a reload of either, with the other open, keeps the old build too
        other.reload(wait=False)
        self.assertTrue(self.waits_elsewhere(other))
        self.assertEqual(self.marks(other), [None, None])
        driver.switch_to.window(first)
        self.assertEqual(self.marks(page), [None, None], "the first window was never swapped under the player")
        updates = page.js("return window.bwTestUpdates")
        self.assertTrue(updates and updates[0]["state"] == "waiting" and updates[0]["otherWindows"] >= 1,
                        "the open window is told that a new build waits: %r" % updates)
        self.assertEqual(len(driver.execute_async_script(CACHED)), 2, "both builds kept while both are needed")
        # the second window goes: the next start of the first takes the new build, whole
        driver.switch_to.window(second)
        driver.close()
        driver.switch_to.window(first)
        page.reload()
        self.assertEqual(self.marks(page), ["D", "D"])
        self.assertEqual(list(driver.execute_async_script(CACHED)), ["brackenwade-" + build_of(self.site)])
        self.plays(page)


    def test_a_restart_that_another_window_keeps_on_the_old_build_says_so(self):
        """The player taps "restart" for the new build while a second tab of the game is open:
        the restarted page is still the old build, and says the other tab keeps the new one
        waiting rather than offer the same restart again."""
        driver = self.browser.driver
        page = self.visit()
        first = driver.current_window_handle
        self.new_build("E")
        page.reload()
        self.assertEqual(driver.execute_async_script(WORKER_WAITING), "waiting")
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source":
            "window.bwTestUpdates = []; window.addEventListener('bw-update', (e) => bwTestUpdates.push(e.detail));"})
        driver.switch_to.new_window("tab")
        other = webclient.Page(self.browser, self.server, seed=6, fresh=False, wait=False)
        self.assertTrue(self.waits_elsewhere(other), "the second tab waits for the playing one")
        driver.switch_to.window(first)
        page.reload()  # what the notice's restart does
        self.assertEqual(self.marks(page), [None, None], "the other tab keeps the old build on")
        self.assertTrue(page.wait_for(lambda: [u["otherWindows"] for u in page.js("return window.bwTestUpdates")]
                                      [-1:] == [1], 20), "the page hears of the one other window")
        text = page.js("return document.querySelector('.bw-notice[data-key=new-version] .bw-notice-text').textContent")
        self.assertIn("close the game's other tabs", text)


if __name__ == "__main__":
    unittest.main()
