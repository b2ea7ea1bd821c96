#!/usr/bin/env python3
"""Serves a built page folder on 127.0.0.1: serve-web.py [DIR] [--port N]

DIR defaults to build-web/site. WebAssembly goes out as application/wasm (so the browser
compiles it while it downloads); the wasm, the scripts and the other text go out compressed
when the browser takes it, from the copies the build writes beside them (FILE.br, FILE.gz),
with Content-Encoding and Vary: Accept-Encoding. A malformed path (a NUL, a broken %-escape, a
step out of the folder) is answered 400, a missing file 404. Nothing is cached by the browser
beyond what the page's own service worker keeps. Prints the address, then serves until
interrupted."""
import argparse
import functools
import http.server
import os
import posixpath
import sys
import urllib.parse

# what the browser may be sent compressed, best first (the copies the build writes)
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The content codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    # a request line that cannot be read is answered with a status line too (the library's
    # default, HTTP/0.9, sends a bare body that a client cannot tell from a page)
    default_request_version = "HTTP/1.0"
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def site_path(self):
        """The file's path in the folder for the request's path, or None when the path is
        malformed: not absolute, a NUL or a control character, an escape that is not UTF-8,
        a backslash or a '..' step. A hidden file (the build's stamps) is not served: 404."""
        raw = self.path.split("?", 1)[0].split("#", 1)[0]
        if not raw.startswith("/"):
            return None
        try:
            path = urllib.parse.unquote(raw, errors="strict")
        except UnicodeDecodeError:
            return None
        if any(ord(c) < 32 or ord(c) == 127 for c in path) or "\\" in path:
            return None
        parts = path.split("/")[1:]
        if any(p in ("..", ".") for p in parts):
            return None
        if any(p.startswith(".") for p in parts):
            return ""
        relative = posixpath.normpath("/".join(p for p in parts if p)) if any(parts) else ""
        full = os.path.join(self.directory, relative) if relative not in ("", ".") else self.directory
        return full

    def send_head(self):
        full = self.site_path()
        if full is None:
            self.send_error(400, "Malformed path")
            return None
        if not full:
            self.send_error(404, "File not found")
            return None
        if os.path.isdir(full):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the library's redirect to the folder's path
            full = os.path.join(full, "index.html")
        if not os.path.isfile(full):
            self.send_error(404, "File not found")
            return None
        ctype = self.guess_type(full)
        encoding = None
        sent = full
        taken = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            # a copy older than its file is stale (the file was changed by hand): not sent
            if name in taken and os.path.isfile(full + suffix) and os.path.getmtime(full + suffix) >= os.path.getmtime(full):
                encoding, sent = name, full + suffix
                break
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            fs = os.fstat(f.fileno())
            # a validator, so that a browser (and the service worker's install, which asks
            # again for what the page has just loaded) gets "not modified" instead of the bytes
            tag = '"%x-%x-%s"' % (fs.st_mtime_ns, fs.st_size, encoding or "identity")
            if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
                f.close()
                self.send_response(304)
                self.send_header("ETag", tag)
                if any(os.path.isfile(full + suffix) for _, suffix in ENCODINGS):
                    self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("ETag", tag)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(fs.st_size))
            self.send_header("Last-Modified", self.date_time_string(int(os.stat(full).st_mtime)))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            if any(os.path.isfile(full + suffix) for _, suffix in ENCODINGS):
                self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("BW_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("dir", nargs="?", default=os.path.join(root, "build-web", "site"))
    parser.add_argument("--port", type=int, default=8765)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit("serve-web: no index.html in %s (scripts/build-web.sh builds it)" % args.dir)
    handler = functools.partial(Handler, directory=os.path.abspath(args.dir))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print("Brackenwade is served at http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
