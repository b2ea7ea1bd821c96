#!/usr/bin/env python3
"""Makes a built site an installable web app, as its last build step: puts the launcher icons
in it (from a folder: a native build's launcher-icons/, drawn by the asset generator), then writes its service worker (sw.js, from the template
beside this script) with the build's hash over every file of the site and their list.

usage: stamp.py SITE [--icons FOLDER]"""
import argparse
import hashlib
import json
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = ["icon-192.png", "icon-512.png"]
WORKER = "sw.js"
PROGRAM = "brackenwade.js"
PACKAGE = "brackenwade.data"
# emscripten's file packager names each build's asset package with a random id
PACKAGE_ID = re.compile(r'"package_uuid":"[0-9a-fA-F-]*"')


def site_files(site):
    """Every file the site serves but the worker itself, as URL paths from the site's root."""
    found = []
    for folder, dirs, files in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in files:
            if name.startswith("."):
                continue
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != WORKER:
                found.append(path)
    return sorted(found)


def build_hash(site, files, worker):
    """The build's name: every file's path and bytes, and the worker's own code (a new worker
    must never share a cache with the one it replaces: a failed install deletes its cache)."""
    digest = hashlib.sha256(worker.encode())
    for path in files:
        with open(os.path.join(site, path), "rb") as f:
            digest.update(path.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    return digest.hexdigest()[:16]


def settle_package_id(site):
    """Gives the asset package the id of its bytes instead of the packager's random one, so
    that the same sources build the same files (and the same build hash: a player downloads
    nothing again for a rebuild). The id only names the package in the packager's IndexedDB
    cache, which this page does not use; an id that follows the bytes keeps it sound anyway.
    Returns False when the program carries no package id (nothing to settle)."""
    program = os.path.join(site, PROGRAM)
    package = os.path.join(site, PACKAGE)
    if not (os.path.exists(program) and os.path.exists(package)):
        return False
    digest = hashlib.sha256()
    with open(package, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    h = digest.hexdigest()
    settled = '"package_uuid":"%s-%s-%s-%s-%s"' % (h[:8], h[8:12], h[12:16], h[16:20], h[20:32])
    with open(program, encoding="utf-8") as f:
        text = f.read()
    found = PACKAGE_ID.findall(text)
    if len(found) != 1:
        return False
    if found[0] != settled:
        with open(program, "w", encoding="utf-8") as f:
            f.write(PACKAGE_ID.sub(settled, text))
    return True


def stamp(site, icons=None):
    settle_package_id(site)
    if icons:
        for name in ICONS:
            if os.path.exists(os.path.join(icons, name)):
                shutil.copyfile(os.path.join(icons, name), os.path.join(site, name))
    missing = [name for name in ICONS if not os.path.exists(os.path.join(site, name))]
    if missing:
        raise SystemExit("stamp.py: the site has no %s (give --icons)" % ", ".join(missing))
    files = site_files(site)
    with open(os.path.join(HERE, WORKER), encoding="utf-8") as f:
        worker = f.read()
    build = build_hash(site, files, worker)
    worker = worker.replace('"@BUILD@"', json.dumps(build)).replace('"@FILES@"', json.dumps(files))
    with open(os.path.join(site, WORKER), "w", encoding="utf-8") as f:
        f.write(worker)
    size = sum(os.path.getsize(os.path.join(site, p)) for p in files + [WORKER])
    return build, len(files) + 1, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--icons", help="a folder that holds the launcher icons already")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        raise SystemExit("stamp.py: %s has no index.html" % args.site)
    build, count, size = stamp(args.site, args.icons)
    print("stamp.py: build %s, %d files, %.2f MB" % (build, count, size / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
