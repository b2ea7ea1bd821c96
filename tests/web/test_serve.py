"""scripts/serve-web.py as a player's browser meets it: the wasm, the scripts and the page sent
compressed when the browser takes it (the bytes the same once unpacked, the type the file's
own), the packed assets as they are, and every malformed path answered with a 4xx, the server
answering on after it."""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import time
import unittest

import brotli  # python3-brotli

import webclient

SCRIPT = os.path.join(webclient.ROOT, "scripts", "serve-web.py")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ServeScript(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.site = webclient.site_dir()
        cls.port = free_port()
        cls.server = subprocess.Popen([sys.executable, SCRIPT, cls.site, "--port", str(cls.port)],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        if "served at" not in line:
            cls.server.kill()
            raise RuntimeError("serve-web.py did not start: %r" % line)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        try:
            cls.server.wait(10)
        except subprocess.TimeoutExpired:
            cls.server.kill()
        cls.server.stdout.close()
        cls.server.stderr.close()

    def get(self, path, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.putrequest("GET", path, skip_accept_encoding=True)
            for key, value in (headers or {}).items():
                connection.putheader(key, value)
            connection.endheaders()
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def raw(self, request_line):
        """A request sent byte for byte, as a hostile client would; the status it got."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
            s.sendall(request_line + b"\r\nHost: 127.0.0.1\r\n\r\n")
            answer = b""
            while b"\r\n" not in answer:
                part = s.recv(4096)
                if not part:
                    break
                answer += part
        words = answer.split(b" ", 2)
        return int(words[1]) if len(words) > 1 and words[1].isdigit() else None

    def original(self, name):
        with open(os.path.join(self.site, name), "rb") as f:
            return f.read()

    def test_text_and_the_wasm_go_out_compressed_when_the_browser_takes_it(self):
        cases = [
            # path, Accept-Encoding, the coding sent, its type
            ("/brackenwade.wasm", "gzip, deflate, br", "br", "application/wasm"),
            ("/brackenwade.wasm", "gzip", "gzip", "application/wasm"),
            ("/brackenwade.wasm", "br;q=0, gzip;q=0.5", "gzip", "application/wasm"),
            ("/brackenwade.wasm", None, None, "application/wasm"),
            ("/brackenwade.js", "br", "br", "text/javascript"),
            ("/loader.js", "gzip, br", "br", "text/javascript"),
            ("/", "br", "br", "text/html"),
            ("/index.html?seed=4", "gzip", "gzip", "text/html"),
            ("/page.css", "br", "br", "text/css"),
            ("/manifest.webmanifest", "br", "br", "application/manifest+json"),
            ("/brackenwade-rest.data", "gzip, br", None, "application/octet-stream"),
            ("/icon-192.png", "gzip, br", None, "image/png"),
        ]
        for path, accept, coding, kind in cases:
            with self.subTest(path=path, accept=accept):
                status, headers, body = self.get(path, {"Accept-Encoding": accept} if accept else {})
                self.assertEqual(status, 200)
                self.assertEqual(headers.get("Content-Encoding"), coding)
                self.assertTrue(headers["Content-Type"].startswith(kind), headers["Content-Type"])
                self.assertEqual(int(headers["Content-Length"]), len(body))
                name = path.split("?")[0].lstrip("/") or "index.html"
                whole = {"br": brotli.decompress, "gzip": gzip.decompress, None: bytes}[coding](body)
                self.assertEqual(whole, self.original(name), "the same bytes once unpacked")
                if name.endswith((".wasm", ".js", ".html", ".css", ".webmanifest")):
                    self.assertIn("Accept-Encoding", headers.get("Vary", ""), "caches keep the codings apart")
        status, headers, body = self.get("/brackenwade.wasm", {"Accept-Encoding": "br"})
        self.assertLess(len(body), len(self.original("brackenwade.wasm")) / 3)
        again = self.get("/brackenwade.wasm", {"Accept-Encoding": "br", "If-None-Match": headers["ETag"]})
        self.assertEqual((again[0], again[2]), (304, b""), "an unchanged file is not sent again")

    def test_every_malformed_path_gets_a_4xx_and_the_server_answers_on(self):
        cases = [
            b"GET /%00 HTTP/1.1",
            b"GET /index.html%00.js HTTP/1.1",
            b"GET /%ff%fe HTTP/1.1",
            b"GET /%c0%af HTTP/1.1",
            b"GET /..%2f..%2fetc%2fpasswd HTTP/1.1",
            b"GET /../../etc/passwd HTTP/1.1",
            b"GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1",
            b"GET /a%5c..%5cindex.html HTTP/1.1",
            b"GET /%0d%0aSet-Cookie:%20x=1 HTTP/1.1",
            b"GET index.html HTTP/1.1",
            b"GET /.hidden HTTP/1.1",
            b"GET /no-such-file.js HTTP/1.1",
            b"GET /" + b"a" * 70000 + b" HTTP/1.1",
            b"GET / HTTP/9.9",
            b"\x16\x03\x01\x02\x00\x01",  # a TLS hello on the plain port
        ]
        for line in cases:
            with self.subTest(line=line[:60]):
                status = self.raw(line)
                self.assertIsNotNone(status, "an answer, not a dropped connection")
                self.assertTrue(400 <= status < 500 or status == 505, "got %s" % status)
                self.assertEqual(self.get("/index.html")[0], 200, "the server answers on")
        time.sleep(0.2)
        self.assertIsNone(self.server.poll(), "the server is still running")


if __name__ == "__main__":
    unittest.main()
