"""The player's progress is never lost on the page: two tabs of the game never undo each
other's progress (one plays, the other offers "Play here"), a progress file goes through the
game's store, a win stays stored through a SIGKILL of the browser a few seconds later (an old
localStorage-only profile included), odd stored items are read for what they hold, and each
storage fault is told once on the page."""
import glob
import json
import os
import shutil
import signal
import tempfile
import threading
import time
import unittest

import webclient
from fishing import fish_plain_level
from pagestore import ITEM, store_item, stored
from selenium.webdriver.common.by import By

def item(values, version=1, **extra):
    body = {"format": "brackenwade-settings", "version": version, "values": values}
    body.update(extra)
    return json.dumps(body)


# A profile's progress as the game stores it: level 1 won with three stars, score 50.
WON = {"FirstTimeLaunch": True, "globleBomb": 3, "globleStar_0": 3, "globleScore": 50}


def notices(page):
    """The notices on the page: key -> text."""
    return page.js("const out = {}; for (const n of document.querySelectorAll('.bw-notice'))"
                   " out[n.dataset.key] = n.querySelector('.bw-notice-text').textContent; return out;")


def notice_action(page, key):
    return page.driver.find_element(By.CSS_SELECTOR, '.bw-notice[data-key="%s"] .bw-notice-action' % key)


def throw_a_bomb(page):
    """Arms a bomb from the stock and throws it into the water (the game stores the smaller stock)."""
    page.cmd("goto play 0")
    page.cmd("wait 1")
    x, y, w, h = page.cmd("node bombButton")["box"]
    page.cmd("tap %.2f %.2f" % (x + w / 2, y + h / 2))
    page.cmd("frames 2")
    assert page.cmd("state")["bombArmed"], "the bomb button arms a bomb"
    page.cmd("tap 640 200")
    page.cmd("wait 3")


# Acts out a disk with little room, from the next load of the page on: the page's database
# takes no item longer than window.bwRoom characters (null lifts the limit). The write is
# refused at once (put throws) or, as a real full disk does it, later (the transaction aborts).
ROOM = """(() => {
    window.bwRoom = %s;
    const atOnce = %s;
    const put = IDBObjectStore.prototype.put;
    const commit = IDBTransaction.prototype.commit;
    IDBObjectStore.prototype.put = function (value, key) {
        if (window.bwRoom === null || typeof value !== "string" || value.length <= window.bwRoom) return put.call(this, value, key);
        if (atOnce) throw new DOMException("no room", "QuotaExceededError");
        const tx = this.transaction;
        tx.bwFails = true;
        const request = put.call(this, value, key);
        request.addEventListener("success", () => tx.abort());
        return request;
    };
    IDBTransaction.prototype.commit = function () { if (!this.bwFails) return commit.call(this); };
})();"""


def little_room(browser, characters, at_once=False):
    browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": ROOM % (characters, "true" if at_once else "false")})


def browser_process(browser):
    """The process id of the browser's main process: the child of its chromedriver that runs
    on this profile and is no helper (renderer, GPU) of it."""
    driver_pid = browser.driver.service.process.pid
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                args = f.read().split(b"\0")
        except (OSError, ValueError, IndexError):
            continue
        if parent == driver_pid and not any(a.startswith(b"--type=") for a in args) \
                and any(a == b"--user-data-dir=" + browser.profile.encode() for a in args):
            return int(entry)
    raise RuntimeError("no browser process under chromedriver %d" % driver_pid)


def kill_browser(browser):
    """SIGKILL of the browser's main process (as a phone ends a browser in the background), then
    its driver; the profile stays."""
    pid = browser_process(browser)
    os.kill(pid, signal.SIGKILL)
    for _ in range(100):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            break
        try:
            os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            pass
        time.sleep(0.05)
    browser.driver.service.stop()


class Keeping(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.server = webclient.SiteServer(webclient.site_dir())
        cls.folder = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.folder.cleanup()

    def browser(self, **options):
        browser = webclient.Browser(**options)
        self.addCleanup(browser.close)
        return browser

    def open_tab(self, browser):
        """A second tab of the game in the same profile; returns its page (not started yet)."""
        browser.driver.switch_to.new_window("tab")
        return webclient.Page(browser, self.server, seed=3, clock="commands", wait=False, fresh=False)

    def play_here(self, page, tab):
        page.driver.switch_to.window(tab)
        self.assertTrue(page.wait_for(lambda: "storage-elsewhere" in notices(page), 20),
                        "the tab says the game plays elsewhere: %r" % notices(page))
        self.assertIn("another tab", notices(page)["storage-elsewhere"])
        notice_action(page, "storage-elsewhere").click()
        page.wait_ready()
        self.assertTrue(page.wait_for(lambda: "storage-elsewhere" not in notices(page), 5), "the notice goes")

    def test_two_tabs_never_undo_each_others_progress(self):
        browser = self.browser()
        driver = browser.driver
        b = webclient.Page(browser, self.server, seed=2, clock="commands")
        tab_b = driver.current_window_handle
        b.cmd("wait 3")
        a = self.open_tab(browser)
        tab_a = driver.current_window_handle
        time.sleep(1)
        self.assertFalse(a.js("return window.brackenwade.isReady()"), "the second tab waits while the first plays")

        # A takes over and wins level 1; B, which played before, stops and says so
        self.play_here(a, tab_a)
        for key in ("globleStar_0", "globleScore"):
            a.cmd("set %s %d" % (key, WON[key]))
        driver.switch_to.window(tab_b)
        self.assertIn("now playing in another tab", notices(b).get("storage-elsewhere", ""))

        # B plays again: it starts from what A stored, and its own writes keep A's win
        self.play_here(b, tab_b)
        got = b.cmd("settings")
        self.assertEqual((got["globleStar_0"], got["globleScore"]), (3, 50), "B starts on A's win")
        throw_a_bomb(b)
        kept = json.loads(stored(b)[ITEM])["values"]
        self.assertEqual((kept["globleStar_0"], kept["globleScore"], kept["globleBomb"]), (3, 50, 2),
                         "A's win and B's throw are both stored")

        # a progress file loaded in A goes through the game's store, and B's next write keeps it
        self.play_here(a, tab_a)
        progress = {"FirstTimeLaunch": True, "globleBomb": 9, "globleStar_0": 3, "globleStar_1": 2,
                    "globleScore": 700}
        path = os.path.join(self.folder.name, "progress.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"format": "brackenwade-progress", "version": 1, "values": progress}, f)
        a.js("window.sameVisit = true")
        a.driver.find_element(By.ID, "bw-progress-file").send_keys(path)
        self.assertTrue(a.wait_for(lambda: not a.js("return window.sameVisit === true"), 10),
                        "a good file starts the game again")
        a.wait_ready()
        loaded = a.cmd("settings")
        self.assertEqual({k: loaded.get(k) for k in progress}, progress, "the file's values are the store")
        self.play_here(b, tab_b)
        self.assertEqual(b.cmd("settings"), loaded, "B starts on the loaded file")
        throw_a_bomb(b)
        kept = json.loads(stored(b)[ITEM])["values"]
        self.assertEqual((kept["globleStar_1"], kept["globleScore"], kept["globleBomb"]), (2, 700, 8),
                         "the loaded file stays, with B's throw on it")
        self.assertEqual(webclient.lines(browser.problems()), [], "no console errors or warnings")

    def test_a_tab_that_waits_plays_by_itself_once_the_other_is_gone(self):
        """The playing tab closed, or the page a reload replaces (which, leaving full screen,
        holds the lock a moment after the new page asks): the waiting page starts by itself,
        and a reload says nothing of another tab."""
        browser = self.browser()
        driver = browser.driver

        a = webclient.Page(browser, self.server, seed=2, clock="commands")
        a.cmd("set globleStar_0 3")
        tab_a = driver.current_window_handle
        b = self.open_tab(browser)
        tab_b = driver.current_window_handle
        self.assertTrue(b.wait_for(lambda: "storage-elsewhere" in notices(b), 5), "the second tab waits")
        driver.switch_to.window(tab_a)
        driver.close()
        driver.switch_to.window(tab_b)
        b.wait_ready(20)
        self.assertNotIn("storage-elsewhere", notices(b), "the notice goes")
        self.assertEqual(b.cmd("settings")["globleStar_0"], 3, "it plays on what the closed tab stored")

        driver.find_element(By.ID, "fullscreen").click()
        self.assertTrue(b.wait_for(lambda: b.js("return !!document.fullscreenElement"), 3), "full screen")
        b.js("window.sameVisit = true")
        b.reload(wait=False)
        b.js("window.bwShown = []; new MutationObserver(() => { for (const n of document.querySelectorAll('.bw-notice'))"
             " window.bwShown.push(n.dataset.key); }).observe(document.documentElement, {childList: true, subtree: true});")
        b.wait_ready(20)
        self.assertIsNone(b.js("return window.sameVisit"), "a new page")
        self.assertNotIn("storage-elsewhere", b.js("return window.bwShown") + list(notices(b)),
                         "the page it replaced is no other tab")
        self.assertEqual(webclient.lines(browser.problems()), [], "no console errors or warnings")

    def test_a_reload_of_the_playing_tab_plays_on_there_not_in_the_waiting_one(self):
        """The departing page hands the lock to a tab that waits for it in the background; the
        reloaded page takes the game back, and says nothing of another tab."""
        cases = [
            # the reloads of the playing tab, and the seconds between them
            (1, 0.0),
            (5, 0.2),  # five within a second
        ]
        for reloads, pause in cases:
            with self.subTest(reloads=reloads):
                browser = self.browser()
                driver = browser.driver
                a = webclient.Page(browser, self.server, seed=2, clock="commands")
                a.cmd("set globleStar_0 3")
                tab_a = driver.current_window_handle
                # every page of this tab notes the notices it ever shows
                driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
                    window.bwShown = [];
                    new MutationObserver(() => { for (const n of document.querySelectorAll('.bw-notice'))
                        window.bwShown.push(n.dataset.key); }).observe(document, {childList: true, subtree: true});"""})
                w = self.open_tab(browser)
                tab_w = driver.current_window_handle
                self.assertTrue(w.wait_for(lambda: "storage-elsewhere" in notices(w), 5), "the second tab waits")

                driver.switch_to.window(tab_a)
                for _ in range(reloads):
                    driver.execute_script("setTimeout(() => location.reload(), 0)")
                    time.sleep(pause)
                a.wait_ready(20)
                time.sleep(1)
                self.assertTrue(a.js("return window.bwStorage.playing()"), "the reloaded tab plays")
                self.assertNotIn("storage-elsewhere", a.js("return window.bwShown"), "and says nothing of another tab")
                self.assertEqual(a.cmd("settings")["globleStar_0"], 3, "on what it stored before")
                driver.switch_to.window(tab_w)
                self.assertFalse(w.js("return window.bwStorage.playing()"), "the other tab does not play")
                self.assertIn("storage-elsewhere", notices(w), "and says so")
                self.assertEqual(webclient.lines(browser.problems()), [], "no console errors or warnings")
                browser.close()

    def test_a_tab_still_loading_that_gives_the_game_away_stays_stopped(self):
        """The player presses "Play here" in a second tab while the first is still on its
        loading screen: the first says where the game plays, over no "Loading..." for ever, and
        its game does not start when its download ends."""
        held = threading.Event()
        self.addCleanup(held.set)
        first = self.server.counts.get("brackenwade-start.data", 0) + 1  # the next page's
        self.server.faults["brackenwade-start.data"] = lambda n: ("hold", held) if n == first else None
        self.addCleanup(self.server.faults.pop, "brackenwade-start.data", None)
        browser = self.browser()
        driver = browser.driver
        a = webclient.Page(browser, self.server, seed=2, clock="commands", wait=False)
        tab_a = driver.current_window_handle
        self.assertTrue(a.wait_for(lambda: a.js("return !!(window.bwStorage && bwStorage.playing())"), 10),
                        "the first tab holds the game while it loads")
        b = self.open_tab(browser)
        self.play_here(b, driver.current_window_handle)
        driver.switch_to.window(tab_a)
        self.assertTrue(a.wait_for(lambda: "now playing in another tab" in notices(a).get("storage-elsewhere", ""), 5))
        self.assertTrue(a.js("return document.getElementById('loading').hidden"), "no loading screen under it")
        held.set()
        time.sleep(1)
        self.assertFalse(a.js("return window.brackenwade.isReady()"), "and its game does not start beside the other")
        self.assertTrue(a.js("return document.getElementById('loading').hidden"))
        # until the player wants it here
        self.play_here(a, tab_a)
        self.assertTrue(a.js("return window.bwStorage.playing()"))
        self.assertEqual(webclient.lines(browser.problems()), [], "no console errors or warnings")

    def test_a_tab_that_waited_stops_when_a_tab_overrules_it(self):
        """A tab that came to play by waiting in the lock's queue and then does not answer
        another tab's "Play here" (frozen in the background, as a phone freezes it): that tab
        takes the lock without its answer, and the overruled one stops and says so rather than
        play on beside it."""
        browser = self.browser()
        driver = browser.driver
        a = webclient.Page(browser, self.server, seed=2, clock="commands")
        tab_a = driver.current_window_handle
        # this tab hears nothing of the other tabs, as a frozen one does
        driver.switch_to.new_window("tab")
        tab_w = driver.current_window_handle
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "BroadcastChannel.prototype.addEventListener = function () {};"})
        w = webclient.Page(browser, self.server, seed=3, clock="commands", wait=False, fresh=False)
        self.assertTrue(w.wait_for(lambda: "storage-elsewhere" in notices(w), 5), "the second tab waits")
        driver.switch_to.window(tab_a)
        driver.close()
        driver.switch_to.window(tab_w)
        w.wait_ready(20)
        self.assertTrue(w.js("return window.bwStorage.playing()"), "the waiting tab plays once the other is gone")

        c = self.open_tab(browser)
        self.play_here(c, driver.current_window_handle)
        c.cmd("set globleStar_0 3")

        driver.switch_to.window(tab_w)
        self.assertTrue(w.wait_for(lambda: not w.js("return window.bwStorage.playing()"), 5),
                        "the overruled tab no longer plays")
        self.assertIn("now playing in another tab", notices(w).get("storage-elsewhere", ""))
        self.assertEqual(json.loads(stored(w)[ITEM])["values"]["globleStar_0"], 3, "the new tab's write stays")
        self.assertEqual(webclient.lines(browser.problems()), [], "no console errors or warnings")

    def test_a_tab_that_gives_the_game_away_falls_silent(self):
        """The music of a tab whose game stopped for another tab's "Play here" does not play on
        when that tab is shown again (nor beside the other in a second window)."""
        browser = self.browser()
        driver = browser.driver
        a = webclient.Page(browser, self.server, seed=2, ads=None)
        tab_a = driver.current_window_handle
        self.assertTrue(a.wait_for_scene("MainScreen", 20))
        a.cmd("wait 1")
        left, top, width, height = a.canvas_rect()
        a.click_point(width * 0.1, height * 0.1)  # a touch on no control starts the sound
        self.assertTrue(a.wait_for(lambda: a.js("return !!(Module.bwAudio && Module.bwAudio.music)"), 10),
                        "the main screen's music plays")
        b = self.open_tab(browser)
        self.play_here(b, driver.current_window_handle)
        driver.switch_to.window(tab_a)
        self.assertIn("now playing in another tab", notices(a).get("storage-elsewhere", ""))
        self.assertTrue(a.wait_for(lambda: a.js("return Module.bwAudio.ctx.state") == "running", 3),
                        "shown again, the tab's sound runs")
        time.sleep(0.5)
        self.assertEqual(a.js("const audio = Module.bwAudio; return [!!audio.music, audio.effects.length]"),
                         [False, 0], "but plays nothing")

    def test_a_win_survives_a_browser_kill_seconds_later(self):
        older = item({"FirstTimeLaunch": True, "globleBomb": 5, "globleStar_1": 2})
        cases = [
            # what the profile held before, how the win comes, the seconds from it to the kill
            ("a fresh profile", "played", 2.0),
            ("a fresh profile", "stored", 0.5),
            ("an old profile in localStorage only", "stored", 2.0),
        ]
        for what, how, delay in cases:
            with self.subTest(profile=what, win=how, seconds=delay):
                profile = tempfile.mkdtemp(prefix="bw-kill-", dir=self.folder.name)
                browser = webclient.Browser(profile=profile)
                page = webclient.Page(browser, self.server, seed=7, clock="commands")
                if what.startswith("an old"):
                    # as a build before this one left it: no database, the item in localStorage
                    browser.clear_site(self.server, "indexeddb")
                    page.js("localStorage.setItem(arguments[0], arguments[1])", ITEM, older)
                    page.reload()
                    self.assertEqual(page.cmd("settings")["globleStar_1"], 2, "the old profile's progress is read")
                if how == "played":
                    # level 1 fished to its end by the e2e bot, the game storing its stars
                    page.cmd("goto play 0")
                    fish_plain_level(page)
                    for _ in range(100):
                        if page.cmd("scene")["scene"] == "LevelComplete":
                            break
                        page.cmd("wait 1")
                    self.assertEqual(page.cmd("scene")["scene"], "LevelComplete", "the level ends")
                    page.cmd("wait 4")
                else:
                    page.cmd("set globleStar_0 3")
                won = page.cmd("settings")["globleStar_0"]
                self.assertGreater(won, 0, "the level was won")
                time.sleep(delay)
                kill_browser(browser)
                again = webclient.Browser(profile=profile)
                try:
                    page = webclient.Page(again, self.server, seed=7, clock="commands", fresh=False)
                    got = page.cmd("settings")
                    self.assertEqual(got.get("globleStar_0"), won, "the win is still stored after the kill")
                    if what.startswith("an old"):
                        self.assertEqual((got.get("globleStar_1"), got.get("globleBomb")), (2, 5),
                                         "and the old profile's progress with it")
                finally:
                    again.close()
                    shutil.rmtree(profile, ignore_errors=True)

    def test_odd_stored_items_are_read_for_what_they_hold(self):
        good = {"FirstTimeLaunch": True, "globleBomb": 7, "globleStar_0": 3}
        cases = [
            # what, the stored item, the key this build does not read
            ("an extra key of text", item(dict(good, theme="dark")), "theme"),
            ("a known key as text", item(dict(good, globleScore="lots")), "globleScore"),
            ("a fraction", item(dict(good, globleScore=2.5)), "globleScore"),
            ("a null", item(dict(good, globleScore=None)), "globleScore"),
            ("an int past 32 bits", item(dict(good, globleScore=2 ** 40)), "globleScore"),
            ("a version-2 item", item(dict(good, fishCaught={"carp": 4}), version=2, saved="2027-03-01"),
             "fishCaught"),
        ]
        browser = self.browser()
        for what, text, odd in cases:
            with self.subTest(item=what):
                page = webclient.Page(browser, self.server, seed=2, clock="commands")
                store_item(page, ITEM, text)
                page.reload()
                got = page.cmd("settings")
                for key, value in good.items():
                    self.assertEqual(got.get(key), value, "%s is read" % key)
                self.assertNotIn(ITEM + ".corrupt-1", stored(page), "nothing set aside")
                self.assertEqual(notices(page), {}, "nothing to tell")
                throw_a_bomb(page)
                kept = json.loads(stored(page)[ITEM])
                expected = json.loads(text)
                self.assertEqual(kept["values"][odd], expected["values"][odd], "the odd value goes back as it was")
                self.assertEqual(kept["values"]["globleStar_0"], 3)
                self.assertEqual(kept["values"]["globleBomb"], 6, "the throw is stored")
                self.assertEqual(kept["version"], expected["version"])
                self.assertEqual({k: v for k, v in kept.items() if k != "values"},
                                 {k: v for k, v in expected.items() if k != "values"}, "and the rest of the item")

    def test_a_3_mb_damaged_item_is_kept_aside_or_left_in_place_until_the_player_chooses(self):
        damaged = '{"format":"brackenwade-settings","version":1,"values":{"globleStar_0":3,"pad":"' + "x" * (3 << 20)
        downloads = os.path.join(self.folder.name, "damaged-downloads")
        os.makedirs(downloads)
        browser = self.browser()
        browser.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})

        # room for a copy: the damaged item is set aside whole and the player told
        page = webclient.Page(browser, self.server, seed=2, clock="commands")
        store_item(page, ITEM, damaged)
        page.reload()
        items = stored(page)
        self.assertEqual(items.get(ITEM + ".corrupt-1"), damaged, "kept aside as it was")
        self.assertIn("could not be read", notices(page).get("storage-damaged", ""))
        self.assertTrue(page.cmd("settings")["FirstTimeLaunch"], "the game starts afresh")

        # no room for a copy: left where it is, written over only when the player says so
        page = webclient.Page(browser, self.server, seed=2, clock="commands")
        store_item(page, ITEM, damaged)
        little_room(browser, 1 << 20)
        page.reload()
        page.cmd("wait 3")
        self.assertEqual(page.cmd("scene")["scene"], "MainScreen", "the game plays on")
        self.assertEqual(stored(page)[ITEM], damaged, "nothing was written over it")
        self.assertNotIn(ITEM + ".corrupt-1", stored(page))
        told = notices(page)
        self.assertEqual(list(told), ["storage-damaged-held"], "one notice, with the choice: %r" % told)
        self.assertIn("no room to keep a copy", told["storage-damaged-held"])
        notice_action(page, "storage-damaged-held").click()
        self.assertTrue(page.wait_for(lambda: glob.glob(os.path.join(downloads, "*.json")), 10),
                        "the damaged item is saved as a file")
        path = glob.glob(os.path.join(downloads, "*.json"))[0]
        page.wait_for(lambda: os.path.getsize(path) == len(damaged), 10)
        with open(path, encoding="utf-8") as f:
            self.assertEqual(f.read(), damaged, "the file holds the damaged item whole")
        self.assertTrue(page.wait_for(lambda: stored(page)[ITEM] != damaged, 5), "then the game's progress is stored")
        self.assertTrue(json.loads(stored(page)[ITEM])["values"]["FirstTimeLaunch"])

    def test_each_storage_fault_is_told_once_on_the_page(self):
        cases = ["blocked", "full", "full at once", "damaged"]
        for fault in cases:
            with self.subTest(fault=fault):
                browser = self.browser(block_storage=fault == "blocked")
                page = webclient.Page(browser, self.server, seed=2, clock="commands", fresh=fault != "blocked")
                if fault.startswith("full"):
                    little_room(browser, 0, at_once=fault == "full at once")
                    page.reload()
                elif fault == "damaged":
                    store_item(page, ITEM, '{"format": "brackenwade-settings", "vers')
                    page.reload()
                page.cmd("wait 3")
                throw_a_bomb(page)  # the game goes on, and stores (or tries to) again
                page.cmd("set globleScore 5")
                told = notices(page)
                key = {"blocked": "storage-unavailable", "full": "storage-full", "full at once": "storage-full",
                       "damaged": "storage-damaged"}[fault]
                self.assertEqual(list(told), [key], "one notice: %r" % told)
                self.assertEqual(page.js("return document.querySelectorAll('.bw-notice').length"), 1)
                words = {"blocked": "only while this page is open", "full": "storage is full",
                         "full at once": "storage is full", "damaged": "could not be read"}[fault]
                self.assertIn(words, told[key])
                self.assertEqual(page.cmd("settings")["globleBomb"], 2, "the game keeps what it wrote")
                if fault.startswith("full"):
                    # room again: the next save gets through
                    page.js("window.bwRoom = null")
                    page.cmd("set globleScore 7")
                    self.assertTrue(page.wait_for(lambda: json.loads(stored(page).get(ITEM, "{}"))
                                                  .get("values", {}).get("globleScore") == 7, 10),
                                    "stored once there is room")


if __name__ == "__main__":
    unittest.main()
