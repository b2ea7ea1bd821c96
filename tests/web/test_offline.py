"""The installable web app: after one visit the game starts and plays with the server gone;
a new build takes over whole at the next start, and a new build that cannot be fetched whole
never takes over."""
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
        self.addCleanup(self.browser.close)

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


if __name__ == "__main__":
    unittest.main()
