#!/usr/bin/env python3
"""Serves a built page folder on 127.0.0.1: serve-web.py [DIR] [--port N]

DIR defaults to build-web/site. WebAssembly goes out as application/wasm (so the browser
compiles it while it downloads); nothing is cached by the browser beyond what the page's own
service worker keeps. Prints the address, then serves until interrupted."""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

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
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print("Brackenwade is served at http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
