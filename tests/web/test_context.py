"""A lost WebGL context (the GPU reset, the browser reclaiming it from a background tab) comes
back whole: the page asks for it back, and the first frame on the restored context shows what
the frame before the loss showed, pictures, labels and particles alike, with no console
complaint. The loss is made with the WEBGL_lose_context extension in Chromium."""
import os
import tempfile
import unittest

import numpy

import webclient

# the game's context is the canvas's: asking for the same kind hands it back
LOSE = """
const done = arguments[arguments.length - 1];
const canvas = document.getElementById("canvas");
const gl = canvas.getContext("webgl") || canvas.getContext("webgl2");
const ext = gl.getExtension("WEBGL_lose_context");
canvas.addEventListener("webglcontextlost", () => setTimeout(() => done(gl.isContextLost()), 50), {once: true});
ext.loseContext();
window.bwLoseContext = ext;
"""
RESTORE = """
const done = arguments[arguments.length - 1];
const canvas = document.getElementById("canvas");
canvas.addEventListener("webglcontextrestored", () => done(true), {once: true});
window.bwLoseContext.restoreContext();
"""

# the same frame drawn twice by the same GPU path: nearly every pixel equal
MEAN_ALLOWED = 0.5
FAR_ALLOWED = 0.002


class ContextLoss(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = webclient.SiteServer(webclient.site_dir())
        cls.browser = webclient.Browser()
        cls.data = tempfile.TemporaryDirectory()
        cls.out = os.environ.get("BW_WEB_OUT") or cls.data.name

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()
        cls.data.cleanup()

    def picture(self, page):
        return numpy.asarray(page.screenshot(), dtype=numpy.int16)

    def lose_and_restore(self, page, name):
        before = self.picture(page)
        stats = page.js("return window.brackenwade.frameStats()")
        self.assertTrue(page.driver.execute_async_script(LOSE), "the context is lost")
        page.driver.execute_async_script("const d = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(d));")
        self.assertTrue(page.js("return window.brackenwade.frameStats().contextLost"), "the game knows")
        # the game answers on while the context is away
        self.assertTrue(page.cmd("frames 0")["ok"])
        self.assertTrue(page.driver.execute_async_script(RESTORE), "the context is restored")
        page.cmd("frames 0")  # a redraw of the frame as it stands
        after = self.picture(page)
        restored = page.js("return window.brackenwade.frameStats()")
        self.assertFalse(restored["contextLost"])
        from PIL import Image
        Image.fromarray(before.astype(numpy.uint8)).save(os.path.join(self.out, name + "-before.png"))
        Image.fromarray(after.astype(numpy.uint8)).save(os.path.join(self.out, name + "-after.png"))
        difference = numpy.abs(before - after).max(axis=2)
        self.assertLess(float(difference.mean()), MEAN_ALLOWED, "%s looks as before the loss" % name)
        self.assertLess(float((difference > 64).mean()), FAR_ALLOWED, "%s looks as before the loss" % name)
        # the pictures are back (the warm-up refills what the frame did not draw)
        page.wait_for(lambda: page.js("return window.brackenwade.frameStats().picturesToWarm") == 0, 10)
        self.assertAlmostEqual(page.js("return window.brackenwade.frameStats().textureBytes"), stats["textureBytes"],
                               delta=stats["textureBytes"] * 0.05, msg="as many textures as before")

    def test_lost_context_comes_back_whole(self):
        since = len(self.browser.console())
        page = webclient.Page(self.browser, self.server, seed=5, clock="commands", ads="off")
        page.cmd("goto play 0")
        page.cmd("wait 3")
        page.wait_for(lambda: page.js("return window.brackenwade.frameStats().picturesToWarm") == 0, 10)
        self.lose_and_restore(page, "level")
        # the level-complete screen: confetti particles, labels, its own pictures
        page.cmd("goto complete 0")
        page.cmd("wait 2")
        self.lose_and_restore(page, "complete")
        # and the game goes on drawing new screens
        page.cmd("goto levels")
        page.cmd("wait 1")
        self.assertEqual(page.cmd("scene")["scene"], "LevelScene")
        self.assertEqual(webclient.lines(self.browser.problems(since)), [], "no console errors or warnings")


if __name__ == "__main__":
    unittest.main()
