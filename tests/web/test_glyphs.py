"""The browser build's font is cut to the glyphs the game draws: every character of every text
the game can show (each string of the game's code, and what its number formats write) has its
glyph in the packaged font, with the same advance and the same kerning as in the whole font,
so that a label measures and draws as it does on the desktop."""
import glob
import os
import re
import unittest

from fontTools.ttLib import TTFont  # python3-fonttools

import test_build
import webclient

GAME = ["base", "ads", "play", "screens", "app"]
# a C++ string literal (no raw strings in the game's code), its escapes kept for decoding
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# what %d, %.1f, %s of numbers and the like write
NUMBERS = "0123456789-+.,:% "


def without_comment(line):
    """The line up to a // that is not inside a string or character literal."""
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("//", i):
            return line[:i]
        i += 1
    return line


def game_strings():
    found = set()
    for folder in GAME:
        for path in glob.glob(os.path.join(webclient.ROOT, folder, "**", "*.[ch]pp"), recursive=True):
            with open(path, encoding="utf-8") as f:
                for line in f:
                    if line.lstrip().startswith("#include"):
                        continue
                    for literal in LITERAL.findall(without_comment(line)):
                        # escapes are bytes (\xef...), the rest is the file's UTF-8
                        raw = bytes(literal, "utf-8").decode("unicode_escape").encode("latin-1")
                        found.add(raw.decode("utf-8", errors="replace"))
    return found


def packaged_font():
    """The font's bytes as the page gets them: from the first asset package."""
    site = webclient.site_dir()
    index = test_build.asset_index(site)
    for package in index["packages"]:
        for name, offset, size in package["files"]:
            if name == "arial.ttf":
                with open(os.path.join(site, package["file"]), "rb") as f:
                    f.seek(offset)
                    return f.read(size), package["stage"]
    raise AssertionError("no arial.ttf in the packages")


def kerning(font):
    table = font["kern"].kernTables[0].kernTable if "kern" in font else {}
    return dict(table)


class PackagedFont(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        import io
        data, cls.stage = packaged_font()
        cls.size = len(data)
        cls.cut = TTFont(io.BytesIO(data))
        cls.whole = TTFont(os.path.join(webclient.sim_assets(), "arial.ttf"))

    def test_every_text_the_game_shows_has_its_glyphs(self):
        strings = game_strings()
        self.assertGreater(len(strings), 100, "the game's strings are found")
        for label in ["PAUSED", "LEVEL %d", "%d/%d"]:
            self.assertTrue(any(label in s for s in strings), "%s is among them" % label)
        characters = set(NUMBERS)
        for s in strings:
            characters |= set(s)
        # line ends and the configuration reader's byte-order mark are never drawn
        characters -= set("\n\r\t\0\ufeff")
        cmap = self.cut.getBestCmap()
        missing = sorted(c for c in characters if ord(c) not in cmap)
        self.assertEqual(missing, [], "characters the game can show but the font has no glyph for")

    def test_the_glyphs_measure_as_in_the_whole_font(self):
        cut_map, whole_map = self.cut.getBestCmap(), self.whole.getBestCmap()
        printable = [chr(c) for c in range(0x20, 0x7F)]
        for c in printable:
            self.assertIn(ord(c), cut_map, "printable ASCII is whole: %r" % c)
            self.assertEqual(self.cut["hmtx"][cut_map[ord(c)]], self.whole["hmtx"][whole_map[ord(c)]],
                             "the advance of %r" % c)
        names = {whole_map[ord(c)]: cut_map[ord(c)] for c in printable}
        whole_kerning = {(names[a], names[b]): v for (a, b), v in kerning(self.whole).items()
                         if a in names and b in names}
        self.assertGreater(len(whole_kerning), 10, "the whole font kerns these glyphs")
        self.assertEqual(kerning(self.cut), whole_kerning, "the same kerning pairs")
        self.assertEqual(self.cut["head"].unitsPerEm, self.whole["head"].unitsPerEm)
        self.assertEqual((self.cut["hhea"].ascent, self.cut["hhea"].descent),
                         (self.whole["hhea"].ascent, self.whole["hhea"].descent), "the same line height")

    def test_the_font_is_cut_and_comes_first(self):
        self.assertEqual(self.stage, "start", "the first screen's labels need it")
        self.assertLess(self.size, os.path.getsize(os.path.join(webclient.sim_assets(), "arial.ttf")) / 10)


if __name__ == "__main__":
    unittest.main()
