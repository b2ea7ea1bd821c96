"""The page and the sim are one game: the same seeded walk through the splash, the main
screen, the level map and level 1 (casts, a catch, the pause menu) to the level-complete
screen gives the same answers in both, the page's canvas shows what the sim's shot shows, and
the page's console stays quiet all the way."""
import os
import tempfile
import unittest

import webclient
from fishing import centre, fish_plain_level
from simclient import Sim
from twin import Twin

SEED = 7
# how far a pixel of the page may be from the sim's software renderer (WebGL filters, blends
# and rounds otherwise) and how many pixels may be further than that (edges of sprites and
# glyphs that land on other pixels)
PIXEL_TOLERANCE = 24
FAR_PIXELS_ALLOWED = 0.02
MEAN_ALLOWED = 4.0


def compare_pictures(sim_png, page_image, out_prefix):
    """(far fraction, mean difference) between the sim's shot and the page's canvas; writes
    both and their difference beside out_prefix for a look."""
    import numpy
    from PIL import Image
    sim_image = Image.open(sim_png).convert("RGB")
    if page_image.size != sim_image.size:
        page_image = page_image.resize(sim_image.size, Image.BILINEAR)
    a = numpy.asarray(sim_image, dtype=numpy.int16)
    b = numpy.asarray(page_image, dtype=numpy.int16)
    diff = numpy.abs(a - b).max(axis=2)
    page_image.save(out_prefix + "-page.png")
    Image.fromarray(numpy.clip(diff * 4, 0, 255).astype(numpy.uint8)).save(out_prefix + "-diff.png")
    return float((diff > PIXEL_TOLERANCE).mean()), float(diff.mean())


class SimParity(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = webclient.SiteServer(webclient.site_dir())
        cls.browser = webclient.Browser()
        cls.data = tempfile.TemporaryDirectory()
        cls.out = os.environ.get("BW_WEB_OUT") or cls.data.name
        os.makedirs(cls.out, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()
        cls.data.cleanup()

    def start_twin(self, folder):
        sim = Sim(webclient.sim_path(), webclient.sim_assets(), data_dir=os.path.join(self.data.name, folder),
                  seed=SEED, extra=["--window", "%dx%d" % webclient.WIDE, "--ads", "manual"])
        self.addCleanup(sim.close)
        page = webclient.Page(self.browser, self.server, seed=SEED, clock="commands", ads="manual")
        return Twin(sim, page)

    def check_picture(self, twin, name):
        shot = os.path.join(self.out, name + "-sim.png")
        self.assertTrue(twin.sim.cmd("shot " + shot).get("ok"), "the sim draws its shot")
        twin.page.cmd("frames 0")
        far, mean = compare_pictures(shot, twin.page.screenshot(), os.path.join(self.out, name))
        self.assertLessEqual(far, FAR_PIXELS_ALLOWED,
                             "%s: %.1f %% of the page's pixels are more than %d from the sim's (see %s)"
                             % (name, far * 100, PIXEL_TOLERANCE, self.out))
        self.assertLessEqual(mean, MEAN_ALLOWED, "%s: mean difference %.2f" % (name, mean))

    def tap(self, twin, name):
        node = twin.cmd("node " + name)
        self.assertIn("box", node, "%s is on screen" % name)
        x, y = centre(node)
        twin.cmd("tap %.2f %.2f" % (x, y))
        twin.cmd("frames 1")

    def wait_until(self, twin, what, done, seconds, step="frames 1"):
        start = twin.cmd("scene")["time"]
        while not done():
            if twin.cmd("scene")["time"] - start > seconds:
                self.fail("waited %.1f s of game time for %s: %r" % (seconds, what, twin.cmd("scene")))
            twin.cmd(step)

    def on_screen(self, twin, name):
        scene = twin.cmd("scene")
        return scene["scene"] == name and not scene["transition"]

    def test_walk_gives_the_sims_answers_pictures_and_no_console_noise(self):
        twin = self.start_twin("walk")
        for line in ["scene", "tree", "settings", "state", "frames 30", "tree"]:
            twin.cmd(line)
        self.wait_until(twin, "the main screen", lambda: self.on_screen(twin, "MainScreen"), 5, "wait 0.1")
        twin.cmd("wait 0.5")  # its buttons have come in
        for line in ["tree", "state", "sounds", "settings"]:
            twin.cmd(line)
        self.check_picture(twin, "main")

        self.tap(twin, "playButton")
        self.wait_until(twin, "the level map", lambda: self.on_screen(twin, "LevelScene"), 5)
        twin.cmd("tree")
        self.check_picture(twin, "map")

        self.tap(twin, "levelButtons.0")
        self.wait_until(twin, "the loading screen", lambda: self.on_screen(twin, "LoadingScreen"), 5)
        twin.cmd("tree")
        self.wait_until(twin, "the play area", lambda: self.on_screen(twin, "PlayArea"), 5)
        for line in ["tree", "state", "sounds"]:
            twin.cmd(line)
        twin.cmd("wait 1")
        self.check_picture(twin, "level")

        # the pause menu, and the countdown standing still under it
        self.tap(twin, "backButton")
        self.assertTrue(twin.cmd("scene")["paused"], "the back button pauses the level")
        twin.cmd("tree")
        twin.cmd("wait 1")
        self.tap(twin, "popupItem1")
        self.assertFalse(twin.cmd("scene")["paused"], "resume releases the level")

        # casts and catches to the level's end, every answer compared on the way
        score = fish_plain_level(twin)
        self.assertGreater(score, 0, "the walk caught fish")
        self.wait_until(twin, "the level-complete screen", lambda: self.on_screen(twin, "LevelComplete"), 120,
                        "wait 0.2")
        twin.cmd("wait 4")  # the stars and the buttons have come in
        for line in ["tree", "state", "settings", "sounds", "urls"]:
            twin.cmd(line)
        self.assertGreaterEqual(twin.cmd("settings").get("globleStar_0", 0), 1, "the level earned stars")
        self.assertEqual(self.browser.problems(), [], "the page's console stays quiet during the walk")

    def test_stored_values_and_bad_commands_answer_as_the_sim(self):
        twin = self.start_twin("store")
        for line in ["frames 10", "settings", "set globleBomb 0", "set globleFlgBomb true",
                     "set globleStar_7 -2147483648", "settings", "goto play 5", "node bombLabel",
                     "fly away", "frames -3", "tap 1", "goto play 50", "set globleBomb 1.5",
                     "set globleBomb 2147483648", "node no-such-node", "key sideways", "key back",
                     "scene", "goto levels", "tree", "goto complete 0", "wait 4", "tree"]:
            twin.cmd(line)


if __name__ == "__main__":
    unittest.main()
