"""The player's progress in a file: "save progress" downloads the stored keys, and "load
progress" in a fresh profile gives the same level map; a damaged or foreign file is refused
with a message and changes nothing."""
import glob
import json
import os
import tempfile
import time
import unittest

import webclient
from selenium.webdriver.common.by import By
from twin import differences

PROGRESS = [("globleStar_0", 3), ("globleStar_1", 2), ("globleStar_2", 1), ("globleBomb", 7),
            ("globleFlgLock_0", True), ("globleFlgBomb_1", True), ("globleScore", 1234)]


def damaged_files(good):
    """(what, file text) of files that must be refused, made from a good file's object."""
    def edited(change):
        copy = json.loads(json.dumps(good))
        change(copy)
        return json.dumps(copy)

    text = json.dumps(good)
    return [
        ("an empty file", ""),
        ("not JSON", "settings: none"),
        ("cut short", text[:len(text) // 2]),
        ("a list", "[1, 2, 3]"),
        ("another game's file", json.dumps({"format": "other-progress", "version": 1, "values": {}})),
        ("a foreign file", json.dumps({"name": "Brackenwade", "icons": []})),
        ("another version", edited(lambda f: f.update(version=2))),
        ("no stored keys", edited(lambda f: f.update(values=None))),
        ("a key the game does not store", edited(lambda f: f["values"].update({"globleStar_50": 1}))),
        ("an index with a leading zero", edited(lambda f: f["values"].update({"globleStar_07": 1}))),
        ("a number as text", edited(lambda f: f["values"].update(globleBomb="3"))),
        ("a fraction", edited(lambda f: f["values"].update(globleBomb=2.5))),
        ("a rating of four stars", edited(lambda f: f["values"].update(globleStar_4=4))),
        ("a negative bomb stock", edited(lambda f: f["values"].update(globleBomb=-1))),
        ("an int past 32 bits", edited(lambda f: f["values"].update(globleScore=2 ** 31))),
        ("a flag as a number", edited(lambda f: f["values"].update(globleFlgBomb=1))),
        ("no first-launch flag", edited(lambda f: f["values"].pop("FirstTimeLaunch"))),
        ("a huge file", edited(lambda f: f.update(padding="x" * 100000))),
    ]


class ProgressFile(unittest.TestCase):
    maxDiff = None
    @classmethod
    def setUpClass(cls):
        cls.server = webclient.SiteServer(webclient.site_dir())
        cls.folder = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.folder.cleanup()

    def browser(self, downloads=None):
        browser = webclient.Browser()
        self.addCleanup(browser.close)
        if downloads:
            browser.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                           {"behavior": "allow", "downloadPath": downloads})
        return browser

    def level_map(self, page):
        page.cmd("goto levels")
        page.cmd("frames 60")
        return page.cmd("tree")

    def load_file(self, page, text, name):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        page.driver.find_element(By.ID, "bw-progress-file").send_keys(path)

    def message(self, page):
        return page.driver.find_element(By.ID, "bw-progress-message").text

    def test_saved_progress_loads_into_a_fresh_profile_and_damaged_files_change_nothing(self):
        downloads = os.path.join(self.folder.name, "downloads")
        os.makedirs(downloads)
        first = webclient.Page(self.browser(downloads), self.server, clock="commands")
        first.cmd("frames 10")
        for key, value in PROGRESS:
            self.assertTrue(first.cmd("set %s %s" % (key, json.dumps(value))).get("ok"), key)
        stored = first.cmd("settings")
        first_map = self.level_map(first)

        first.driver.find_element(By.ID, "bw-progress-toggle").click()
        first.driver.find_element(By.ID, "bw-save-progress").click()
        self.assertTrue(first.wait_for(lambda: glob.glob(os.path.join(downloads, "*.json")), 10),
                        "save progress downloads a file")
        saved_path = glob.glob(os.path.join(downloads, "*.json"))[0]
        self.assertEqual(os.path.basename(saved_path), "brackenwade-progress.json")
        with open(saved_path, encoding="utf-8") as f:
            saved = json.load(f)
        self.assertEqual(saved["values"], stored, "the file holds every stored key and value")
        self.assertLess(os.path.getsize(saved_path), 8000, "a small file")

        second = webclient.Page(self.browser(), self.server, clock="commands")
        second.cmd("frames 10")
        fresh = second.cmd("settings")
        self.assertNotEqual(fresh, stored)
        second.js("window.sameVisit = true")
        for what, text in damaged_files(saved):
            with self.subTest(file=what):
                second.js("document.getElementById('bw-progress-message').textContent = ''")
                self.load_file(second, text, "damaged.json")
                self.assertTrue(second.wait_for(lambda: "nothing was changed" in self.message(second), 5),
                                "a clear message: %r" % self.message(second))
                self.assertEqual(second.cmd("settings"), fresh, "the store is as it was")
                self.assertTrue(second.js("return window.sameVisit === true"), "the game was not started again")

        self.load_file(second, json.dumps(saved), "good.json")
        self.assertTrue(second.wait_for(lambda: not second.js("return window.sameVisit === true"), 10),
                        "a good file starts the game again")
        second.wait_ready()
        second.cmd("frames 10")
        self.assertEqual(second.cmd("settings"), stored, "the loaded store is the saved one")
        found = differences(first_map, self.level_map(second))
        self.assertEqual(found, [], "the same level map")
        self.assertEqual(webclient.lines(second.browser.problems()), [], "no console errors or warnings")


if __name__ == "__main__":
    unittest.main()
