#!/usr/bin/python3
"""Opens the served page in headless Chromium (Selenium) and saves shots of the main screen,
the level map and a level at the given window sizes; prints the browser console's messages.
web-shots.py URL OUTDIR [WxH ...]   (default sizes 1280x768 and 844x390)"""
import json
import os
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def browser(width, height, profile):
    options = webdriver.ChromeOptions()
    for arg in ["--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--no-first-run",
                "--user-data-dir=" + profile, "--window-size=%d,%d" % (width, height + 200)]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def command(driver, line):
    return json.loads(driver.execute_script("return window.brackenwade.command(arguments[0]);", line))


def main():
    url, out = sys.argv[1], sys.argv[2]
    sizes = sys.argv[3:] or ["1280x768", "844x390"]
    os.makedirs(out, exist_ok=True)
    for size in sizes:
        w, h = (int(v) for v in size.split("x"))
        with tempfile.TemporaryDirectory() as profile:
            d = browser(w, h, profile)
            try:
                # the page's own size, whatever the browser's frame takes
                d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                  {"width": w, "height": h, "deviceScaleFactor": 1, "mobile": False})
                d.get(url + "?seed=7&ads=manual")
                d.execute_async_script("window.brackenwade.ready().then(arguments[0]);")
                time.sleep(3)  # the splash's two seconds on the real clock
                inner = d.execute_script("return [window.innerWidth, window.innerHeight];")
                print(size, "inner", inner, "scene", command(d, "scene"))
                d.save_screenshot(os.path.join(out, "main-%s.png" % size))
                print(command(d, "goto levels"))
                time.sleep(1.5)
                d.save_screenshot(os.path.join(out, "map-%s.png" % size))
                print(command(d, "goto play 0"))
                time.sleep(2.5)
                d.save_screenshot(os.path.join(out, "level-%s.png" % size))
                print("stats", d.execute_script("return window.brackenwade.frameStats();"))
                for entry in d.get_log("browser"):
                    print("console:", entry["level"], entry["message"][:300])
            finally:
                d.quit()


if __name__ == "__main__":
    main()
