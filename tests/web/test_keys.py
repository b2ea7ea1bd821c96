"""The keyboard on the page, through the browser's own key events: Escape in a level opens the
pause menu and closes it again, with the countdown held in between; Backspace is the back key;
on the other screens Escape is the back key too."""
import unittest

import webclient


def press(page, key, code, key_code):
    """A real key press and release through the browser's input (DevTools)."""
    for kind in ("rawKeyDown", "keyUp"):
        page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code,
            "nativeVirtualKeyCode": key_code})


def escape(page):
    press(page, "Escape", "Escape", 27)


def backspace(page):
    press(page, "Backspace", "Backspace", 8)


class Keys(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.server = webclient.SiteServer(webclient.site_dir())
        cls.browser = webclient.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def test_escape_in_a_level_pauses_and_resumes(self):
        page = webclient.Page(self.browser, self.server, clock="commands")
        since = len(self.browser.console())
        for i in range(4):
            page.cmd("set globleFlgLock_%d true" % i)
        for i in range(3):
            page.cmd("set globleFlgMode_%d true" % i)
        page.cmd("goto play 5")
        page.cmd("wait 1.5")
        timer = page.cmd("node timerLabel")["text"]
        self.assertFalse(page.cmd("scene")["paused"])

        escape(page)
        page.cmd("frames 2")
        scene = page.cmd("scene")
        self.assertEqual(scene["scene"], "PlayArea")
        self.assertTrue(scene["paused"], "Escape paused the level")
        self.assertTrue(page.cmd("node popupItem1").get("name") == "popupItem1", "the pause menu is open")
        page.cmd("wait 3")
        self.assertEqual(page.cmd("node timerLabel")["text"], timer, "the countdown stands still")

        escape(page)
        page.cmd("frames 2")
        scene = page.cmd("scene")
        self.assertEqual(scene["scene"], "PlayArea")
        self.assertFalse(scene["paused"], "Escape again resumed it")
        self.assertFalse(page.cmd("node popupItem1").get("ok", True), "the pause menu is gone")
        page.cmd("wait 1.1")
        self.assertEqual(page.cmd("node timerLabel")["text"], str(int(timer) - 1), "the countdown runs again")

        backspace(page)
        page.cmd("frames 2")
        self.assertEqual(page.cmd("scene")["scene"], "LevelScene", "Backspace leaves the level")
        escape(page)
        page.cmd("frames 2")
        self.assertEqual(page.cmd("scene")["scene"], "MainScreen", "Escape is the back key on the level map")
        self.assertEqual(webclient.lines(self.browser.problems(since)), [], "no console errors or warnings")


if __name__ == "__main__":
    unittest.main()
