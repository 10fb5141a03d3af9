#!/usr/bin/env python3
"""Serves the web page that tools/setup-web.sh builds, the way the page is meant to travel.

Each file goes out compressed where the build left a compressed copy beside it (NAME.br,
NAME.gz) and the browser takes that encoding, with its own type, so a first visit moves a
third of the bytes. Only files inside the folder are served, and only on this machine
unless --bind says otherwise.

Usage: tools/serve-web.py [FOLDER] [--port N] [--bind ADDRESS]
(FOLDER defaults to build-web; port 0 picks a free one; the address served is printed.)
"""

import argparse
import email.utils
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}
# Best first: what a browser says it takes decides which copy goes out.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings a request's Accept-Encoding allows (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        name = name.strip().lower()
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key.strip() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name)
    return taken


class PageHandler(http.server.BaseHTTPRequestHandler):
    server_version = "BotRushPage"
    root = "."
    quiet = False

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        if not self.quiet:
            super().log_message(format, *args)

    def do_GET(self):
        self.serve(send_body=True)

    def do_HEAD(self):
        self.serve(send_body=False)

    def local_file(self):
        """The file under the folder that the request names, or None."""
        path = urllib.parse.urlsplit(self.path).path
        path = urllib.parse.unquote(path, errors="strict")
        if "\0" in path or "\\" in path:
            return None
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in posixpath.normpath(path).split("/") if p]
        # No way out of the folder, and nothing hidden in it.
        if any(p in ("..", ".") or p.startswith(".") for p in parts):
            return None
        file = os.path.join(self.root, *parts)
        real = os.path.realpath(file)
        if os.path.commonpath([real, self.root]) != self.root or not os.path.isfile(real):
            return None
        return real

    def serve(self, send_body):
        try:
            file = self.local_file()
        except UnicodeDecodeError:
            file = None
        if file is None:
            self.send_error(404, "Not found")
            return
        kind = TYPES.get(os.path.splitext(file)[1].lower(), "application/octet-stream")
        sent, coding = file, None
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        for name, ext in ENCODINGS:
            if name in taken and os.path.isfile(file + ext):
                sent, coding = file + ext, name
                break
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "Not found")
            return
        with f:
            st = os.fstat(f.fileno())
            etag = '"%x-%x%s"' % (int(st.st_mtime_ns), st.st_size, "-" + coding if coding else "")
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(st.st_size))
            if coding:
                self.send_header("Content-Encoding", coding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
            # Asked again on each visit (a quick 304 when unchanged): a new build is seen at
            # once, and the page's service worker keeps the files for when there is no network.
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if send_body:
                try:
                    while chunk := f.read(1 << 16):
                        self.wfile.write(chunk)
                except (BrokenPipeError, ConnectionResetError):
                    pass


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Serves the Bot Rush web page, compressed.")
    parser.add_argument("folder", nargs="?", default=os.path.join(here, "..", "build-web"))
    parser.add_argument("--port", type=int, default=8000, help="0 picks a free port (default 8000)")
    parser.add_argument("--bind", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args(argv)
    root = os.path.realpath(args.folder)
    if not os.path.isfile(os.path.join(root, "index.html")):
        print(f"serve-web: no page in {args.folder} (tools/setup-web.sh builds it)", file=sys.stderr)
        return 2
    PageHandler.root = root
    PageHandler.quiet = args.quiet
    try:
        server = http.server.ThreadingHTTPServer((args.bind, args.port), PageHandler)
    except OSError as e:
        print(f"serve-web: cannot listen on {args.bind}:{args.port}: {e.strerror}", file=sys.stderr)
        return 1
    host, port = server.server_address[:2]
    shown = "localhost" if host in ("127.0.0.1", "::1") else host
    print(f"serve-web: Bot Rush at http://{shown}:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
