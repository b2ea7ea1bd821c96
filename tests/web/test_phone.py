"""The page on a phone: sound from the first gesture the browser counts (a finger counts only
when it lifts), silence in a hidden tab, a cancelled touch that is no tap, no stand-in banner
or interstitial on a player's page while the rewarded video still earns its bombs, a banner
(when asked for) that fits and lets touches through, controls a finger can hit, the fullscreen
button's state, a swipe that pages the level map, the drawing buffer within the GPU's limits,
the portrait card, the install offer and the new-version notice. Chromium runs with its own
autoplay rule, as a player's does."""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import webclient
from fishing import centre

STAMP = os.path.join(webclient.ROOT, "platform", "web", "stamp.py")

# landscape phones (CSS pixels, device pixel ratio)
PHONES = [(640, 360, 2.0), (844, 390, 3.0)]


def audio_state(page):
    return page.js("const a = window.Module && Module.bwAudio; return a && a.ctx ? a.ctx.state : 'none';")


def box_of(page, element_id):
    return page.js("const e = document.getElementById(arguments[0]); if (!e) return null;"
                   "const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];", element_id)


class Phone(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.server = webclient.SiteServer(webclient.site_dir())
        cls.browser = webclient.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.stop()

    def setUp(self):
        self.browser.set_viewport(*webclient.WIDE)
        self.since = len(self.browser.console())

    def phone(self, width=844, height=390, dpr=3.0):
        self.browser.set_viewport(width, height, dpr, mobile=True, touch=True)

    def main_screen(self, page):
        self.assertTrue(page.wait_for(lambda: page.cmd("scene")["scene"] == "MainScreen", 10), "the main screen")
        page.wait_for(lambda: page.cmd("scene")["time"] > 3.0, 4)  # its buttons have come in

    def no_warnings(self):
        self.assertEqual(webclient.lines(self.browser.problems(self.since)), [], "no console errors or warnings")

    # ---- sound ----

    def test_the_first_gesture_that_counts_starts_the_sound(self):
        """A finger on PLAY (real touch events: the browser counts it only when it lifts), a
        mouse click and a key each start the audio at once, with no warning from the browser."""
        def finger(page):
            page.touch_node("playButton")

        def mouse(page):
            page.click_node("playButton")

        def key(page):
            page.js("document.getElementById('canvas').focus()")
            from selenium.webdriver.common.action_chains import ActionChains
            ActionChains(self.browser.driver).send_keys("m").perform()

        for name, gesture, phone in [("finger", finger, True), ("mouse", mouse, False), ("key", key, False)]:
            with self.subTest(gesture=name):
                if phone:
                    self.phone()
                else:
                    self.browser.set_viewport(*webclient.WIDE)
                since = len(self.browser.console())
                page = webclient.Page(self.browser, self.server, seed=3, ads="off")
                self.main_screen(page)
                self.assertNotEqual(audio_state(page), "running", "no sound before a gesture")
                gesture(page)
                self.assertTrue(page.wait_for(lambda: audio_state(page) == "running", 3),
                                "the %s started the sound: %s" % (name, audio_state(page)))
                if name != "key":
                    self.assertTrue(page.wait_for_scene("LevelScene", 5), "and PLAY opened the map")
                self.assertEqual(webclient.lines(self.browser.problems(since)), [],
                                 "no console warning (an AudioContext made too early says so)")

    def test_a_hidden_tab_suspends_the_sound_and_a_shown_one_resumes_it(self):
        page = webclient.Page(self.browser, self.server, seed=4, ads="off")
        self.main_screen(page)
        page.click_node("playButton")
        self.assertTrue(page.wait_for(lambda: audio_state(page) == "running", 3), "the sound runs")
        page.js("window.bwHeard = []; const ctx = Module.bwAudio.ctx;"
                "ctx.addEventListener('statechange', () => window.bwHeard.push([document.visibilityState, ctx.state]));")
        driver = self.browser.driver
        game_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")  # the game's tab is hidden behind it
        time.sleep(2)
        driver.close()
        driver.switch_to.window(game_tab)
        self.assertTrue(page.wait_for(lambda: audio_state(page) == "running", 3), "running again once shown")
        # the context tells of a change a task after its state reads so
        page.wait_for(lambda: len(page.js("return window.bwHeard")) >= 2, 2)
        heard = page.js("return window.bwHeard")
        self.assertEqual(heard, [["hidden", "suspended"], ["visible", "running"]],
                         "suspended while hidden, resumed when shown")
        self.no_warnings()

    def test_bytes_that_are_no_sound_leave_no_rejection(self):
        page = webclient.Page(self.browser, self.server, seed=4, ads="off")
        self.main_screen(page)
        page.click_node("playButton")
        self.assertTrue(page.wait_for(lambda: audio_state(page) == "running", 3), "the sound runs")
        page.js("Module.FS.writeFile('/assets/garbage.wav', new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]));")
        decoded = page.driver.execute_async_script(
            "const done = arguments[0]; Module.bwAudio.buffer('/assets/garbage.wav').then(done, () => done('rejected'));")
        self.assertIsNone(decoded, "garbage decodes to no sound")
        time.sleep(0.5)  # a rejection left unhandled is reported after the microtasks
        self.assertEqual(self.browser.page_errors(), [], "no unhandled rejection")

    def test_the_recorder_catches_an_unhandled_rejection_and_an_uncaught_error(self):
        page = webclient.Page(self.browser, self.server, seed=4, ads="off")
        # from a script of the page's own (a task of its own, as the game's code runs)
        page.js("const s = document.createElement('script');"
                "s.textContent = \"setTimeout(() => { Promise.reject(new Error('nobody handles me')); }, 0);"
                " setTimeout(() => { throw new Error('nobody catches me'); }, 0);\";"
                "document.body.appendChild(s);")
        time.sleep(0.5)
        found = self.browser.page_errors(forget=True)
        self.assertTrue(any(webclient.PAGE_ERROR_MARK + " unhandled rejection" in f and "nobody handles me" in f
                            for f in found), found)
        self.assertTrue(any(webclient.PAGE_ERROR_MARK + " uncaught error" in f and "nobody catches me" in f
                            for f in found), found)
        self.assertEqual(self.browser.page_errors(), [], "forgotten once read")

    # ---- touches ----

    def test_a_cancelled_touch_on_resume_does_not_resume(self):
        """pointerdown, then the browser cancels the touch (pointercancel): the pause menu's
        resume item stays untouched; the same touch lifted (pointerup) resumes."""
        for end, resumed in [("pointercancel", False), ("pointerup", True)]:
            with self.subTest(end=end):
                page = webclient.Page(self.browser, self.server, seed=5, ads="off", clock="commands")
                page.cmd("goto play 5")
                page.cmd("wait 3")
                page.cmd("tap %f %f" % centre(page.cmd("node backButton")))
                page.cmd("frames 2")
                self.assertTrue(page.cmd("scene")["paused"], "the pause menu is open")
                vx, vy = page.viewport_point(*centre(page.cmd("node popupItem1")))
                page.js("const c = document.getElementById('canvas');"
                        "const at = {clientX: arguments[0], clientY: arguments[1], pointerId: 7, pointerType: 'touch',"
                        " isPrimary: true, bubbles: true, cancelable: true};"
                        "c.dispatchEvent(new PointerEvent('pointerdown', at));"
                        "c.dispatchEvent(new PointerEvent(arguments[2], at));", vx, vy, end)
                page.cmd("frames 30")
                self.assertEqual(page.cmd("scene")["paused"], not resumed, "after %s" % end)
                if not resumed:
                    # the next touch is a touch of its own: nothing was left held
                    page.cmd("tap %f %f" % centre(page.cmd("node popupItem1")))
                    page.cmd("frames 30")
                    self.assertFalse(page.cmd("scene")["paused"], "a tap on resume then resumes")
        self.no_warnings()

    def test_a_finger_swipe_pages_the_level_map(self):
        self.phone()
        page = webclient.Page(self.browser, self.server, seed=6, ads="off")
        self.main_screen(page)
        page.cmd("goto levels")
        self.assertTrue(page.wait_for(lambda: not page.cmd("scene")["transition"], 3))
        left, top, w, h = page.canvas_rect()
        y = h * 0.1  # below every level button
        steps = [(w * (0.8 - 0.05 * i), y) for i in range(9)]
        page.touch(steps)
        self.assertTrue(page.wait_for(lambda: page.cmd("node nextArrow")["opacity"] == 254, 3),
                        "a swipe to the left shows page 2: %r" % page.cmd("node nextArrow"))
        self.assertTrue(page.wait_for(lambda: abs(page.cmd("node strip")["box"][0] + w) < 2, 4),
                        "the strip slid by one page: %r" % page.cmd("node strip")["box"])
        page.touch(list(reversed(steps)))
        self.assertTrue(page.wait_for(lambda: page.cmd("node nextArrow")["opacity"] == 255, 3), "and back to page 1")
        self.assertEqual(page.cmd("scene")["scene"], "LevelScene", "no level was chosen")
        self.no_warnings()

    # ---- ads ----

    def test_a_players_page_shows_no_banner_or_interstitial_and_the_video_still_gives_bombs(self):
        page = webclient.Page(self.browser, self.server, seed=7, ads=None, clock="commands")
        page.js("window.bwAdsSeen = []; const show = Module.bwShowAds;"
                "Module.bwShowAds = function () { window.bwAdsSeen.push(Array.from(arguments)); return show.apply(this, arguments); };")
        page.cmd("wait 4")  # the splash, the main screen (the listener) and the launch's loads
        for level in range(5):  # levels 1 to 5 won: 4 to 6 open
            page.cmd("set globleStar_%d 3" % level)
        bombs = page.cmd("settings")["globleBomb"]
        for level in (3, 4, 5):
            page.cmd("goto levels")
            page.cmd("wait 1.5")
            page.cmd("tap %f %f" % centre(page.cmd("node levelButtons.%d" % level)))
            page.cmd("wait 1.2")
            self.assertEqual(page.cmd("scene")["scene"], "LoadingScreen", "level %d is loading" % (level + 1))
            page.cmd("wait 2.5")  # the loading screen asks for its interstitial at 1 s
            self.assertEqual(page.cmd("scene")["scene"], "PlayArea", "level %d is played" % (level + 1))
            if level == 5:
                # the video offer: five seconds of the stand-in video, then its close button
                page.cmd("tap %f %f" % centre(page.cmd("node videoButton")))
                page.cmd("frames 2")
                self.assertEqual(page.js("return window.brackenwade.adState()")[1], 2, "the video plays")
                page.cmd("wait 5.5")
                page.driver.find_element("id", "ad-claim").click()
                page.cmd("frames 2")
                self.assertEqual(page.js("return window.brackenwade.adState()")[1], 0, "the video is closed")
            page.cmd("goto complete %d" % level)
            page.cmd("wait 3")  # the house ad's rotation asks for an interstitial after 1 s
        seen = page.js("return window.bwAdsSeen")
        self.assertEqual([s for s in seen if s[0] or s[1] == 1], [], "never a banner or an interstitial: %r" % seen)
        self.assertIn(2, [s[1] for s in seen], "the rewarded video was on screen")
        self.assertEqual(page.cmd("settings")["globleBomb"], bombs + 2, "the video's two bombs are stored")
        self.assertTrue(page.js("return document.getElementById('ad-banner').hidden"), "no banner on the page")
        self.no_warnings()

    def test_the_banner_when_asked_for_fits_its_box_and_lets_touches_through(self):
        # (a bare ?ads= asks for every stand-in ad, as the desktop's --ads)
        for width, height, dpr, ads in [(640, 360, 2.0, "interactive"), (844, 390, 3.0, ""),
                                        (1280, 768, 1.0, "interactive"), (1700, 700, 2.0, "")]:
            with self.subTest(page="%dx%d@%g" % (width, height, dpr), ads=ads):
                self.browser.set_viewport(width, height, dpr, touch=True)
                page = webclient.Page(self.browser, self.server, seed=8, ads=ads)
                self.assertTrue(page.wait_for(lambda: page.js("return window.brackenwade.adState()")[0] == 1, 10),
                                "the banner comes with every stand-in ad on")
                fit = page.js("const b = document.getElementById('ad-banner'); const r = b.getBoundingClientRect();"
                              "return [b.scrollWidth, b.clientWidth, b.scrollHeight, b.clientHeight, r.height];")
                self.assertLessEqual(fit[0], fit[1], "the text fits across: %r" % fit)
                self.assertLessEqual(fit[2], fit[3], "and in its height, one line: %r" % fit)
                x, y, bw, bh = box_of(page, "ad-banner")
                under = page.js("const e = document.elementFromPoint(arguments[0], arguments[1]); return e && e.id;",
                                x + bw / 2, y + bh / 2)
                self.assertEqual(under, "canvas", "a touch on the banner reaches the game")
                if width == 844:
                    # a real finger on the banner in a level casts the line into the water below it
                    page.cmd("goto play 5")
                    page.wait_for(lambda: page.cmd("state").get("dispatcherEnabled"), 5)
                    time.sleep(1.5)
                    left, top, w, h = page.canvas_rect()
                    page.touch([(x + bw / 2 - left, top + h - (y + bh / 2))], pause=0.08)
                    self.assertTrue(page.wait_for(lambda: page.cmd("node rope").get("actions", 0) > 0, 3),
                                    "the touch through the banner cast: %r" % page.cmd("node rope"))
        self.no_warnings()

    # ---- the page's controls ----

    def test_every_page_control_is_a_fingers_size_on_a_phone(self):
        for width, height, dpr in PHONES:
            with self.subTest(page="%dx%d@%g" % (width, height, dpr)):
                self.phone(width, height, dpr)
                page = webclient.Page(self.browser, self.server, seed=9, ads="off")
                page.js("document.getElementById('bw-progress-toggle').click()")  # the panel's buttons too
                sizes = page.js(
                    "const out = {}; for (const e of document.querySelectorAll('#page button, #page [role=button]')) {"
                    " const r = e.getBoundingClientRect(); if (r.width * r.height > 0) out[e.id || e.className] = [r.width, r.height]; }"
                    "return out;")
                for name in ["fullscreen", "bw-progress-toggle", "bw-save-progress", "bw-load-progress"]:
                    self.assertIn(name, sizes, "%s is on the page: %r" % (name, sizes))
                for name, (w, h) in sizes.items():
                    self.assertGreaterEqual(min(w, h), 44, "%s is %g x %g CSS px" % (name, w, h))
        self.no_warnings()

    def test_the_fullscreen_button_shows_what_it_will_do(self):
        page = webclient.Page(self.browser, self.server, seed=9, ads="off")
        button = page.driver.find_element("id", "fullscreen")

        def state():
            return page.js("const b = document.getElementById('fullscreen');"
                           "return [!!document.fullscreenElement, b.getAttribute('aria-label'), b.querySelector('path').getAttribute('d')];")

        # the next test gets a page out of full screen, whatever happens here
        self.addCleanup(lambda: page.js("if (document.fullscreenElement) document.exitFullscreen();"))
        enter = state()
        self.assertEqual(enter[:2], [False, "Full screen"])
        button.click()
        # the browser tells the page of the change a frame after document.fullscreenElement
        self.assertTrue(page.wait_for(lambda: state()[:2] == [True, "Leave full screen"], 3),
                        "full screen entered, and the button says it leaves: %r" % state())
        leave = state()
        self.assertNotEqual(leave[2], enter[2], "the icon turns into the leave icon")
        button = page.driver.find_element("id", "fullscreen")
        button.click()
        self.assertTrue(page.wait_for(lambda: state() == enter, 3), "full screen left, back to the enter icon: %r" % state())

    # ---- the drawing buffer ----

    def test_the_drawing_buffer_stays_within_what_the_gpu_allows(self):
        for window, dpr in [("8192x8192", 4.0), ("1280x768", 3.0), ("600x360", 2.0)]:
            with self.subTest(window=window, dpr=dpr):
                self.browser.set_viewport(1280, 768, dpr)
                page = webclient.Page(self.browser, self.server, seed=1, ads="off", clock="commands",
                                      extra={"window": window})
                got = page.js("const c = document.getElementById('canvas');"
                              "const gl = document.createElement('canvas').getContext('webgl');"
                              "const vp = gl.getParameter(gl.MAX_VIEWPORT_DIMS);"
                              "return [c.width, c.height, gl.getParameter(gl.MAX_RENDERBUFFER_SIZE), vp[0], vp[1]];")
                width, height, renderbuffer, vw, vh = got
                self.assertLessEqual(width, min(renderbuffer, vw), got)
                self.assertLessEqual(height, min(renderbuffer, vh), got)
                ww, wh = [int(v) for v in window.split("x")]
                if ww * dpr <= min(renderbuffer, vw) and wh * dpr <= min(renderbuffer, vh):
                    self.assertEqual([width, height], [ww * dpr, wh * dpr], "sharp when it fits")
                else:
                    self.assertAlmostEqual(width / float(height), ww / float(wh), delta=0.01, msg="same shape")
                page.cmd("goto main")
                page.cmd("wait 3")
                self.assertEqual(page.cmd("scene")["scene"], "MainScreen", "the game runs on")
        self.no_warnings()

    # ---- the page around the game ----

    def test_the_portrait_card_shows_the_games_art(self):
        self.phone(390, 844, 3.0)
        page = webclient.Page(self.browser, self.server, seed=2, ads="off")
        self.assertTrue(page.wait_for(lambda: page.js("return !document.getElementById('turn-phone').hidden"), 5),
                        "a phone held upright gets the card")
        art = page.js("const card = document.getElementById('turn-phone');"
                      "const img = (id) => { const i = document.getElementById(id); return [i.complete, i.naturalWidth]; };"
                      "return [getComputedStyle(card).backgroundImage, img('turn-phone-title'), img('turn-phone-boat')];")
        self.assertIn("blob:", art[0], "the main screen's water behind it: %r" % art)
        self.assertTrue(page.wait_for(lambda: page.js(
            "return ['turn-phone-title', 'turn-phone-boat'].every((id) => document.getElementById(id).naturalWidth > 0)"), 3),
            "the title and the boat are drawn: %r" % art)
        self.phone(844, 390, 3.0)
        self.assertTrue(page.wait_for(lambda: page.js("return document.getElementById('turn-phone').hidden"), 3),
                        "turned: the card goes")
        self.no_warnings()

    def test_pinch_zoom_is_allowed_around_the_game_and_the_file_input_has_a_label(self):
        page = webclient.Page(self.browser, self.server, seed=2, ads="off")
        got = page.js("return [document.querySelector('meta[name=viewport]').content,"
                      " getComputedStyle(document.getElementById('canvas')).touchAction,"
                      " getComputedStyle(document.getElementById('page')).touchAction,"
                      " document.getElementById('bw-progress-file').getAttribute('aria-label')];")
        viewport, canvas_touch, page_touch, label = got
        self.assertNotIn("user-scalable=no", viewport.replace(" ", ""))
        self.assertNotIn("maximum-scale=1", viewport.replace(" ", ""))
        self.assertEqual(canvas_touch, "none", "the game keeps every touch on the canvas")
        self.assertIn(page_touch, ("manipulation", "pinch-zoom", "auto"), "pinch-zoom not forbidden around it")
        self.assertTrue(label, "the file input is labelled")

    def test_an_install_offer_becomes_a_button_and_a_waiting_version_a_notice(self):
        page = webclient.Page(self.browser, self.server, seed=2, ads="off")
        page.js("window.bwPrompted = 0; const offer = new Event('beforeinstallprompt', {cancelable: true});"
                "offer.prompt = () => { window.bwPrompted += 1; return Promise.resolve({outcome: 'accepted'}); };"
                "window.dispatchEvent(offer); window.bwOfferKept = offer.defaultPrevented;")
        self.assertTrue(page.js("return window.bwOfferKept"), "the browser's own bar is held back")
        self.assertFalse(page.js("return document.getElementById('install').hidden"), "the install button is shown")
        page.driver.find_element("id", "install").click()
        self.assertTrue(page.wait_for(lambda: page.js("return window.bwPrompted") == 1, 2), "the browser's prompt is asked for")
        self.assertTrue(page.js("return document.getElementById('install').hidden"), "asked once, then gone")

        # the worker's word that a new build waits (sw.js posts it to every open window)
        notice = "const n = document.querySelector('.bw-notice[data-key=new-version]'); return n && n.textContent;"
        for others, told in [(0, "new version ready - tap to restart"),
                             (1, "new version ready - close the game's other tabs, then tap to restart")]:
            with self.subTest(otherWindows=others):
                page.js("bwNotice.hide('new-version'); navigator.serviceWorker.dispatchEvent(new MessageEvent('message',"
                        " {data: {type: 'brackenwade-update', state: 'waiting', otherWindows: arguments[0]}}));", others)
                text = page.js(notice)
                self.assertIsNotNone(text, "the new version is told")
                self.assertIn(told, text)
        self.no_warnings()



class SlowCard(unittest.TestCase):
    """The portrait card on a connection slow enough that the game starts before the main
    screen's package is in: the card shows at once, and its pictures fill in as they come."""

    def setUp(self):
        self.server = webclient.SiteServer(webclient.site_dir())
        self.addCleanup(self.server.stop)
        self.browser = webclient.Browser()
        self.addCleanup(self.browser.close)

    def test_the_card_fills_in_its_pictures_as_their_package_comes(self):
        held = threading.Event()
        self.addCleanup(held.set)
        self.server.faults["brackenwade-main.data"] = lambda n: ("hold", held)
        self.browser.set_viewport(390, 844, 3.0, mobile=True, touch=True)
        page = webclient.Page(self.browser, self.server, seed=2, ads="off")
        card = ("const card = document.getElementById('turn-phone');"
                "const shown = (id) => { const i = document.getElementById(id);"
                " return getComputedStyle(i).display !== 'none' && i.naturalWidth > 0; };"
                "return [!card.hidden, card.style.backgroundImage.startsWith('url(\"blob:'),"
                " shown('turn-phone-title'), shown('turn-phone-boat'),"
                " Array.from(card.querySelectorAll('img')).filter((i) => getComputedStyle(i).display !== 'none'"
                " && !(i.naturalWidth > 0)).length];")
        self.assertEqual(page.js(card), [True, False, False, False, 0],
                         "the card, in the water's colour, with no broken picture, before its art has come")
        held.set()
        self.assertTrue(page.wait_for(lambda: page.js(card) == [True, True, True, True, 0], 20),
                        "the water, the title and the boat fill in: %r" % page.js(card))
        self.assertEqual(webclient.lines(self.browser.problems()), [], "no console errors or warnings")


class NewVersion(unittest.TestCase):
    """A new build fetched whole while the page runs on the old one: the page says so, with a
    button that restarts it on the new build."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.site = os.path.join(folder.name, "site")
        shutil.copytree(webclient.site_dir(), self.site)
        self.server = webclient.SiteServer(self.site)
        self.addCleanup(self.server.stop)
        self.browser = webclient.Browser()
        self.addCleanup(self.browser.close)

    def test_a_waiting_new_version_is_told_and_restarts_on_a_tap(self):
        page = webclient.Page(self.browser, self.server, seed=5, ads="off")
        self.browser.driver.execute_async_script(
            "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done(), () => done());")
        self.assertFalse(page.js("return bwNotice.shown('new-version')"), "nothing new yet")
        # a new build: one script changed, the worker stamped again
        with open(os.path.join(self.site, "pwa.js"), "a", encoding="utf-8") as f:
            f.write('\nwindow.bwTestBuild = "B";\n')
        subprocess.run([sys.executable, STAMP, self.site], check=True, stdout=subprocess.DEVNULL)
        page.reload()
        # the browser looks for a new worker when it sees fit; the test asks at once
        self.browser.driver.execute_async_script(
            "const done = arguments[0]; navigator.serviceWorker.getRegistration()"
            ".then((r) => r.update()).then(() => done(), () => done());")
        self.assertTrue(page.wait_for(lambda: page.js("return bwNotice.shown('new-version')"), 30),
                        "the waiting version is told")
        notice = page.driver.find_element("css selector", ".bw-notice[data-key=new-version]")
        self.assertIn("new version ready - tap to restart", notice.text)
        self.assertIsNone(page.js("return window.bwTestBuild || null"), "this page still runs the old build")
        notice.find_element("css selector", ".bw-notice-action").click()
        page.wait_ready()
        self.assertTrue(page.wait_for(lambda: page.js("return window.bwTestBuild || null") == "B", 20),
                        "the restart runs the new build")
        # (the worker's take-over reloads the start before the page names its icon: Chromium
        # then asks for /favicon.ico, which the site has not)
        self.assertEqual([p for p in webclient.lines(self.browser.problems()) if "favicon.ico" not in p], [],
                         "no console errors or warnings")


if __name__ == "__main__":
    unittest.main()
