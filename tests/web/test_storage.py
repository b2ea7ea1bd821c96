"""The page's store and its life in a tab: progress survives a reload, a hidden tab stops the
level clock, a damaged stored item is reported once and kept aside while the game goes on
afresh, and with storage switched off the game still plays. (Items this build reads in part,
a newer version's among them, are in test_keeping.)"""
import json
import time
import unittest

import webclient
from pagestore import ITEM, store_item
from pagestore import stored as stored_items

DAMAGED = [
    ("not JSON", "{\"format\": \"brackenwade-settings\", \"vers"),
    ("another program's item", json.dumps({"theme": "dark"})),
    ("no values", json.dumps({"format": "brackenwade-settings", "version": 1})),
]


def throw_a_bomb(page):
    """Arms a bomb from the stock with the bomb button and throws it into the water (the game
    stores the smaller stock)."""
    x, y, w, h = page.cmd("node bombButton")["box"]
    page.cmd("tap %.2f %.2f" % (x + w / 2, y + h / 2))
    page.cmd("frames 2")
    assert page.cmd("state")["bombArmed"], "the bomb button arms a bomb"
    page.cmd("tap 640 200")
    page.cmd("wait 3")


class Storage(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.server = webclient.SiteServer(webclient.site_dir())
        cls.browser = webclient.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def test_progress_survives_a_reload(self):
        page = webclient.Page(self.browser, self.server, seed=2, clock="commands")
        page.cmd("goto play 0")
        page.cmd("wait 1")
        throw_a_bomb(page)
        page.cmd("set globleStar_0 3")
        stored = page.cmd("settings")
        self.assertEqual((stored["globleBomb"], stored["globleFlgBomb"]), (2, True), "the game stored the throw")
        page.reload()
        self.assertEqual(page.cmd("settings"), stored, "every stored value is back after the reload")
        page.cmd("goto levels")
        page.cmd("frames 30")
        self.assertEqual(page.cmd("node levelButtons.1")["opacity"], 255, "three stars on level 1 opened level 2")
        page.cmd("goto play 0")
        self.assertEqual(page.cmd("node bombLabel")["text"], "2", "the level shows the stock left")

    def test_a_hidden_tab_stops_the_level_clock(self):
        page = webclient.Page(self.browser, self.server, seed=2)
        page.cmd("goto play 0")
        self.assertTrue(page.wait_for(lambda: page.cmd("scene")["time"] > 1.5, 10), "the level runs")
        # the game's clock and countdown at the moments the tab is hidden and shown again
        page.js("window.bwSeen = [];"
                "document.addEventListener('visibilitychange', () => {"
                " const ask = (line) => JSON.parse(window.brackenwade.command(line));"
                " window.bwSeen.push([document.visibilityState, ask('scene').time, ask('state').timeLeft]); });")
        driver = self.browser.driver
        game_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")  # the game's tab is hidden behind it
        time.sleep(4)
        driver.close()
        driver.switch_to.window(game_tab)
        seen = page.js("return window.bwSeen")
        self.assertEqual([s[0] for s in seen], ["hidden", "visible"], "the tab was hidden, then shown: %r" % seen)
        (_, hidden_time, hidden_left), (_, shown_time, shown_left) = seen
        self.assertAlmostEqual(shown_time, hidden_time, delta=0.001, msg="no game time passed in 4 s hidden")
        self.assertEqual(shown_left, hidden_left, "the countdown stood still")
        # and it goes on at its pace, with no burst to catch up the hidden seconds
        started = time.time()
        self.assertTrue(page.wait_for(lambda: page.cmd("scene")["time"] > shown_time + 1.0, 5),
                        "the level goes on when the tab is shown again")
        self.assertLessEqual(page.cmd("scene")["time"] - shown_time, time.time() - started + 0.3,
                             "no catching up of the hidden time")

    def test_a_damaged_stored_value_is_reported_once_kept_aside_and_the_game_goes_on(self):
        for what, text in DAMAGED:
            with self.subTest(item=what):
                page = webclient.Page(self.browser, self.server, seed=2, clock="commands")
                store_item(page, ITEM, text)
                seen = len(self.browser.console())
                page.reload()
                reports = self.browser.problems(since=seen)
                self.assertEqual(len(reports), 1, "reported once: %r" % webclient.lines(reports))
                self.assertIn("kept aside", reports[0]["message"])
                items = stored_items(page)
                self.assertEqual(items.get(ITEM + ".corrupt-1"), text, "the damaged value is kept as it was")
                stored = page.cmd("settings")
                self.assertEqual((stored.get("FirstTimeLaunch"), stored.get("globleBomb")), (True, 3),
                                 "the game starts afresh on the first-launch values")
                page.cmd("wait 3")
                self.assertEqual(page.cmd("scene")["scene"], "MainScreen", "and goes on to the main screen")
                self.assertEqual(json.loads(stored_items(page)[ITEM])["values"]["globleBomb"], 3,
                                 "the fresh progress is stored")

    def test_storage_switched_off_still_plays(self):
        browser = webclient.Browser(block_storage=True)
        self.addCleanup(browser.close)
        page = webclient.Page(browser, self.server, seed=2, clock="commands", fresh=False)
        self.assertTrue(page.js("try { localStorage.length; return false; } catch (e) { return true; }"),
                        "this profile has no storage")
        page.cmd("wait 3")
        self.assertEqual(page.cmd("scene")["scene"], "MainScreen", "the game starts")
        page.cmd("goto play 0")
        page.cmd("wait 1")
        throw_a_bomb(page)
        self.assertEqual(page.cmd("settings")["globleBomb"], 2, "progress lasts while the page is open")
        reports = browser.problems()
        self.assertEqual(len(reports), 1, "said once: %r" % webclient.lines(reports))
        self.assertIn("storage", reports[0]["message"])


if __name__ == "__main__":
    unittest.main()
