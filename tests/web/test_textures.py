"""Texture memory within a phone's budget: a walk through the main screen, the map and a level
of every scenery on a phone-sized page at a pixel ratio of 3 never holds more than 40 MB of
textures (frameStats' figure and its peak), and a picture the cache let go to keep to its
budget is drawn right, as before, the moment its screen comes back."""
import os
import tempfile
import unittest

import numpy

import webclient
from walk import SCENERY_LEVELS, walk

LIMIT = 40e6

# frames drawn one by one on the commands' clock
DRAW_FRAMES = """
const n = arguments[0], done = arguments[arguments.length - 1];
let i = 0;
(function next() {
    if (i++ >= n) return done(window.brackenwade.frameStats());
    window.brackenwade.command("frames 1");
    requestAnimationFrame(next);
})();
"""


class TextureBudget(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = webclient.SiteServer(webclient.site_dir())
        cls.data = tempfile.TemporaryDirectory()
        cls.out = os.environ.get("BW_WEB_OUT") or cls.data.name
        os.makedirs(cls.out, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.data.cleanup()

    def browser(self, size=webclient.WIDE):
        browser = webclient.Browser(size=size)
        self.addCleanup(browser.close)
        return browser

    def test_walk_through_every_scenery_stays_within_40_mb(self):
        browser = self.browser(size=(844, 390))
        browser.set_viewport(844, 390, dpr=3.0, mobile=True)
        page = webclient.Page(browser, server=self.server, seed=4, ads="off", extra={"storage": "memory"})
        browser.driver.set_script_timeout(240)
        went = walk(browser.driver)
        self.assertNotIn("error", went, "the walk went through: %r" % went.get("error"))
        # texture bytes, their peak and the scene, at each frame
        seen = [[r[1], r[4], r[2]] for r in went["rows"]]
        screens = [s[2] for i, s in enumerate(seen) if i == 0 or seen[i - 1][2] != s[2]]
        self.assertEqual(screens.count("PlayArea"), len(SCENERY_LEVELS), "a level of every scenery: %s" % screens)
        most = max(s[0] for s in seen)
        print("texture memory on the walk: at most %.1f MB, peak %.1f MB, %d pictures let go"
              % (most / 1e6, went["stats"]["textureBytesPeak"] / 1e6, went["stats"]["picturesEvicted"]))
        self.assertLessEqual(most, LIMIT, "texture memory held at a frame")
        self.assertLessEqual(went["stats"]["textureBytesPeak"], LIMIT, "texture memory at its peak")
        self.assertGreaterEqual(went["stats"]["textureBytesPeak"], most, "the peak is at least every frame's")
        self.assertEqual(webclient.lines(browser.problems()), [], "no console errors or warnings")

    def picture(self, page):
        return numpy.asarray(page.screenshot(), dtype=numpy.int16)

    def test_a_picture_let_go_is_drawn_right_when_its_screen_comes_back(self):
        browser = self.browser()
        page = webclient.Page(browser, self.server, seed=5, clock="commands", ads="off")
        browser.driver.set_script_timeout(120)
        # a budget smaller than two screens: what is not on show has to go
        budget = page.js("return JSON.parse(Module.ccall('bw_texture_budget', 'string', ['number'], [12e6]))")
        self.assertEqual(budget["budget"], 12000000)
        page.cmd("goto levels")
        page.cmd("wait 1")
        before = self.picture(page)
        page.cmd("goto play 1")
        # long enough on the level for the map's pictures to be off show, and for the level's own
        # and the warm-up's to need their room
        browser.driver.execute_async_script(DRAW_FRAMES, 150)
        evicted = page.js("return JSON.parse(Module.ccall('bw_texture_budget', 'string', ['number'], [0]))")["evicted"]
        self.assertIn("level_bg_1.png", evicted, "the map's page was let go")
        page.cmd("goto levels")
        page.cmd("wait 1")
        after = self.picture(page)
        from PIL import Image
        Image.fromarray(before.astype(numpy.uint8)).save(os.path.join(self.out, "evicted-before.png"))
        Image.fromarray(after.astype(numpy.uint8)).save(os.path.join(self.out, "evicted-after.png"))
        difference = numpy.abs(before - after).max(axis=2)
        self.assertLess(float(difference.mean()), 0.5, "the map looks as before its picture went")
        self.assertLess(float((difference > 64).mean()), 0.002, "the map looks as before its picture went")
        stats = page.js("return window.brackenwade.frameStats()")
        self.assertLessEqual(stats["textureBytes"], 20e6, "the cache keeps near its budget")
        self.assertEqual(webclient.lines(browser.problems()), [], "no console errors or warnings")


if __name__ == "__main__":
    unittest.main()
