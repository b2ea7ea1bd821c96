"""Real clicks on the canvas (the browser's own pointer input, not protocol taps) take a player
from the main screen into level 1, cast and pause, on the 5:3 screen, on a phone in landscape
at a device pixel ratio of 2, and on pages of other shapes where the canvas has bars."""
import tempfile
import unittest

import webclient
from fishing import centre
from simclient import Sim

# (page width, height in CSS pixels, device pixel ratio)
SHAPES = [
    (1280, 768, 1.0),   # the 5:3 screen the game is drawn for
    (844, 390, 2.0),    # a phone in landscape: bars left and right
    (1000, 1000, 1.0),  # square: bars above and below
    (1700, 700, 2.0),   # a wide window on a high-density screen
]


def fitted_canvas(width, height):
    """The largest centred 5:3 box in the page: left, top, width, height."""
    w = min(width, height * 5.0 / 3.0)
    h = w * 3.0 / 5.0
    return (width - w) / 2.0, (height - h) / 2.0, w, h


class RealClicks(unittest.TestCase):
    maxDiff = None
    @classmethod
    def setUpClass(cls):
        cls.server = webclient.SiteServer(webclient.site_dir())
        cls.browser = webclient.Browser()
        # where the buttons are on the 5:3 screen, from the sim: the page must put them at the
        # same place of its canvas, whatever its size
        cls.data = tempfile.TemporaryDirectory()
        sim = Sim(webclient.sim_path(), webclient.sim_assets(), data_dir=cls.data.name,
                  extra=["--window", "%dx%d" % webclient.WIDE])
        sim.cmd("goto main")
        sim.cmd("wait 1")
        cls.reference = {"playButton": sim.cmd("node playButton")["box"]}
        sim.cmd("goto levels")
        sim.cmd("wait 1")
        cls.reference["levelButtons.0"] = sim.cmd("node levelButtons.0")["box"]
        sim.close()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()
        cls.data.cleanup()

    def check_box(self, page, name, canvas_width):
        """The page's button stands where the sim's does, scaled to the canvas (its centre: the
        play button pulses)."""
        box = page.cmd("node " + name)["box"]
        factor = canvas_width / float(webclient.WIDE[0])
        want = self.reference[name]
        for got, expected in zip((box[0] + box[2] / 2, box[1] + box[3] / 2),
                                 ((want[0] + want[2] / 2) * factor, (want[1] + want[3] / 2) * factor)):
            self.assertAlmostEqual(got, expected, delta=0.5, msg="%s's box %r, want %r x %g" % (name, box, want, factor))

    def click_until(self, page, name, screen, seconds=8):
        page.click_node(name)
        self.assertTrue(page.wait_for(lambda: page.cmd("scene")["scene"] == screen, seconds),
                        "a click on %s opens %s: %r" % (name, screen, page.cmd("scene")))

    def test_clicks_reach_level_one_and_cast_on_every_shape(self):
        for width, height, dpr in SHAPES:
            with self.subTest(page="%dx%d@%g" % (width, height, dpr)):
                self.browser.set_viewport(width, height, dpr)
                page = webclient.Page(self.browser, self.server, seed=3)
                left, top, w, h = page.canvas_rect()
                for got, want in zip((left, top, w, h), fitted_canvas(width, height)):
                    self.assertAlmostEqual(got, want, delta=1.0,
                                           msg="the canvas is the centred 5:3 box: %r" % ([left, top, w, h],))
                backing = page.js("const c = document.querySelector('canvas'); return [c.width, c.height];")
                self.assertAlmostEqual(backing[0], w * dpr, delta=2, msg="sharp at this pixel ratio: %r" % backing)
                self.assertAlmostEqual(backing[1], h * dpr, delta=2, msg="sharp at this pixel ratio: %r" % backing)

                self.assertTrue(page.wait_for(lambda: page.cmd("scene")["scene"] == "MainScreen", 10),
                                "the splash gives way to the main screen")
                page.wait_for(lambda: page.cmd("scene")["time"] > 3.0, 3)  # the buttons have come in
                self.check_box(page, "playButton", w)
                self.click_until(page, "playButton", "LevelScene")
                page.wait_for(lambda: not page.cmd("scene")["transition"], 3)
                self.check_box(page, "levelButtons.0", w)
                self.click_until(page, "levelButtons.0", "PlayArea", seconds=10)
                self.assertEqual(page.cmd("state")["whichLevel"], 0, "level 1 is played")
                page.wait_for(lambda: page.cmd("state").get("dispatcherEnabled"), 3)

                # a click in the water, inside the first level's tutorial zone, casts
                zone = page.cmd("node tapZone")
                if zone.get("box") and zone["box"][0] < w:
                    x, y = centre(zone)
                else:
                    x, y = w * 0.5, h * 0.3
                page.click_point(x, y)
                self.assertTrue(page.wait_for(lambda: page.cmd("node rope").get("actions", 0) > 0, 2),
                                "the click cast the line: %r" % page.cmd("node rope"))
                # nothing of the page lies over the game's corner buttons: the back button pauses
                page.click_node("backButton")
                self.assertTrue(page.wait_for(lambda: page.cmd("scene")["paused"], 2),
                                "a click on the back button opens the pause menu")
        self.assertEqual(webclient.lines(self.browser.problems()), [], "no console errors or warnings")

    def test_page_buttons_cover_no_control_of_any_screen(self):
        """The fullscreen and install buttons and the progress tab lie over none of the game's controls on
        any screen, and in a bar (off the canvas) when the page has one wide enough."""
        for width, height, dpr in [(1280, 768, 1.0), (1000, 1000, 1.0), (844, 390, 2.0), (640, 360, 2.0)]:
            with self.subTest(page="%dx%d@%g" % (width, height, dpr)):
                self.browser.set_viewport(width, height, dpr)
                page = webclient.Page(self.browser, self.server, seed=3, ads="off", clock="commands")
                left, top, w, h = page.canvas_rect()
                page_controls = {}
                # the install button is shown as the browser offers installation: shown here in any case
                page.js("document.getElementById('install').hidden = false")
                for element in ["fullscreen", "install", "bw-progress-toggle"]:
                    x, y, bw, bh = page.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                                           "return [r.left, r.top, r.width, r.height];", element)
                    self.assertGreater(bw * bh, 0, "%s is shown" % element)
                    # as a window box of the canvas: origin bottom-left
                    page_controls[element] = (x - left, top + h - (y + bh), bw, bh)
                if width == 1000:
                    for element in ["fullscreen", "install"]:
                        x, y, bw, bh = page_controls[element]
                        self.assertTrue(y >= h or y + bh <= 0, "%s in the bar above the canvas: %r" % (
                            element, page_controls))
                for screen, lines in SCREENS:
                    for line in lines:
                        page.cmd(line)
                    if screen == "pause":
                        page.cmd("tap %f %f" % centre(page.cmd("node backButton")))
                        page.cmd("wait 1")
                        self.assertTrue(page.cmd("scene")["paused"], "the pause menu is open")
                    found = controls(page.cmd("tree"), w, h)
                    self.assertTrue(found, "%s has controls" % screen)
                    for element, box in page_controls.items():
                        for name, control in found:
                            self.assertFalse(overlap(box, control), "on %s, %s %r lies over %s %r" % (
                                screen, element, box, name, control))
        self.assertEqual(webclient.lines(self.browser.problems()), [], "no console errors or warnings")


# the screens a player meets, reached through the protocol: (name, lines)
SCREENS = [
    ("main", ["goto main", "wait 4"]),
    ("levels", ["goto levels", "wait 2"]),
    ("level", ["goto play 0", "wait 4"]),
    ("pause", []),
    ("complete", ["goto complete 0", "wait 3"]),
]


def controls(tree, width, height):
    """The visible controls of a scene's tree inside the window: menu items and the buttons
    drawn as sprites, (name, box) with boxes in window points."""
    found = []

    def walk(node, shown):
        shown = shown and node.get("visible", True) and node.get("opacity", 255) > 0
        name = node.get("name", "")
        x, y, w, h = node.get("box", [0, 0, 0, 0])
        on_screen = w > 0 and h > 0 and x < width and y < height and x + w > 0 and y + h > 0
        # a shade over the whole window (a popup's touch catcher) is no control to keep clear
        whole = w >= width * 0.9 and h >= height * 0.9
        is_control = (node.get("type") == "MenuItemImage" or "button" in name.lower()) and not whole
        if shown and on_screen and is_control:
            found.append((name, (x, y, w, h)))
        for child in node.get("children", []):
            walk(child, shown)

    walk(tree, True)
    return found


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


if __name__ == "__main__":
    unittest.main()
