#!/usr/bin/env python3
"""The page server sends the compressed copies with their headers and nothing outside its folder."""

import http.client
import importlib.machinery
import os
import tempfile
import threading
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
# The server's file name has a dash, so it is loaded by its path rather than imported.
_loader = importlib.machinery.SourceFileLoader("serve_web", os.path.join(HERE, "serve-web.py"))
serve_web = types.ModuleType(_loader.name)
_loader.exec_module(serve_web)


class ServeWebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        base = cls.tmp.name
        cls.root = os.path.join(base, "page")
        os.mkdir(cls.root)
        files = {"index.html": b"<p>page</p>", "index.html.br": b"BR", "index.html.gz": b"GZ",
                 "botrush.wasm": b"\0asm", "botrush.wasm.gz": b"GZWASM", ".hidden": b"no"}
        for name, data in files.items():
            with open(os.path.join(cls.root, name), "wb") as f:
                f.write(data)
        with open(os.path.join(base, "secret.txt"), "wb") as f:
            f.write(b"secret")
        os.symlink(os.path.join(base, "secret.txt"), os.path.join(cls.root, "link.txt"))
        serve_web.PageHandler.root = os.path.realpath(cls.root)
        serve_web.PageHandler.quiet = True
        cls.server = serve_web.http.server.ThreadingHTTPServer(("127.0.0.1", 0), serve_web.PageHandler)
        cls.port = cls.server.server_address[1]
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.tmp.cleanup()

    def get(self, path, encoding=None):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.putrequest("GET", path, skip_accept_encoding=True)
        if encoding is not None:
            c.putheader("Accept-Encoding", encoding)
        c.endheaders()
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, {k.lower(): v for k, v in r.getheaders()}, body

    def test_the_best_copy_the_browser_takes(self):
        cases = [  # (path, Accept-Encoding, body, Content-Encoding)
            ("/", "gzip, deflate, br", b"BR", "br"),
            ("/index.html", "gzip", b"GZ", "gzip"),
            ("/index.html", "br;q=0, gzip", b"GZ", "gzip"),
            ("/index.html", None, b"<p>page</p>", None),
            ("/botrush.wasm?v=1", "br, gzip", b"GZWASM", "gzip"),
        ]
        for path, taken, body, coding in cases:
            with self.subTest(path=path, taken=taken):
                status, headers, got = self.get(path, taken)
                self.assertEqual(status, 200)
                self.assertEqual(got, body)
                self.assertEqual(headers.get("content-encoding"), coding)
                self.assertEqual(headers.get("vary"), "Accept-Encoding")
        self.assertEqual(self.get("/botrush.wasm")[1]["content-type"], "application/wasm")
        self.assertTrue(self.get("/")[1]["content-type"].startswith("text/html"))

    def test_nothing_outside_the_folder(self):
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/link.txt", "/.hidden",
                     "/missing.js", "/%ff", "//etc/passwd", "/index.html%00.txt"]:
            with self.subTest(path=path):
                status, _, body = self.get(path)
                self.assertEqual(status, 404)
                self.assertNotIn(b"secret", body)


if __name__ == "__main__":
    unittest.main()
