"""The same sources build the same site: the build's hash (the service worker's cache name)
changes only when a file's content does, so a rebuild sends no player the 6 MB again. The
assets go into their packages in name order (not the file system's listing order), hidden
files left out, and the compressed copies are the same bytes."""
import gzip
import hashlib
import json
import os
import shutil
import sys
import tempfile
import unittest

import webclient

sys.path.insert(0, os.path.join(webclient.ROOT, "platform", "web"))
import stamp  # noqa: E402

def asset_index(site):
    """The site's asset index (brackenwade-assets.js) as a dict."""
    with open(os.path.join(site, stamp.INDEX), encoding="utf-8") as f:
        text = f.read()
    return json.loads(text[text.index("{"):text.rindex("}") + 1])


class ReproducibleBuild(unittest.TestCase):
    def setUp(self):
        self.site = webclient.site_dir()
        self.work = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.work.cleanup()

    def copy_site(self, name):
        """A copy of the built site as the link leaves it: fresh timestamps, no worker, no
        compressed copies yet."""
        site = os.path.join(self.work.name, name)
        shutil.copytree(self.site, site, ignore=shutil.ignore_patterns("*.br", "*.gz", "sw.js"))
        return site

    def copy_assets(self, name, reverse):
        """The asset folder copied file by file in name order or its reverse (a folder lists
        its files in the order they were made on some file systems), with a hidden file."""
        folder = os.path.join(self.work.name, name)
        os.mkdir(folder)
        names = sorted(os.listdir(webclient.sim_assets()), reverse=reverse)
        for n in names:
            shutil.copy(os.path.join(webclient.sim_assets(), n), os.path.join(folder, n))
        with open(os.path.join(folder, ".assetgen.stamp"), "w") as f:
            f.write(name)
        return folder

    def test_two_packagings_of_the_same_files_give_the_same_hash(self):
        first = self.copy_site("a")
        second = self.copy_site("b")
        built = [stamp.stamp(first, assets=self.copy_assets("assets-a", False))[0],
                 stamp.stamp(second, assets=self.copy_assets("assets-b", True))[0]]
        self.assertEqual(built[0], built[1], "the same files, the same build")
        self.assertEqual(sorted(os.listdir(first)), sorted(os.listdir(second)))
        for name in sorted(os.listdir(first)):
            with open(os.path.join(first, name), "rb") as a, open(os.path.join(second, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), "%s is byte for byte the same" % name)
        # and the built site was stamped so already: stamping again changes nothing
        self.assertEqual(built[0], stamp.stamp(self.copy_site("c"))[0])
        with open(os.path.join(self.site, "sw.js"), "rb") as a, open(os.path.join(first, "sw.js"), "rb") as b:
            self.assertEqual(a.read(), b.read(), "the build's own worker is the same")

    def test_a_changed_asset_changes_the_hash(self):
        first = self.copy_site("a")
        second = self.copy_site("b")
        with open(os.path.join(second, "brackenwade-rest.data"), "r+b") as f:
            byte = f.read(1)
            f.seek(0)
            f.write(bytes([byte[0] ^ 1]))
        self.assertNotEqual(stamp.stamp(first)[0], stamp.stamp(second)[0])

    def test_assets_are_packaged_in_name_order_without_hidden_files(self):
        index = asset_index(self.site)
        names = []
        for package in index["packages"]:
            inside = [f[0] for f in package["files"]]
            self.assertEqual(inside, sorted(inside), "%s holds its files in name order" % package["file"])
            with open(os.path.join(self.site, package["file"]), "rb") as f:
                data = f.read()
            self.assertEqual((len(data), hashlib.sha256(data).hexdigest()), (package["bytes"], package["sha256"]))
            ends = [offset + size for _, offset, size in package["files"]]
            self.assertEqual([f[1] for f in package["files"]], [0] + ends[:-1], "back to back, nothing between")
            names += inside
        self.assertEqual(len(names), len(set(names)), "each asset in one package")
        self.assertEqual([n for n in names if n.startswith(".")], [], "no hidden files")
        on_disk = sorted(n for n in os.listdir(webclient.sim_assets()) if not n.startswith("."))
        self.assertEqual(sorted(names), [n for n in on_disk if n != "SpaceScreenPortrait.png"],
                         "every asset of the folder but the portrait splash, which the page never shows")
        stages = [p["stage"] for p in index["packages"]]
        self.assertEqual(stages, ["start", "main", "music", "rest"])
        first = [f[0] for f in index["packages"][0]["files"]]
        self.assertIn("SpaceScreenLandscape.png", first)
        self.assertIn("arial.ttf", first)

    def test_text_and_the_wasm_have_compressed_copies_of_the_same_bytes(self):
        import brotli  # python3-brotli
        for name in ["index.html", "brackenwade.js", "brackenwade.wasm", "loader.js", "sw.js", stamp.INDEX]:
            with open(os.path.join(self.site, name), "rb") as f:
                data = f.read()
            with open(os.path.join(self.site, name + ".br"), "rb") as f:
                self.assertEqual(brotli.decompress(f.read()), data, name + ".br")
            with open(os.path.join(self.site, name + ".gz"), "rb") as f:
                self.assertEqual(gzip.decompress(f.read()), data, name + ".gz")
        with open(os.path.join(self.site, "brackenwade.wasm.br"), "rb") as f:
            self.assertLess(len(f.read()), os.path.getsize(os.path.join(self.site, "brackenwade.wasm")) / 2)
        for name in os.listdir(self.site):
            self.assertFalse(name.endswith(".data.br") or name.endswith(".png.gz"), "no copy of packed bytes")


if __name__ == "__main__":
    unittest.main()
