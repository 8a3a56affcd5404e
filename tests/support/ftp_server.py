#!/usr/bin/python3
"""A throw-away FTP server for the tests (pyftpdlib, loopback only).

Prints "PORT <n>" once it listens, serves until its standard input closes
(so it never outlives the test that started it) or --lifetime runs out.

  ftp_server.py --root DIR --user U --password P
                [--deny-dir NAME]...   the user may not enter DIR/NAME
                [--no-files-450]       an empty directory's name list is "450 No files found"
                [--drop-upload-after N]  close the data connection after N bytes of a STOR
                [--die-during-upload-after N]  the server process ends after N bytes of a STOR
                [--send-limit BYTES]   send at most BYTES per second on data connections
                [--tls explicit|implicit --cert FILE --key FILE]
                                       FTP over TLS (AUTH TLS required, or TLS from the
                                       first byte); commands and data encrypted
                [--lifetime SECONDS]
"""
import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--deny-dir", action="append", default=[])
    parser.add_argument("--no-files-450", action="store_true")
    parser.add_argument("--drop-upload-after", type=int, default=0)
    parser.add_argument("--die-during-upload-after", type=int, default=0)
    parser.add_argument("--send-limit", type=int, default=0)
    parser.add_argument("--tls", choices=["explicit", "implicit"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--lifetime", type=float, default=600.0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    for name in args.deny_dir:
        path = os.path.join(args.root, name)
        os.makedirs(path, exist_ok=True)
        authorizer.override_perm(args.user, path, perm="", recursive=True)

    base = FTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_FTPHandler, TLS_DTPHandler
        base = TLS_FTPHandler

    class Handler(base):
        def ftp_NLST(self, path):
            if args.no_files_450:
                try:
                    empty = not os.listdir(path)
                except OSError:
                    empty = False
                if empty:
                    self.respond("450 No files found")
                    return
            return base.ftp_NLST(self, path)

    dtp_base = DTPHandler
    if args.tls:
        # Clients that start the data connection's TLS hand-shake before
        # sending the command (libcurl does) would be cut off by pyftpdlib,
        # which reads an idle data channel as a closed one.
        class EarlyHandshakeDTP(TLS_DTPHandler):
            def readable(self):
                if self._ssl_accepting:
                    return True
                return TLS_DTPHandler.readable(self)

        dtp_base = EarlyHandshakeDTP

    if args.tls:
        Handler.certfile = args.cert
        Handler.keyfile = args.key
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        Handler.dtp_handler = dtp_base
        if args.tls == "implicit":
            # TLS from the first byte: the hand-shake comes before the banner.
            explicit_handler = Handler

            class ImplicitHandler(explicit_handler):
                def handle(self):
                    self.secure_connection(self.ssl_context)

                def handle_ssl_established(self):
                    explicit_handler.handle(self)

                def ftp_AUTH(self, line):
                    self.respond("503 Already using TLS.")

            Handler = ImplicitHandler

    if args.drop_upload_after > 0 or args.die_during_upload_after > 0:
        class DroppingDTP(dtp_base):
            received = 0

            def handle_read(self):
                dtp_base.handle_read(self)
                if self.receive:
                    self.received = self.tot_bytes_received
                    if 0 < args.die_during_upload_after <= self.received:
                        if self.file_obj is not None:
                            self.file_obj.flush()
                        os._exit(0)
                    if 0 < args.drop_upload_after <= self.received:
                        self.close()

            handle_read_event = handle_read

        Handler.dtp_handler = DroppingDTP

    if args.send_limit > 0:
        # A slow line: a download lasts long enough for a test to act on it.
        class SlowDTP(ThrottledDTPHandler):
            write_limit = args.send_limit

        Handler.dtp_handler = SlowDTP

    Handler.authorizer = authorizer
    Handler.banner = "Velorin test server ready."
    Handler.timeout = 120
    Handler.masquerade_address = None
    Handler.permit_foreign_addresses = False

    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    print("PORT %d" % port, flush=True)

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(1024):
                pass
        except Exception:
            pass
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.DEBUG if os.environ.get("VELORIN_FTP_DEBUG") else logging.WARNING)
    main()
