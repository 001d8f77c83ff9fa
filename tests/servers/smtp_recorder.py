#!/usr/bin/python3
"""An SMTP server (aiosmtpd) that records every message it accepts.

Message N (from 1, numbered in the order their DATA ended) leaves two files
in the recording directory:

  NNNN.data      the message exactly as received after DATA, dot-stuffing
                 removed, ending with the CRLF before the final dot;
  NNNN.envelope  the envelope, one line each, CRLF-free:
                     HELO <name the client gave in HELO/EHLO>
                     AUTH <login>                (only if the client logged in)
                     MAIL FROM:<address>[ option ...]
                     RCPT TO:<address>           (one line per recipient)

The envelope file appears (by rename) only after the data file is complete,
so a test waits for it.  AUTH PLAIN/LOGIN are offered without TLS and are
optional; only the account given is accepted.

Standalone: smtp_recorder.py DIR  (prints "READY smtp=PORT", runs until stdin closes)
"""

import os
import socket
import sys
import threading
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Recorder:
    def __init__(self, directory):
        self.directory = directory
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            stem = os.path.join(self.directory, f"{self.count:04d}")
        lines = [f"HELO {session.host_name or ''}"]
        if session.authenticated and isinstance(session.auth_data, LoginPassword):
            lines.append("AUTH " + session.auth_data.login.decode("utf-8", "surrogateescape"))
        # aiosmtpd gives the null reverse path as "<>" and the others bare.
        sender = envelope.mail_from if envelope.mail_from == "<>" else f"<{envelope.mail_from}>"
        lines.append(" ".join([f"MAIL FROM:{sender}"] + envelope.mail_options))
        lines += [f"RCPT TO:<{rcpt}>" for rcpt in envelope.rcpt_tos]
        with open(stem + ".data", "wb") as f:
            f.write(envelope.original_content)
        with open(stem + ".envelope.tmp", "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("\n".join(lines) + "\n")
        os.rename(stem + ".envelope.tmp", stem + ".envelope")
        return "250 OK recorded"


class Running:
    def __init__(self, controller, port):
        self.controller, self.port = controller, port

    def stop(self):
        self.controller.stop()


def start_recorder(directory, user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode() and auth_data.password == password.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    last = None
    for _ in range(3):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        controller = Controller(Recorder(directory), hostname="127.0.0.1", port=port,
                                server_hostname="mail.vorel.test", ready_timeout=10,
                                decode_data=False, enable_SMTPUTF8=True,
                                authenticator=authenticate, auth_required=False,
                                auth_require_tls=False)
        try:
            controller.start()
            return Running(controller, port)
        except Exception as e:  # the port was taken meanwhile
            last = e
    raise RuntimeError(f"the SMTP server did not start: {last}")


if __name__ == "__main__":
    os.makedirs(sys.argv[1], exist_ok=True)
    running = start_recorder(sys.argv[1], "mailer", "secret-mail")
    print(f"READY smtp={running.port}", flush=True)
    try:
        sys.stdin.read()
    finally:
        running.stop()
