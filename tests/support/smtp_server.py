#!/usr/bin/python3
"""A throw-away SMTP server for the tests (aiosmtpd, loopback only).

Prints "PORT <n>" once it listens and serves until its standard input closes
or --lifetime runs out. Every accepted message is written to --folder as
NNN.eml, its envelope in two headers on top (X-Envelope-From, X-Envelope-To).

  smtp_server.py --folder DIR [--user U --password P]
                 [--tls starttls|implicit --cert FILE --key FILE]
                 [--drop-data]   close the connection instead of accepting a message
                 [--lifetime SECONDS]
"""
import argparse
import os
import socket
import ssl
import sys
import threading
import time
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--tls", choices=["starttls", "implicit"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--drop-data", action="store_true")
    parser.add_argument("--lifetime", type=float, default=600.0)
    args = parser.parse_args()
    # Login without TLS is what the "none" route of the bridges does on purpose.
    warnings.simplefilter("ignore")
    # Refused hand-shakes are what some tests want; they need no traceback.
    import logging
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)

    class Handler:
        count = 0

        async def handle_DATA(self, server, session, envelope):
            if args.drop_data:
                # Gone before the answer: the client never hears "250".
                server.transport.abort()
                return None
            Handler.count += 1
            path = os.path.join(args.folder, "%03d.eml" % Handler.count)
            with open(path + ".part", "wb") as f:
                f.write(("X-Envelope-From: %s\r\nX-Envelope-To: %s\r\n"
                         % (envelope.mail_from, ",".join(envelope.rcpt_tos))).encode())
                f.write(envelope.original_content)
            os.rename(path + ".part", path)
            return "250 Message accepted"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == (args.user or "").encode()
              and auth_data.password == (args.password or "").encode())
        return AuthResult(success=ok, handled=False)

    kwargs = {}
    context = None
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
    if args.tls == "starttls":
        kwargs.update(tls_context=context, require_starttls=True)
    elif args.tls == "implicit":
        kwargs.update(ssl_context=context)
    if args.user:
        kwargs.update(authenticator=authenticator, auth_required=True,
                      auth_require_tls=bool(args.tls == "starttls"))

    port = free_port()
    controller = Controller(Handler(), hostname="127.0.0.1", port=port,
                            server_hostname="127.0.0.1", **kwargs)
    controller.start()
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
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
