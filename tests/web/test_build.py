"""The same sources build the same site: the build's hash (the service worker's cache name)
changes only when a file's content does, so a rebuild sends no player the 6 MB again. The
packager's random package id is settled from the package's bytes, and the assets go into the
package in name order (not the file system's listing order), hidden files left out."""
import os
import re
import shutil
import sys
import tempfile
import unittest
import uuid

import webclient

sys.path.insert(0, os.path.join(webclient.ROOT, "platform", "web"))
import stamp  # noqa: E402

PACKAGE_ID = re.compile(r'"package_uuid":"([0-9a-fA-F-]*)"')


class ReproducibleBuild(unittest.TestCase):
    def setUp(self):
        self.site = webclient.site_dir()
        self.work = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.work.cleanup()

    def copy_with_package_id(self, name, package_id):
        """A copy of the built site as the packager leaves it: a package id of its own in the
        program, fresh timestamps, no worker yet."""
        site = os.path.join(self.work.name, name)
        shutil.copytree(self.site, site)
        program = os.path.join(site, "brackenwade.js")
        with open(program, encoding="utf-8") as f:
            text = f.read()
        self.assertEqual(len(PACKAGE_ID.findall(text)), 1, "the program names its package once")
        with open(program, "w", encoding="utf-8") as f:
            f.write(PACKAGE_ID.sub('"package_uuid":"%s"' % package_id, text))
        os.remove(os.path.join(site, "sw.js"))
        return site

    def test_two_packagings_of_the_same_files_give_the_same_hash(self):
        first = self.copy_with_package_id("a", uuid.uuid4())
        second = self.copy_with_package_id("b", uuid.uuid4())
        os.utime(os.path.join(second, "brackenwade.data"), (1, 1))
        built = [stamp.stamp(site)[0] for site in (first, second)]
        self.assertEqual(built[0], built[1], "the same files, the same build")
        for name in sorted(os.listdir(first)):
            with open(os.path.join(first, name), "rb") as a, open(os.path.join(second, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), "%s is byte for byte the same" % name)
        # and the built site was stamped so already: stamping again changes nothing
        self.assertEqual(built[0], stamp.stamp(self.copy_with_package_id("c", uuid.uuid4()))[0])

    def test_a_changed_asset_changes_the_hash(self):
        first = self.copy_with_package_id("a", uuid.uuid4())
        second = self.copy_with_package_id("b", uuid.uuid4())
        with open(os.path.join(second, "brackenwade.data"), "r+b") as f:
            byte = f.read(1)
            f.seek(0)
            f.write(bytes([byte[0] ^ 1]))
        self.assertNotEqual(stamp.stamp(first)[0], stamp.stamp(second)[0])

    def test_assets_are_packaged_in_name_order_without_hidden_files(self):
        with open(os.path.join(self.site, "brackenwade.js"), encoding="utf-8") as f:
            names = re.findall(r'\{"filename":"/assets/([^"]+)","start"', f.read())
        self.assertGreater(len(names), 100, "the assets are listed")
        self.assertEqual(names, sorted(names), "in name order")
        self.assertEqual([n for n in names if n.startswith(".")], [], "no hidden files")
        on_disk = sorted(n for n in os.listdir(webclient.sim_assets()) if not n.startswith("."))
        self.assertEqual(names, on_disk, "every asset of the folder, nothing else")


if __name__ == "__main__":
    unittest.main()
