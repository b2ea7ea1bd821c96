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
# The page draws with WebGL (filtered, at exact positions), the sim with SDL's software
# renderer (sampled, positions rounded): edges land up to a couple of pixels apart. So a pixel
# of either picture is compared with the nearest match within REACH pixels of the other, and
# a picture passes when few pixels are further than PIXEL_TOLERANCE from any match, and no
# tile of the picture is largely different (a missing label or a sprite in the wrong place).
REACH = 2
PIXEL_TOLERANCE = 40
FAR_PIXELS_ALLOWED = 0.01
TILE = 24
FAR_IN_A_TILE_ALLOWED = 0.25
# and on the whole the colours agree (a wrong blend or opacity shifts every pixel a little)
MEAN_ALLOWED = 4.0


def near_difference(a, b):
    """Per pixel, how far b's colour is from the closest colour of a within REACH pixels."""
    import numpy
    h, w, _ = a.shape
    padded = numpy.pad(a, ((REACH, REACH), (REACH, REACH), (0, 0)), mode="edge")
    best = None
    for dy in range(-REACH, REACH + 1):
        for dx in range(-REACH, REACH + 1):
            moved = padded[REACH + dy:REACH + dy + h, REACH + dx:REACH + dx + w]
            d = numpy.abs(moved - b).max(axis=2)
            best = d if best is None else numpy.minimum(best, d)
    return best


def compare_pictures(sim_png, page_image, out_prefix):
    """(share of far pixels, share in the worst tile, mean difference) between the sim's shot
    and the page's canvas; writes the page's picture and the far pixels beside out_prefix."""
    import numpy
    from PIL import Image
    sim_image = Image.open(sim_png).convert("RGB")
    if page_image.size != sim_image.size:
        page_image = page_image.resize(sim_image.size, Image.BILINEAR)
    a = numpy.asarray(sim_image, dtype=numpy.int16)
    b = numpy.asarray(page_image, dtype=numpy.int16)
    far = numpy.maximum(near_difference(a, b), near_difference(b, a)) > PIXEL_TOLERANCE
    page_image.save(out_prefix + "-page.png")
    Image.fromarray((far * 255).astype(numpy.uint8)).save(out_prefix + "-far.png")
    rows, cols = far.shape[0] // TILE, far.shape[1] // TILE
    tiles = far[:rows * TILE, :cols * TILE].reshape(rows, TILE, cols, TILE).mean(axis=(1, 3))
    return float(far.mean()), float(tiles.max()), float(numpy.abs(a - b).mean())


class SimParity(unittest.TestCase):
    maxDiff = None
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
        far, worst_tile, mean = compare_pictures(shot, twin.page.screenshot(), os.path.join(self.out, name))
        print("picture %s: %.3f %% far pixels, %.1f %% in the worst tile, mean difference %.2f"
              % (name, far * 100, worst_tile * 100, mean))
        self.assertLessEqual(far, FAR_PIXELS_ALLOWED,
                             "%s: %.2f %% of the page's pixels are more than %d from the sim's (see %s)"
                             % (name, far * 100, PIXEL_TOLERANCE, self.out))
        self.assertLessEqual(worst_tile, FAR_IN_A_TILE_ALLOWED,
                             "%s: %.0f %% of one %d-pixel tile differs (see %s)"
                             % (name, worst_tile * 100, TILE, self.out))
        self.assertLessEqual(mean, MEAN_ALLOWED, "%s: the colours differ by %.1f on average" % (name, mean))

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
        self.assertEqual(webclient.lines(self.browser.problems()), [], "the page's console stays quiet during the walk")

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
