#!/usr/bin/env python3
"""Makes a built site an installable web app that loads in stages, as its last build step:
packs the assets into the packages of stages.txt (the font cut to the glyphs the game draws)
with their index (brackenwade-assets.js), puts the launcher icons in (from a folder: a native
build's launcher-icons/, drawn by the asset generator), writes the service worker (sw.js, from
the template beside this script) with the build's hash and every file's digest, and writes
compressed copies (.br, .gz) of the text files and the wasm beside them for the server.

usage: stamp.py SITE [--icons FOLDER] [--assets FOLDER [--stages FILE]]"""
import argparse
import fnmatch
import gzip
import hashlib
import io
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = ["icon-192.png", "icon-512.png"]
WORKER = "sw.js"
PROGRAM = "brackenwade.js"
WASM = "brackenwade.wasm"
INDEX = "brackenwade-assets.js"
# a package per stage: brackenwade-start.data, brackenwade-main.data, ...
PACKAGE = "brackenwade-%s.data"
# what the packager of an older build left (one package of every asset)
OLD_PACKAGE = "brackenwade.data"
# the glyphs the game draws: every text it shows is printable ASCII (tests/web/test_glyphs.py)
FONT_GLYPHS = "U+0020-007E"
# copies the server may send compressed: text and the wasm (pictures and sounds are already)
COMPRESSED = (".html", ".js", ".css", ".wasm", ".webmanifest", ".json", ".txt", ".svg")
COMPRESSED_COPIES = (".br", ".gz")
# emscripten's file packager named each build's asset package with a random id
PACKAGE_ID = re.compile(r'"package_uuid":"[0-9a-fA-F-]*"')


def site_files(site):
    """Every file the site serves but the worker itself and the compressed copies (the same
    bytes to the browser), as URL paths from the site's root."""
    found = []
    for folder, dirs, files in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in files:
            if name.startswith(".") or name.endswith(COMPRESSED_COPIES):
                continue
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != WORKER:
                found.append(path)
    return sorted(found)


def file_digest(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def build_hash(digests, worker):
    """The build's name: every file's path and bytes, and the worker's own code (a new worker
    must never share a cache with the one it replaces: a failed install deletes its cache)."""
    digest = hashlib.sha256(worker.encode())
    for path, hexdigest in digests:
        digest.update(path.encode() + b"\0" + bytes.fromhex(hexdigest))
    return digest.hexdigest()[:16]


def settle_package_id(site):
    """A program that still carries emscripten's packager id (an older build packed the assets
    with it) gets the id of its package's bytes instead of the random one, so that the same
    sources build the same files. Returns False when there is nothing to settle."""
    program = os.path.join(site, PROGRAM)
    package = os.path.join(site, OLD_PACKAGE)
    if not (os.path.exists(program) and os.path.exists(package)):
        return False
    h = file_digest(package)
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


def read_stages(path):
    """(stages, omitted): stages as [(name, [patterns])] in fetch order; omitted patterns."""
    stages, omitted, current = [], [], None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line == "omit":
                current = omitted
            elif line.startswith("stage "):
                name = line[len("stage "):].strip()
                if not re.fullmatch(r"[a-z0-9]+", name) or any(name == s[0] for s in stages):
                    raise SystemExit("stamp.py: %s:%d: a stage needs a new name of a-z and 0-9" % (path, number))
                stages.append((name, []))
                current = stages[-1][1]
            elif current is None:
                raise SystemExit("stamp.py: %s:%d: a file before any stage" % (path, number))
            else:
                current.append(line)
    if not stages:
        raise SystemExit("stamp.py: %s names no stage" % path)
    return stages, omitted


def png_size(data):
    """Width and height from a PNG's header, or None for anything else."""
    if len(data) >= 24 and data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return list(struct.unpack(">II", data[16:24]))
    return None


def subset_font(path):
    """The font's bytes cut to the glyphs the game draws, with their advances and kerning (the
    legacy kern table too: the desktop's font library reads that one)."""
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "font.ttf")
        subprocess.run(["pyftsubset", path, "--unicodes=" + FONT_GLYPHS, "--layout-features=*", "--no-hinting",
                        "--legacy-kern", "--drop-tables+=FFTM", "--output-file=" + out],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return f.read()


def pack(site, assets, stages_path):
    """Packs every asset of the folder (name order, hidden files left out, the omitted ones
    too) into one package per stage and writes their index. Returns the index."""
    stages, omitted = read_stages(stages_path)
    names = sorted(n for n in os.listdir(assets) if not n.startswith(".") and os.path.isfile(os.path.join(assets, n)))
    names = [n for n in names if not any(fnmatch.fnmatchcase(n, p) for p in omitted)]
    placed = {}
    for index, (stage, patterns) in enumerate(stages):
        last = index == len(stages) - 1
        for name in names:
            if name not in placed and (last or any(fnmatch.fnmatchcase(name, p) for p in patterns)):
                placed[name] = stage
    for stage, patterns in stages:
        for pattern in patterns:
            if not any(fnmatch.fnmatchcase(n, pattern) for n in names):
                raise SystemExit("stamp.py: stage %s names %s, which is not an asset" % (stage, pattern))
    for old in os.listdir(site):
        if old == OLD_PACKAGE or re.fullmatch(r"brackenwade-[a-z0-9]+\.data", old):
            os.remove(os.path.join(site, old))
    packages, pictures = [], {}
    for stage, _ in stages:
        blob = bytearray()
        files = []
        for name in names:
            if placed[name] != stage:
                continue
            with open(os.path.join(assets, name), "rb") as f:
                data = f.read()
            if name.endswith(".ttf"):
                data = subset_font(os.path.join(assets, name))
            size = png_size(data) if name.endswith(".png") else None
            if size:
                pictures[name] = size
            files.append([name, len(blob), len(data)])
            blob += data
        file = PACKAGE % stage
        with open(os.path.join(site, file), "wb") as f:
            f.write(blob)
        packages.append({"stage": stage, "file": file, "bytes": len(blob),
                         "sha256": hashlib.sha256(blob).hexdigest(), "files": files})
    wasm = os.path.join(site, WASM)
    index = {"format": "brackenwade-assets", "version": 1, "folder": "/assets",
             "wasmBytes": os.path.getsize(wasm) if os.path.exists(wasm) else 0,
             "packages": packages, "pictures": pictures}
    with open(os.path.join(site, INDEX), "w", encoding="utf-8") as f:
        f.write("// The asset packages of this build, in the order the page fetches them (stamp.py).\n")
        f.write("window.bwAssets = %s;\n" % json.dumps(index, sort_keys=True, separators=(",", ":")))
    return index


def brotli_bytes(data):
    try:
        import brotli  # python3-brotli, when this Python has it
        return brotli.compress(data, quality=11)
    except ImportError:
        return subprocess.run(["brotli", "-q", "11", "-c"], input=data, check=True, stdout=subprocess.PIPE).stdout


def gzip_bytes(data):
    out = io.BytesIO()
    # no name and no time in the header: the same bytes give the same copy
    with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as f:
        f.write(data)
    return out.getvalue()


def compress(site, files):
    """Writes FILE.br and FILE.gz beside each text file and the wasm (where smaller), and
    removes copies left beside files that are gone or are not compressed."""
    wanted = set()
    for path in files + [WORKER]:
        if not path.endswith(COMPRESSED):
            continue
        full = os.path.join(site, path)
        with open(full, "rb") as f:
            data = f.read()
        for suffix, make in ((".br", brotli_bytes), (".gz", gzip_bytes)):
            copy = full + suffix
            # the copy of unchanged bytes is kept (compressing the wasm takes a second or two)
            if os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(full):
                wanted.add(copy)
                continue
            packed = make(data)
            if len(packed) < len(data):
                with open(copy, "wb") as f:
                    f.write(packed)
                wanted.add(copy)
    for folder, _, names in os.walk(site):
        for name in names:
            full = os.path.join(folder, name)
            if name.endswith(COMPRESSED_COPIES) and full not in wanted:
                os.remove(full)


def stamp(site, icons=None, assets=None, stages=None, compressed=True):
    settle_package_id(site)
    if assets:
        pack(site, assets, stages or os.path.join(HERE, "stages.txt"))
    if icons:
        for name in ICONS:
            if os.path.exists(os.path.join(icons, name)):
                shutil.copyfile(os.path.join(icons, name), os.path.join(site, name))
    missing = [name for name in ICONS if not os.path.exists(os.path.join(site, name))]
    if missing:
        raise SystemExit("stamp.py: the site has no %s (give --icons)" % ", ".join(missing))
    files = site_files(site)
    digests = [[path, file_digest(os.path.join(site, path))] for path in files]
    with open(os.path.join(HERE, WORKER), encoding="utf-8") as f:
        worker = f.read()
    build = build_hash(digests, worker)
    worker = worker.replace('"@BUILD@"', json.dumps(build)).replace('"@FILES@"', json.dumps(digests))
    with open(os.path.join(site, WORKER), "w", encoding="utf-8") as f:
        f.write(worker)
    if compressed:
        compress(site, files)
    size = sum(os.path.getsize(os.path.join(site, p)) for p in files + [WORKER])
    return build, len(files) + 1, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--icons", help="a folder that holds the launcher icons already")
    parser.add_argument("--assets", help="the asset folder to pack (a native build's assets/)")
    parser.add_argument("--stages", help="the packages' list (default: stages.txt beside this script)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        raise SystemExit("stamp.py: %s has no index.html" % args.site)
    build, count, size = stamp(args.site, args.icons, args.assets, args.stages)
    print("stamp.py: build %s, %d files, %.2f MB" % (build, count, size / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
