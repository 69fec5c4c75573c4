#!/usr/bin/python3
"""A video site for the download tests, on 127.0.0.1 only.

    fixture_site.py MEDIA_DIR     prints the port on its first line, ends when stdin closes

Pages:   /watch?v=ID (Open Graph tags, HTML5 <video> with a video-only and an audio-only
         source), /get_video_info?video_id=ID, /s/ID (short link: 302 to the watch page),
         /plain?v=ID (one ordinary clip with sound), /onepic (a one-frame clip)
Media:   /media/NAME (files of MEDIA_DIR, with range requests)
Edges:   /a/b (length 4321), /len1000, /huge (announces 3 GiB), /404, /r/same, /r/other,
         /r/loop, /more/N, /fewer/N, /drop/NAME, /slow, /htmlmedia, /nolength/NAME
Bad services (as link-service bases): /svc/garbage/, /svc/manylinks/, /svc/badform/
"""
import os
import socketserver
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, HTTPServer

MEDIA = sys.argv[1] if len(sys.argv) > 1 else "."

WATCH = """<html><head>
<meta property="og:title" content="{title}">
<meta property="og:image" content="http://127.0.0.1:{port}/media/dl_thumb.png">
</head><body>
<video controls>
<source src="{vsrc}" type='video/mp4; codecs="avc1.64001F"' width="{w}" height="{h}">
<source src="/media/dl_audio.m4a" type='audio/mp4; codecs="mp4a.40.2"'>
</video></body></html>
"""

PLAIN = """<html><head>
<meta property="og:title" content="Plain clip">
</head><body>
<video controls><source src="{src}" type="video/mp4" width="320" height="240"></video>
</body></html>
"""

FORM = """<html><body><form action="result" method="post">
<input type="text" name="url"><input type="submit" value="Go"></form></body></html>
"""


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, ctype="text/html; charset=utf-8", extra=None, length=None):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass

    def redirect(self, where):
        self.send(302, b"", extra={"Location": where})

    def port(self):
        return self.server.server_address[1]

    def range_start(self):
        r = self.headers.get("Range", "")
        if r.startswith("bytes=") and r[6:].split("-")[0].isdigit():
            return int(r[6:].split("-")[0])
        return 0

    def media(self, name, announce=True, chunked_cut=None):
        path = os.path.join(MEDIA, os.path.basename(name))
        if not os.path.isfile(path):
            self.send(404, b"no such file")
            return
        data = open(path, "rb").read()
        start = self.range_start()
        ctype = "image/png" if name.endswith(".png") else "video/mp4"
        if start > 0:
            part = data[start:]
            self.send_response(206)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(part)))
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
            self.end_headers()
            self.wfile.write(part)
            return
        if not announce:
            self.send_response(200)
            self.send_header("Content-Type", ctype)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            self.close_connection = True
            return
        self.send(200, data, ctype)

    def cut(self, announce, send, start=0):
        """Announces `announce` bytes (from `start` on) and sends `send`, then closes."""
        self.send_response(206 if start else 200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(announce))
        if start:
            total = start + announce
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, total - 1, total))
        self.end_headers()
        self.wfile.write(b"x" * send)
        self.wfile.flush()
        self.close_connection = True

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        path, query = parts.path, urllib.parse.parse_qs(parts.query)
        p = self.port()
        if path == "/watch":
            vid = query.get("v", ["x"])[0]
            title = {"long": "L" * 500, "odd": 'a/b\\c "q" ../日本語 \U0001F600'}.get(vid, "Test clip " + vid)
            size = {"big": (3840, 2160)}.get(vid, (320, 240))
            vsrc = query.get("vsrc", ["/media/dl_video.mp4"])[0]
            body = WATCH.format(title=title.replace('"', "&quot;"), port=p, w=size[0], h=size[1],
                                vsrc=vsrc)
            self.send(200, body.encode())
        elif path == "/plain":
            self.send(200, PLAIN.format(src=query.get("src", ["/media/dl_clip.mp4"])[0]).encode())
        elif path == "/get_video_info":
            self.send(200, b"status=ok&video_id=" + query.get("video_id", [""])[0].encode(),
                      "text/plain")
        elif path.startswith("/s/"):
            self.redirect("http://127.0.0.1:%d/watch?v=%s" % (p, path[3:]))
        elif path.startswith("/media/"):
            self.media(path[7:])
        elif path.startswith("/nolength/"):
            self.media(path[10:], announce=False)
        elif path == "/a/b":
            self.send(200, b"y" * 4321, "application/octet-stream")
        elif path == "/len1000":
            self.send(200, b"z" * 1000, "application/octet-stream")
        elif path == "/huge":
            self.send(200, b"", "application/octet-stream", length=3 * 1024 ** 3)
            self.close_connection = True
        elif path == "/404":
            self.send(404, b"<html><body>not found</body></html>")
        elif path == "/r/same":
            self.redirect("/len1000")
        elif path == "/r/other":
            self.redirect("http://localhost:%d/a/b" % p)
        elif path == "/r/loop":
            self.redirect("/r/loop")
        elif path.startswith("/more/"):
            n = int(path[6:])
            self.cut(n, n + 5000)
        elif path.startswith("/fewer/"):
            n = int(path[7:])
            start = self.range_start()
            self.cut(n - start, (n - start) // 2, start)
        elif path.startswith("/drop/"):
            if self.range_start() > 0:
                self.media(path[6:])
            else:
                data = open(os.path.join(MEDIA, os.path.basename(path[6:])), "rb").read()
                self.cut(len(data), 0)
                # send the first half of the real file, then drop
                self.wfile.write(data[: len(data) // 2])
        elif path == "/slow":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(10 ** 8))
            self.end_headers()
            try:
                for _ in range(100000):
                    self.wfile.write(b"s" * 8192)
                    self.wfile.flush()
                    time.sleep(0.1)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        elif path == "/htmlmedia":
            self.send(200, b"<html><body>" + b"<p>this is a page</p>" * 10000 + b"</body></html>")
        elif path.startswith("/svc/"):
            self.service(path[5:], {})
        else:
            self.send(404, b"<html><body>none</body></html>")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        fields = urllib.parse.parse_qs(self.rfile.read(length).decode())
        path = urllib.parse.urlsplit(self.path).path
        if path.startswith("/svc/"):
            self.service(path[5:], fields)
        else:
            self.send(404, b"<html><body>none</body></html>")

    def service(self, rest, fields):
        kind, _, page = rest.partition("/")
        if kind == "garbage":
            self.send(200, bytes(range(256)) * 64, "application/octet-stream")
        elif kind == "manylinks":
            if page.endswith("result"):
                links = "".join('<a href="/x%d">link %d</a>\n' % (i, i) for i in range(100000))
                self.send(200, ("<html><body>%s</body></html>" % links).encode())
            else:
                self.send(200, FORM.replace("result", "/svc/manylinks/site/result").encode())
        elif kind == "badform":
            self.send(200, b"<html><body><form action=<input type=text name=url"
                           b"<<input type='submit'</form></form></body>")
        else:
            self.send(404, b"<html><body>none</body></html>")


class Server(socketserver.ThreadingMixIn, HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
    server.serve_forever()
    server.server_close()


if __name__ == "__main__":
    main()
