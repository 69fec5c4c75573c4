#!/usr/bin/python3
"""Loopback HTTP server for the update-check tests.

Prints "PORT <n>" once it listens on 127.0.0.1; serves until stdin closes. Paths:
  /file/NAME   the bytes of ROOT/NAME with their length
  /nolength    a short body without Content-Length
  /huge        100 MB of noise with its length
  /short       announces 10 MB, sends a few bytes and closes
  /silent      reads the request and never answers
Every request is appended to ROOT/requests.log.
"""
import http.server
import os
import sys
import threading
import time

ROOT = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(os.path.join(ROOT, "requests.log"), "a") as log:
            log.write(self.path + "\n")
        if self.path.startswith("/file/"):
            path = os.path.join(ROOT, os.path.basename(self.path[6:]))
            if not os.path.exists(path):
                self.send_error(404)
                return
            data = open(path, "rb").read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        elif self.path == "/nolength":
            self.send_response(200)
            self.end_headers()
            self.wfile.write(b"9.9\nno length\n")
        elif self.path == "/huge":
            self.send_response(200)
            self.send_header("Content-Length", str(100 * 1024 * 1024))
            self.end_headers()
            chunk = os.urandom(1024 * 1024)
            try:
                for _ in range(100):
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError):
                pass
        elif self.path == "/short":
            self.send_response(200)
            self.send_header("Content-Length", str(10 * 1024 * 1024))
            self.end_headers()
            self.wfile.write(b"9.8\nshort body\n")
        elif self.path == "/silent":
            time.sleep(120)
        else:
            self.send_error(404)


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)
    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever(poll_interval=0.2)


if __name__ == "__main__":
    main()
