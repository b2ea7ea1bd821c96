"""The browser side of the web tests: the built site served over HTTP on 127.0.0.1, headless
Chromium through Selenium, and the page's line protocol (window.brackenwade.command), which
answers as the sim does so that the sim's bots and checks run on the page too.

Settings (environment): BW_WEB_SITE (the built site, default build-web/site), BW_SIM and
BW_ASSETS (the native sim and its asset folder, default build/...), BW_CHROMIUM and
BW_CHROMEDRIVER (else found on PATH)."""
import functools
import http.server
import importlib.util
import io
import json
import os
import shutil
import socket
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.common.exceptions import JavascriptException, WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.actions import interaction

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

# The whole 5:3 screen the game is drawn for, as the desktop window opens.
WIDE = (1280, 768)

# Put into every page before its own scripts: an uncaught error or a promise rejection that
# nothing handles is written to the console with this mark, so that it is seen across
# navigations and reloads (Browser.page_errors).
PAGE_ERROR_MARK = "bw-page-error:"
_RECORDER = """
(function () {
  const mark = %s;
  function text(value) {
    if (value && value.stack) return String(value.stack).split("\\n").slice(0, 3).join(" | ");
    try { return String(value); } catch (e) { return "(unprintable)"; }
  }
  // the bubbling phase: a picture or script that fails to load is not an uncaught error
  window.addEventListener("error", function (event) {
    console.error(mark + " uncaught error: " + (event.error ? text(event.error) : event.message) +
                  " at " + event.filename + ":" + event.lineno);
  });
  window.addEventListener("unhandledrejection", function (event) {
    console.error(mark + " unhandled rejection: " + text(event.reason));
  });
})();
""" % json.dumps(PAGE_ERROR_MARK)


def setting(name, default):
    value = os.environ.get(name, "")
    return value if value else default


def site_dir():
    return os.path.abspath(setting("BW_WEB_SITE", os.path.join(ROOT, "build-web", "site")))


def sim_path():
    return os.path.abspath(setting("BW_SIM", os.path.join(ROOT, "build", "tools", "sim", "brackenwade-sim")))


def sim_assets():
    return os.path.abspath(setting("BW_ASSETS", os.path.join(ROOT, "build", "assets")))


def find_program(setting_name, names):
    explicit = os.environ.get(setting_name)
    if explicit:
        return explicit
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError("none of %s on PATH; set %s" % (", ".join(names), setting_name))


def chromium_binary():
    return find_program("BW_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"])


def chromedriver_binary():
    return find_program("BW_CHROMEDRIVER", ["chromedriver"])


def _serve_web():
    """scripts/serve-web.py as a module: the tests serve the site as players' servers do (the
    wasm and text compressed, every visit asking again, malformed paths refused)."""
    spec = importlib.util.spec_from_file_location("serve_web", os.path.join(ROOT, "scripts", "serve-web.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class _Handler(_serve_web().Handler):

    def do_GET(self):
        self.server.requests.append(self.path)
        file = self.path.split("?", 1)[0].lstrip("/") or "index.html"
        count = self.server.counts[file] = self.server.counts.get(file, 0) + 1
        fault = self.server.faults.get(file)
        answer = fault(count) if fault else None
        if answer is None:
            return super().do_GET()
        kind, value = answer
        if kind == "status":
            self.send_error(value)
            return
        if kind == "hold":
            value.wait(120)  # a threading.Event: the file comes when the test lets it
            return super().do_GET()
        with open(os.path.join(self.directory, file), "rb") as f:
            data = f.read()
        whole = len(data)
        if kind in ("cut", "drop"):
            data = data[:int(len(data) * value)]
        elif kind == "bytes":
            data = value
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(file))
        # "drop": the whole length promised, the connection gone part of the way through
        self.send_header("Content-Length", str(whole if kind == "drop" else len(data)))
        self.end_headers()
        self.wfile.write(data)
        if kind == "drop":
            self.wfile.flush()
            self.close_connection = True

    def log_message(self, *args):
        pass


class SiteServer:
    """A static server of one folder on 127.0.0.1 and a free port, in a thread of this
    process; stop() closes the port, so the browser finds nothing there."""

    def __init__(self, folder, port=0):
        self.folder = folder
        # a given port: the same origin again after a stop (the site's storage and worker are the origin's)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(_Handler, directory=folder))
        self.httpd.requests = self.requests = []
        # file -> fault(n): for the file's n-th request, None (served as it is), ("status", code),
        # ("cut", fraction of its bytes), ("drop", fraction: the connection closed after that
        # much of the promised length), ("bytes", other bytes) or ("hold", event) (served once
        # the threading.Event is set)
        self.httpd.faults = self.faults = {}
        self.httpd.counts = self.counts = {}
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path="index.html"):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread.join(timeout=10)
            self.httpd = None


class Browser:
    """One headless Chromium with its own fresh profile folder (or the one given, to come back
    to a profile), its console collected. `block_storage` switches site storage off as a
    private window or a strict setting does; `flags` are more command-line switches.

    It runs with Chromium's own autoplay rule (sound starts only after a gesture that counts),
    as a player's browser does. Every page it opens records its uncaught errors and unhandled
    promise rejections (page_errors()); close() fails when there was one, so every test's
    walk is checked. A test that causes some on purpose reads them with
    page_errors(forget=True)."""

    def __init__(self, profile=None, block_storage=False, size=WIDE, flags=()):
        self.closed = False
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="bw-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium_binary()
        for flag in ["--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
                     "--disable-background-networking", "--disable-component-update", "--no-first-run",
                     "--disable-sync", "--disable-default-apps", "--user-data-dir=" + self.profile,
                     "--window-size=%d,%d" % size] + list(flags):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        if block_storage:
            options.add_experimental_option("prefs", {"profile.default_content_setting_values.cookies": 2})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(chromedriver_binary()), options=options)
        self.driver.set_script_timeout(120)
        self.log = []
        self.forgotten = 0  # console entries before this one hold no page error still to report
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": _RECORDER})
        self.set_viewport(*size)

    def set_viewport(self, width, height, dpr=1.0, mobile=False, touch=False):
        """The page's size in CSS pixels and its device pixel ratio (DevTools emulation);
        touch=True: a phone's touch screen (coarse pointer, touch events)."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": dpr, "mobile": mobile})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})

    def clear_site(self, server, types="local_storage,indexeddb,websql,cookies"):
        """Forgets what the site stored in this profile (by default not its service worker)."""
        self.driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                                    {"origin": "http://127.0.0.1:%d" % server.port, "storageTypes": types})

    def console(self):
        """Every console line since the browser started: dicts with level and message."""
        try:
            self.log += self.driver.get_log("browser")
        except WebDriverException:
            pass
        return self.log

    def page_errors(self, forget=False):
        """The uncaught errors and unhandled promise rejections of every page so far, as
        console lines (the recorder's, and Chromium's own "Uncaught" reports). forget=True:
        these are expected, and close() does not report them."""
        entries = self.console()
        found = [e.get("message", "") for e in entries[self.forgotten:]
                 if PAGE_ERROR_MARK in e.get("message", "") or "Uncaught" in e.get("message", "")]
        if forget:
            self.forgotten = len(entries)
        return found

    def problems(self, since=0):
        """Console errors and warnings (uncaught exceptions come as errors) from entry `since`
        on, but the GPU layer's performance notes: headless Chromium composites in software and
        reads every WebGL frame back, and says so for any WebGL page, a bare clear() included."""
        return [e for e in self.console()[since:] if e.get("level") in ("SEVERE", "WARNING")
                and not (e.get("source") == "rendering" and "GL Driver Message (OpenGL, Performance" in e.get("message", ""))]

    def close(self):
        """Quits the browser (once: a second call does nothing)."""
        if self.closed:
            return
        self.closed = True
        errors = []
        try:
            errors = self.page_errors()
        except WebDriverException:
            pass
        try:
            self.driver.quit()
        finally:
            if self.own_profile:
                shutil.rmtree(self.profile, ignore_errors=True)
        if errors:
            raise AssertionError("the pages had uncaught errors or unhandled rejections:\n" + "\n".join(errors))


def lines(entries):
    """Console entries as 'LEVEL message' lines, for a readable failure."""
    return ["%s %s" % (e.get("level"), e.get("message")) for e in entries]


def query(params):
    return "&".join("%s=%s" % (k, v) for k, v in params.items())


class Page:
    """The game's page in a browser, spoken to through its line protocol. cmd() answers as
    Sim.cmd does, so the e2e bots' helpers drive it unchanged."""

    def __init__(self, browser, server, seed=1, clock=None, ads="manual", extra=None, wait=True, fresh=True):
        """ads=None: the page's own default (a player's page)."""
        self.browser = browser
        if fresh:
            browser.clear_site(server)
        self.driver = browser.driver
        params = {"seed": seed}
        if ads is not None:
            params["ads"] = ads
        if clock:
            params["clock"] = clock
        params.update(extra or {})
        self.url = server.url("index.html?" + query(params))
        self.driver.get(self.url)
        if wait:
            self.wait_ready()

    def wait_ready(self, seconds=60):
        end = time.time() + seconds
        while time.time() < end:
            try:
                if self.driver.execute_script(
                        "return !!(window.brackenwade && window.brackenwade.isReady())"):
                    return
            except WebDriverException:
                pass
            time.sleep(0.05)
        raise RuntimeError("the page did not start in %d s: %r" % (seconds, self.browser.problems()))

    def reload(self, wait=True):
        self.driver.refresh()
        if wait:
            self.wait_ready()

    def cmd(self, line):
        try:
            text = self.driver.execute_script("return window.brackenwade.command(arguments[0])", line)
        except JavascriptException as e:
            raise RuntimeError("the page threw at %r: %s" % (line, e.msg))
        if not isinstance(text, str):
            raise RuntimeError("the page answered %r with %r" % (line, text))
        return json.loads(text)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def canvas_rect(self):
        """The canvas's box in CSS pixels of the viewport: left, top, width, height."""
        return self.js("const r = document.querySelector('canvas').getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];")

    def click_point(self, x, y):
        """A real pointer click (mouse down and up through the browser's input) at window point
        (x, y) of the canvas: CSS pixels from its bottom-left corner."""
        left, top, width, height = self.canvas_rect()
        vx, vy = left + x, top + height - y
        actions = ActionBuilder(self.driver, mouse=PointerInput(interaction.POINTER_MOUSE, "mouse"))
        actions.pointer_action.move_to_location(int(round(vx)), int(round(vy)))
        actions.pointer_action.pointer_down()
        actions.pointer_action.pause(0.05)
        actions.pointer_action.pointer_up()
        actions.perform()

    def viewport_point(self, x, y):
        """Window point (x, y) of the canvas (CSS pixels from its bottom-left) in the viewport."""
        left, top, width, height = self.canvas_rect()
        return left + x, top + height - y

    def touch(self, points, pause=0.02):
        """One finger through Chromium's real touch input (CDP Input.dispatchTouchEvent): down
        at the first window point, moved through the others, lifted at the last."""
        path = [self.viewport_point(x, y) for x, y in points]
        for i, (vx, vy) in enumerate(path):
            kind = "touchStart" if i == 0 else "touchMove"
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": [{"x": vx, "y": vy, "id": 1}]})
            time.sleep(pause)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def touch_node(self, name):
        x, y, w, h = self.cmd("node " + name)["box"]
        self.touch([(x + w / 2.0, y + h / 2.0)], pause=0.08)

    def click_node(self, name):
        x, y, w, h = self.cmd("node " + name)["box"]
        self.click_point(x + w / 2.0, y + h / 2.0)

    def screenshot(self):
        """The canvas as drawn on the page, without the page's own controls over it: a PIL RGB
        image in device pixels."""
        from PIL import Image
        # what the last commands changed is drawn at the next display frame
        self.driver.execute_async_script("const done = arguments[0];"
                                         "requestAnimationFrame(() => requestAnimationFrame(() => done()));")
        self.js("const s = document.createElement('style'); s.id = 'bw-test-bare';"
                "s.textContent = '#page > :not(canvas), #bw-progress { visibility: hidden !important }';"
                "document.head.appendChild(s);")
        try:
            image = Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")
        finally:
            self.js("document.getElementById('bw-test-bare').remove()")
        left, top, width, height = self.canvas_rect()
        scale = image.size[0] / float(self.js("return window.innerWidth"))
        box = [int(round(v * scale)) for v in (left, top, left + width, top + height)]
        return image.crop(box)

    def wait_for(self, predicate, seconds, step=0.1):
        end = time.time() + seconds
        while time.time() < end:
            value = predicate()
            if value:
                return value
            time.sleep(step)
        return predicate()

    def wait_for_scene(self, name, seconds=20):
        return self.wait_for(lambda: self.cmd("scene")["scene"] == name, seconds)
