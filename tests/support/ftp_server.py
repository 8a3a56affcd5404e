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
    parser.add_argument("--lifetime", type=float, default=600.0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    for name in args.deny_dir:
        path = os.path.join(args.root, name)
        os.makedirs(path, exist_ok=True)
        authorizer.override_perm(args.user, path, perm="", recursive=True)

    class Handler(FTPHandler):
        def ftp_NLST(self, path):
            if args.no_files_450:
                try:
                    empty = not os.listdir(path)
                except OSError:
                    empty = False
                if empty:
                    self.respond("450 No files found")
                    return
            return FTPHandler.ftp_NLST(self, path)

    if args.drop_upload_after > 0 or args.die_during_upload_after > 0:
        class DroppingDTP(DTPHandler):
            received = 0

            def handle_read(self):
                DTPHandler.handle_read(self)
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
    logging.basicConfig(level=logging.WARNING)
    main()
