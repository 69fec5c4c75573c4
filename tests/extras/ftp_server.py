#!/usr/bin/python3
"""Loopback FTP server for the upload tests, on pyftpdlib.

Prints "PORT <n>" once it listens on 127.0.0.1 and serves until stdin closes or it is
killed. Options shape the faults a real server shows: a dropped data connection, a full
disk, no MLSD, explicit TLS, a server that accepts and never answers.
"""
import argparse
import os
import socket
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", default="user")
    p.add_argument("--password", default="secret")
    p.add_argument("--drop-after", type=int, default=0,
                   help="close the first upload's data connection after this many bytes")
    p.add_argument("--quota", type=int, default=0,
                   help="refuse with 552 once an upload passes this many bytes")
    p.add_argument("--read-limit", type=int, default=0,
                   help="receive at most this many bytes a second (a slow server)")
    p.add_argument("--lose-after", type=int, default=0,
                   help="confirm uploads but keep only this many bytes of each")
    p.add_argument("--no-mlsd", action="store_true")
    p.add_argument("--tls", metavar="CERT", default="")
    p.add_argument("--tls-required", action="store_true",
                   help="refuse logins and transfers without TLS")
    p.add_argument("--silent", action="store_true",
                   help="accept connections and never say a word")
    return p.parse_args()


def serve_silent():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(8)
    print("PORT %d" % s.getsockname()[1], flush=True)
    held = []
    s.settimeout(0.2)
    while True:
        try:
            conn, _ = s.accept()
            held.append(conn)
        except socket.timeout:
            pass


class LosingFile:
    """A file that keeps only its first `keep` bytes and claims to have written them all."""

    def __init__(self, f, keep):
        self._f, self._keep, self._written = f, keep, 0

    def write(self, data):
        room = max(0, self._keep - self._written)
        self._f.write(data[:room])
        self._written += len(data)
        return len(data)

    def __getattr__(self, name):
        return getattr(self._f, name)


def make_dtp(base, args):
    state = {"dropped": False}

    class Dtp(base):
        def enable_receiving(self, type, cmd):
            if args.lose_after:
                self.file_obj = LosingFile(self.file_obj, args.lose_after)
            return super().enable_receiving(type, cmd)

        def readable(self):
            # libcurl starts the data connection's TLS handshake before it sends STOR; the
            # stock handler would close such a connection as unexpected.
            if getattr(self, "_ssl_accepting", False):
                return True
            return super().readable()

        def handle_read_event(self):
            if args.drop_after and not state["dropped"] and \
                    self.tot_bytes_received >= args.drop_after:
                state["dropped"] = True
                self.close()
                return
            if args.quota and self.tot_bytes_received > args.quota:
                self.cmd_channel.respond("552 Requested file action aborted. Disk full.")
                self.cmd_channel._on_dtp_close = lambda *a: None
                self.transfer_finished = False
                self.receive = False
                self.close()
                return
            if args.read_limit:
                # A steady slow server: each read of up to 64 KiB takes its share of a second.
                time.sleep(self.ac_in_buffer_size / args.read_limit)
            super().handle_read_event()
            # TLS records decrypted but not yet read raise no new read event; without this
            # the end of an upload could be lost when the client closes right after it.
            while self.receive and not getattr(self, "_ssl_accepting", False):
                pending = getattr(self.socket, "pending", None)
                if pending is None or pending() <= 0:
                    break
                DTPHandler.handle_read(self)

    return Dtp


def make_certificate(path):
    """A self-signed certificate for 127.0.0.1 and its key, in one PEM file."""
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.set_version(2)
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(int.from_bytes(os.urandom(8), "big"))
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(86400 * 365)
    cert.set_issuer(cert.get_subject())
    cert.add_extensions([
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
    ])
    cert.set_pubkey(key)
    cert.sign(key, "sha256")
    with open(path + ".tmp", "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
    os.replace(path + ".tmp", path)


def main():
    args = parse_args()
    if args.tls and not os.path.exists(args.tls):
        make_certificate(args.tls)
    if args.silent:
        serve_silent()
        return
    auth = DummyAuthorizer()
    auth.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = args.tls
        # TLS 1.2: with 1.3 the server's session tickets arrive on data connections the
        # client only writes to, and its close then resets the connection, which this server
        # takes for the end of the upload.
        from OpenSSL import SSL
        handler.ssl_protocol = SSL.TLSv1_2_METHOD
        handler.dtp_handler = make_dtp(TLS_DTPHandler, args)
        handler.tls_control_required = args.tls_required
        handler.tls_data_required = args.tls_required
    else:
        handler = FTPHandler
        handler.dtp_handler = make_dtp(DTPHandler, args)
    handler.authorizer = auth
    handler.passive_ports = None
    handler.banner = "quavix test server ready."
    if args.no_mlsd:
        handler.proto_cmds = {k: v for k, v in handler.proto_cmds.items()
                              if k not in ("MLSD", "MLST")}
    import logging
    logging.basicConfig(level=logging.DEBUG if os.environ.get("QUAVIX_FTP_DEBUG") else logging.ERROR)
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)
    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever(timeout=0.2)


if __name__ == "__main__":
    main()
