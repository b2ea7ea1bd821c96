#!/usr/bin/python3
"""The desktop game as a player installs it: `cmake --install` into a temporary prefix, and the
Debian package CPack makes from the same rules. Nothing is installed into the system.

    install_test.py --build DIR --version V [--cpack CPACK] TestClass...

InstallTest checks the installed files (the desktop entry and the metainfo through their
validators, every icon size), that the sim and the tester stay out unless asked for, and that
the installed game, moved elsewhere, still reads its own assets. ShotTest (needs a display)
starts the installed game with no --assets under the display and compares its shot with the
build folder's. PackageTest builds the .deb into a temporary folder and checks its fields, its
dependencies against the libraries the binary needs, its contents and lintian's verdict, then
plays the game from the unpacked package.
"""
import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageChops

APP_ID = "org.brackenwade.fishing"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
# The splash screen, which stands still from 0.3 s to 1.5 s: a busy machine's late frames (the
# window's loop catches up on real time and draws only the last step) give the same picture.
SHOT_ARGS = ["--no-ads", "--window", "1280x768", "--after", "1"]
ARGS = None


def run(command, **kwargs):
    kwargs.setdefault("capture_output", True)
    kwargs.setdefault("text", True)
    kwargs.setdefault("timeout", 300)
    return subprocess.run(command, check=False, **kwargs)


def install(prefix, component=None):
    command = [ARGS.cmake, "--install", ARGS.build, "--prefix", prefix]
    if component:
        command += ["--component", component]
    done = run(command)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed:\n{done.stdout}{done.stderr}")


def play(program, data, shot, environment, extra=()):
    """Runs the desktop game until it saves its shot; returns the finished process."""
    return run([program, "--data-dir", data, "--shot", shot, *SHOT_ARGS, *extra], env=environment, timeout=120)


def offscreen():
    return dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def build_folder_shot(work, environment):
    """The build folder's game, not told where its assets are: the picture to match."""
    shot = os.path.join(work, "build.png")
    done = play(os.path.join(ARGS.build, "platform/desktop/brackenwade"), os.path.join(work, "build-data"), shot,
                environment)
    if done.returncode != 0:
        raise AssertionError(f"the build folder's game failed:\n{done.stderr}")
    return shot


def assert_same_picture(test, expected, actual):
    a = Image.open(expected).convert("RGB")
    b = Image.open(actual).convert("RGB")
    test.assertEqual(a.size, b.size, f"{actual} against {expected}")
    box = ImageChops.difference(a, b).getbbox()
    test.assertIsNone(box, f"{actual} differs from {expected} inside {box}")


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="bw-install-")
        cls.prefix = os.path.join(cls.work, "prefix")
        install(cls.prefix)
        cls.build_shot = build_folder_shot(cls.work, offscreen())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_files_land_in_their_places(self):
        game = self.path("bin", "brackenwade")
        self.assertTrue(os.access(game, os.X_OK), game)
        for name in [
            "share/brackenwade/arial.ttf",
            "share/brackenwade/SpaceScreenLandscape.png",
            f"share/applications/{APP_ID}.desktop",
            f"share/metainfo/{APP_ID}.metainfo.xml",
            "share/man/man6/brackenwade.6.gz",
            "share/doc/brackenwade/README.md",
            "share/doc/brackenwade/copyright",
            "share/doc/brackenwade/changelog.gz",
        ]:
            self.assertTrue(os.path.isfile(self.path(name)), name)
        # the build's own stamp is no asset; the sim and the tester stay out of a full install
        self.assertFalse(os.path.exists(self.path("share/brackenwade/.assetgen.stamp")))
        self.assertEqual(os.listdir(self.path("bin")), ["brackenwade"])
        with gzip.open(self.path("share/doc/brackenwade/changelog.gz"), "rt") as changelog:
            self.assertTrue(changelog.readline().startswith(f"brackenwade ({ARGS.version}) "))

    def test_the_tools_install_when_asked_for(self):
        prefix = os.path.join(self.work, "tools")
        install(prefix, component="tools")
        self.assertEqual(sorted(os.listdir(os.path.join(prefix, "bin"))), ["brackenwade-monkey", "brackenwade-sim"])

    def test_the_desktop_entry_validates_and_names_the_icon_and_program(self):
        entry = self.path("share/applications", f"{APP_ID}.desktop")
        done = run(["desktop-file-validate", entry])
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
        fields = dict(line.split("=", 1) for line in open(entry, encoding="utf-8").read().splitlines() if "=" in line)
        self.assertEqual(fields["Icon"], APP_ID)
        self.assertEqual(fields["Exec"].split()[0], "brackenwade")
        self.assertIn("Game", fields["Categories"].split(";"))

    def test_the_metainfo_validates_with_no_warning(self):
        metainfo = self.path("share/metainfo", f"{APP_ID}.metainfo.xml")
        done = run(["appstreamcli", "validate", "--no-net", "--explain", metainfo])
        report = done.stdout + done.stderr
        self.assertEqual(done.returncode, 0, report)
        self.assertIsNone(re.search(r"^[EW]: ", report, re.MULTILINE), report)

        root = ElementTree.parse(metainfo).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("launchable"), f"{APP_ID}.desktop")
        self.assertTrue(root.findtext("name") and root.findtext("summary"))
        self.assertIsNotNone(root.find("description/p"))
        self.assertEqual(root.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual(root.find("releases/release").get("version"), ARGS.version)
        # the screenshot is the build's own shot, at the size the metainfo states
        image = root.find("screenshots/screenshot/image")
        shot = Image.open(os.path.join(ARGS.build, "screenshots", "main.png"))
        self.assertEqual((int(image.get("width")), int(image.get("height"))), shot.size)
        self.assertTrue(image.text.startswith("https://"), image.text)

    def test_every_icon_size_is_there_and_square(self):
        apps = self.path("share/icons/hicolor")
        self.assertEqual(sorted(os.listdir(apps)), sorted(f"{s}x{s}" for s in ICON_SIZES))
        for size in ICON_SIZES:
            icon = os.path.join(apps, f"{size}x{size}", "apps", f"{APP_ID}.png")
            with Image.open(icon) as picture:
                self.assertEqual(picture.format, "PNG", icon)
                self.assertEqual(picture.size, (size, size), icon)
                # drawn, not blank: a rounded square, with transparent corners
                self.assertEqual(picture.mode, "RGBA", icon)
                self.assertGreater(len(set(picture.getdata())), 8, icon)
                self.assertEqual(picture.getpixel((0, 0))[3], 0, icon)

    def test_a_moved_install_reads_its_own_assets(self):
        # the build's folder would do as well: take the moved install's title picture away, so
        # only its own folder says so
        moved = os.path.join(self.work, "moved")
        shutil.copytree(self.prefix, moved, symlinks=True)
        os.remove(os.path.join(moved, "share/brackenwade/SpaceScreenLandscape.png"))
        done = play(os.path.join(moved, "bin", "brackenwade"), os.path.join(self.work, "moved-data"),
                    os.path.join(self.work, "moved.png"), offscreen(), extra=["--after", "0"])
        own = os.path.join(moved, "share", "brackenwade")
        self.assertIn(f'the asset folder "{own}" has no SpaceScreenLandscape.png', done.stderr)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_the_installed_game_plays_as_the_build_does(self):
        shot = os.path.join(self.work, "installed.png")
        done = play(self.path("bin", "brackenwade"), os.path.join(self.work, "data"), shot, offscreen())
        self.assertEqual(done.returncode, 0, done.stderr)
        assert_same_picture(self, self.build_shot, shot)


class ShotTest(unittest.TestCase):
    """Under the display the tests run with (xvfb-run), not SDL's offscreen driver."""

    def test_the_installed_game_shows_what_the_build_folder_shows(self):
        self.assertTrue(os.environ.get("DISPLAY"), "needs a display: run under xvfb-run")
        with tempfile.TemporaryDirectory(prefix="bw-install-shot-") as work:
            prefix = os.path.join(work, "prefix")
            install(prefix)
            environment = dict(os.environ, SDL_AUDIODRIVER="dummy")
            environment.pop("SDL_VIDEODRIVER", None)
            expected = build_folder_shot(work, environment)
            shot = os.path.join(work, "installed.png")
            done = play(os.path.join(prefix, "bin/brackenwade"), os.path.join(work, "data"), shot, environment)
            self.assertEqual(done.returncode, 0, done.stderr)
            assert_same_picture(self, expected, shot)


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="bw-package-")
        done = run([ARGS.cpack, "-G", "DEB", "--config", os.path.join(ARGS.build, "CPackConfig.cmake"),
                    "-B", cls.work])
        if done.returncode != 0:
            raise AssertionError(f"cpack failed:\n{done.stdout}{done.stderr}")
        debs = [f for f in os.listdir(cls.work) if f.endswith(".deb")]
        if len(debs) != 1:
            raise AssertionError(f"cpack made {debs}")
        cls.deb = os.path.join(cls.work, debs[0])
        cls.build_shot = build_folder_shot(cls.work, offscreen())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "--field", self.deb, name]).stdout.strip()

    def test_the_fields_name_the_game(self):
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        self.assertEqual(os.path.basename(self.deb), f"brackenwade_{ARGS.version}_{arch}.deb")
        self.assertEqual(self.field("Package"), "brackenwade")
        self.assertEqual(self.field("Version"), ARGS.version)
        self.assertEqual(self.field("Section"), "games")
        self.assertTrue(self.field("Maintainer"))
        # no maintainer scripts: dpkg puts the files in and takes every one of them out again
        control = run(["dpkg-deb", "--ctrl-tarfile", self.deb], text=False).stdout
        names = run(["tar", "-t"], input=control, text=False).stdout.decode().split()
        self.assertEqual(sorted(n.lstrip("./") for n in names if n.strip("./")), ["control", "md5sums"])

    def test_the_dependencies_are_the_packages_of_the_libraries_the_game_needs(self):
        depends = {d.split()[0] for d in self.field("Depends").split(", ")}
        unpacked = os.path.join(self.work, "root")
        run(["dpkg-deb", "-x", self.deb, unpacked])
        headers = run(["objdump", "-p", os.path.join(unpacked, "usr/games/brackenwade")]).stdout
        needed = re.findall(r"^\s*NEEDED\s+(\S+)", headers, re.MULTILINE)
        self.assertTrue(needed)
        for soname in needed:
            found = run(["dpkg-query", "-S", f"*/{soname}"]).stdout
            owners = {line.split(":")[0] for line in found.splitlines() if line.strip()}
            self.assertTrue(owners & depends, f"{soname} (from {owners}) not in Depends: {sorted(depends)}")
        # every version is a lower bound, as dpkg-shlibdeps writes them
        for dependency in self.field("Depends").split(", "):
            self.assertRegex(dependency, r"^[a-z0-9.+-]+( \(>= [^)]+\))?$")

    def test_the_contents_are_the_game_where_debian_keeps_games(self):
        listing = run(["dpkg-deb", "--contents", self.deb]).stdout
        files = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
        for name in ["/usr/games/brackenwade", "/usr/share/brackenwade/arial.ttf",
                     f"/usr/share/applications/{APP_ID}.desktop", f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
                     f"/usr/share/icons/hicolor/48x48/apps/{APP_ID}.png", "/usr/share/doc/brackenwade/copyright",
                     "/usr/share/doc/brackenwade/changelog.gz", "/usr/share/man/man6/brackenwade.6.gz"]:
            self.assertIn(name, files)
        self.assertFalse([f for f in files if "brackenwade-sim" in f or "brackenwade-monkey" in f])
        # every file belongs to root, as installed files do
        for line in listing.splitlines():
            self.assertEqual(line.split()[1], "root/root", line)

    def test_lintian_reports_no_error(self):
        done = run(["lintian", "--display-info", "--pedantic", self.deb])
        report = done.stdout + done.stderr
        # the verdict, for the log: every tag with its severity
        sys.stderr.write(report)
        self.assertIsNone(re.search(r"^E: ", report, re.MULTILINE), report)
        self.assertEqual(done.returncode, 0, report)

    def test_apt_can_install_it_here(self):
        # a dry run: apt works out the dependencies and installs nothing
        done = run(["apt-get", "install", "--simulate", "--no-install-recommends", self.deb])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_the_unpacked_game_reads_its_own_assets_and_plays(self):
        unpacked = os.path.join(self.work, "played")
        run(["dpkg-deb", "-x", self.deb, unpacked])
        shot = os.path.join(self.work, "packaged.png")
        done = play(os.path.join(unpacked, "usr/games/brackenwade"), os.path.join(self.work, "data"), shot,
                    offscreen())
        self.assertEqual(done.returncode, 0, done.stderr)
        assert_same_picture(self, self.build_shot, shot)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--cpack", default="cpack")
    ARGS, rest = parser.parse_known_args()
    ARGS.build = os.path.abspath(ARGS.build)
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
