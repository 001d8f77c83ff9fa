#!/usr/bin/python3
"""Private news and mail servers for one test program.

Builds a temporary directory with an INN instance of its own (innd for
feeding, two standalone nnrpd readers: one open to 127.0.0.1, one that wants
AUTHINFO USER/PASS) and an aiosmtpd server that records every message it is
given.  Prints one line

    READY dir=D feed=P nntp=P nntp_auth=P smtp=P

on standard output once every server answers, then keeps them running until
its standard input closes (the test program ended, however it ended) or it
gets SIGTERM/SIGINT; then it stops each server by its pid and removes the
directory (unless --keep).

Usage: servers.py [--keep] [--base DIR]
"""

import argparse
import binascii
import grp
import os
import pwd
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import crypt

INN_BIN = "/usr/lib/news/bin"

# Accounts the authenticating reader and the SMTP server accept.
NEWS_USER, NEWS_PASS = "reader", "secret-news"
MAIL_USER, MAIL_PASS = "mailer", "secret-mail"

# Groups and how many articles each starts with.
GROUPS = [("test.alpha", 30), ("test.beta", 24), ("test.empty", 0)]
# test.binary holds one file uuencoded in three articles, "file.bin (n/3)".
BINARY_GROUP = "test.binary"
BINARY_PARTS = 3
POSTING_GROUPS = ["test.post"]

START_SECONDS = 15  # the longest any one server may take to answer


def log(msg):
    print(f"servers.py: {msg}", file=sys.stderr, flush=True)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def article(group, n):
    """The n-th seeded article of a group, in wire form without dot-stuffing."""
    short = group.split(".")[-1]
    lines = [
        f"Path: seed.vorel.test!not-for-mail",
        f"From: Poster {n} <poster{n}@{short}.example.test>",
        f"Newsgroups: {group}",
        f"Subject: {short.capitalize()} article {n}",
        f"Message-ID: <{short}.{n}@seed.vorel.test>",
        f"Date: Mon, 01 Jan 2024 {10 + n // 60:02d}:{n % 60:02d}:00 +0000",
    ]
    if n > 1:
        lines.append(f"References: <{short}.{n - 1}@seed.vorel.test>")
    lines += ["", f"Body of {short} article {n}.", ".A line that starts with a dot.",
              f"Line {n} ends here."]
    return "\r\n".join(lines) + "\r\n"


def binary_file():
    """The seeded binary: 824 bytes, byte i being (i * 37 + 11) mod 256, so
    that its last encoded line (14 bytes) starts with a dot."""
    return bytes((i * 37 + 11) & 0xFF for i in range(45 * 18 + 14))


def binary_article(n):
    """Part n of test.binary's file, in wire form without dot-stuffing."""
    data = binary_file()
    lines = [binascii.b2a_uu(data[i:i + 45], backtick=True).decode().rstrip("\n")
             for i in range(0, len(data), 45)]
    cuts = [0, 7, 14, len(lines)]
    body = [f"This is part {n} of 3 of file.bin."]
    if n == 1:
        body.append("begin 644 file.bin")
    body += lines[cuts[n - 1]:cuts[n]]
    if n == BINARY_PARTS:
        body += ["`", "end"]
    body += ["-- ", "a signature"]
    head = [
        "Path: seed.vorel.test!not-for-mail",
        "From: Binary Poster <binary@binary.example.test>",
        f"Newsgroups: {BINARY_GROUP}",
        f"Subject: file.bin ({n}/{BINARY_PARTS})",
        f"Message-ID: <binary.{n}@seed.vorel.test>",
        f"Date: Mon, 01 Jan 2024 12:{n:02d}:00 +0000",
    ]
    return "\r\n".join(head + [""] + body) + "\r\n"


class Servers:
    def __init__(self, base, keep):
        self.keep = keep
        self.procs = []  # (name, Popen)
        self.smtp = None
        # innd and nnrpd run as the news user and group only; started as
        # root they switch to them.
        pw = pwd.getpwnam("news")
        if os.getuid() not in (0, pw.pw_uid):
            raise RuntimeError("the news servers run only as root or as the news user")
        self.user, self.uid, self.gid = pw.pw_name, pw.pw_uid, pw.pw_gid
        self.group = grp.getgrgid(pw.pw_gid).gr_name
        self.dir = tempfile.mkdtemp(prefix="vorel-servers-", dir=base)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def env(self):
        e = dict(os.environ)
        e["INNCONF"] = self.path("etc", "inn.conf")
        return e

    # ---- INN configuration -------------------------------------------
    def write(self, rel, text):
        with open(self.path(rel), "w") as f:
            f.write(text)

    def configure_inn(self):
        for d in ["etc", "db", "spool", "spool/articles", "spool/overview",
                  "spool/incoming", "spool/incoming/tmp", "spool/outgoing",
                  "spool/archive", "log", "run", "http", "filter", "mail"]:
            os.makedirs(self.path(d), exist_ok=True)
        p = self.path
        settings = {
            "domain": "vorel.test", "pathhost": "news.vorel.test",
            "fromhost": "vorel.test", "server": "127.0.0.1",
            "organization": "\"Vorel tests\"",
            "runasuser": self.user, "runasgroup": self.group,
            "bindaddress": "127.0.0.1",
            "port": str(self.feed_port), "nnrpdpostport": str(self.feed_port),
            "ovmethod": "tradindexed", "hismethod": "hisv6",
            "enableoverview": "true", "useoverchan": "false",
            "nnrpdcheckart": "false", "artcutoff": "0", "wireformat": "true",
            "storeonxref": "true", "docancels": "all",
            "pgpverify": "false", "doinnwatch": "false", "status": "0", "timer": "0",
            "logipaddr": "false", "readerswhenstopped": "true",
            "checkincludedtext": "false", "maxartsize": "10000000",
            "localmaxartsize": "10000000", "addinjectiondate": "true",
            "mta": "\"/bin/true %s\"", "mailcmd": "/bin/true",
            "nnrpdloadlimit": "0", "initialtimeout": "60", "clienttimeout": "600",
            "pathnews": "/usr/lib/news", "pathbin": INN_BIN,
            "pathcontrol": INN_BIN + "/control", "pathfilter": p("filter"),
            "pathetc": p("etc"), "pathdb": p("db"), "pathrun": p("run"),
            "pathlog": p("log"), "pathhttp": p("http"), "pathspool": p("spool"),
            "patharticles": p("spool/articles"), "pathoverview": p("spool/overview"),
            "pathincoming": p("spool/incoming"), "pathtmp": p("spool/incoming/tmp"),
            "pathoutgoing": p("spool/outgoing"), "patharchive": p("spool/archive"),
        }
        self.write("etc/inn.conf", "".join(f"{k}: {v}\n" for k, v in settings.items()))
        self.write("etc/newsfeeds", "ME:*::\n")
        self.write("etc/incoming.conf",
                   'streaming: true\nmax-connections: 8\n'
                   'peer feeder {\n  hostname: "127.0.0.1"\n}\n')
        self.write("etc/storage.conf", "method tradspool {\n  newsgroups: *\n  class: 0\n}\n")
        self.write("etc/expire.ctl", "/remember/:11\n*:A:never:never:never\n")
        for name in ["moderators", "distrib.pats", "distributions", "subscriptions",
                     "control.ctl", "control.ctl.local", "localgroups"]:
            self.write(f"etc/{name}", "")
        self.write("etc/inn-secrets.conf", "")
        hashed = crypt.crypt(NEWS_PASS, crypt.mksalt(crypt.METHOD_SHA512))
        self.write("etc/passwd.nntp", f"{NEWS_USER}:{hashed}\n")
        self.write("etc/readers.conf",
                   'auth "local" {\n  hosts: "127.0.0.1"\n  default: "<local>"\n}\n'
                   'access "local" {\n  users: "<local>"\n  newsgroups: "*"\n'
                   '  access: RPA\n}\n')
        self.write("etc/readers-auth.conf",
                   'auth "users" {\n  hosts: "127.0.0.1"\n'
                   f'  auth: "ckpasswd -f {p("etc/passwd.nntp")}"\n}}\n'
                   f'access "users" {{\n  users: "{NEWS_USER}"\n  newsgroups: "*"\n'
                   '  access: RPA\n}\n')
        groups = [g for g, _ in GROUPS] + [BINARY_GROUP] + POSTING_GROUPS
        # innd will not run without its control and junk groups.
        active = [f"{g} 0000000000 0000000001 y" for g in groups]
        active += [f"{g} 0000000000 0000000001 n" for g in ["control", "control.cancel", "junk"]]
        self.write("db/active", "".join(line + "\n" for line in active))
        now = int(time.time())
        self.write("db/active.times", "".join(f"{g} {now} tests@vorel.test\n" for g in groups))
        self.write("db/newsgroups", "".join(f"{g}\tGroup {g} of the tests.\n" for g in groups))
        self.write("db/history", "")
        if os.getuid() == 0:
            for root, dirs, files in os.walk(self.dir):
                for name in dirs + files:
                    os.lchown(os.path.join(root, name), self.uid, self.gid)
            os.chown(self.dir, self.uid, self.gid)
        subprocess.run([f"{INN_BIN}/makedbz", "-i", "-o"], env=self.env(), check=True,
                       cwd=self.path("db"))

    # ---- processes ---------------------------------------------------
    def spawn(self, name, argv):
        out = open(self.path("log", f"{name}.out"), "wb")
        proc = subprocess.Popen(argv, env=self.env(), stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.STDOUT,
                                start_new_session=True)
        out.close()
        self.procs.append((name, proc))
        return proc

    def wait_greeting(self, port, proc, name, want=b"20"):
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            if proc is not None and proc.poll() is not None:
                raise RuntimeError(f"{name} exited with {proc.returncode}")
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=2) as s:
                    s.settimeout(5)
                    line = s.makefile("rb").readline()
                    if line.startswith(want):
                        return
                    raise RuntimeError(f"{name} greeted with {line!r}")
            except (ConnectionRefusedError, socket.timeout):
                time.sleep(0.02)
        raise RuntimeError(f"{name} did not answer on port {port}")

    def start_innd(self):
        for _ in range(3):
            self.feed_port = free_port()
            if os.path.exists(self.path("etc", "inn.conf")):
                self.configure_port()
            else:
                self.configure_inn()
            proc = self.spawn("innd", [f"{INN_BIN}/innd", "-f", "-c", "0", "-t", "1"])
            try:
                self.wait_greeting(self.feed_port, proc, "innd")
                return
            except RuntimeError as e:
                log(f"{e}; trying another port")
                self.stop_proc("innd", proc)
                self.procs.remove(("innd", proc))
        raise RuntimeError("innd did not start")

    def configure_port(self):
        conf = self.path("etc", "inn.conf")
        lines = open(conf).read().splitlines()
        lines = [l for l in lines if not l.startswith(("port:", "nnrpdpostport:"))]
        lines += [f"port: {self.feed_port}", f"nnrpdpostport: {self.feed_port}"]
        self.write("etc/inn.conf", "\n".join(lines) + "\n")

    def start_nnrpd(self, name, extra):
        for _ in range(3):
            port = free_port()
            proc = self.spawn(name, [f"{INN_BIN}/nnrpd", "-D", "-f", "-b", "127.0.0.1",
                                     "-p", str(port)] + extra)
            try:
                self.wait_greeting(port, proc, name)
                return port
            except RuntimeError as e:
                log(f"{e}; trying another port")
                self.stop_proc(name, proc)
                self.procs.remove((name, proc))
        raise RuntimeError(f"{name} did not start")

    def feed(self):
        """Streams the seeded articles to innd (MODE STREAM, TAKETHIS)."""
        arts = [article(g, n) for g, count in GROUPS for n in range(1, count + 1)]
        arts += [binary_article(n) for n in range(1, BINARY_PARTS + 1)]
        with socket.create_connection(("127.0.0.1", self.feed_port), timeout=10) as s:
            f = s.makefile("rwb")
            f.readline()
            f.write(b"MODE STREAM\r\n"); f.flush()
            if not f.readline().startswith(b"203"):
                raise RuntimeError("innd refused MODE STREAM")
            for text in arts:
                mid = text.split("Message-ID: ", 1)[1].split("\r\n", 1)[0]
                stuffed = "\r\n".join(("." + l) if l.startswith(".") else l
                                      for l in text.split("\r\n"))
                f.write(f"TAKETHIS {mid}\r\n{stuffed}.\r\n".encode())
            f.flush()
            for _ in arts:
                line = f.readline()
                if not line.startswith(b"239"):
                    raise RuntimeError(f"innd refused a seeded article: {line!r}")
            f.write(b"QUIT\r\n"); f.flush()

    def start_smtp(self):
        from smtp_recorder import start_recorder
        self.smtp = start_recorder(self.path("mail"), MAIL_USER, MAIL_PASS)
        self.smtp_port = self.smtp.port

    def start(self):
        self.start_innd()
        self.feed()
        self.nntp_port = self.start_nnrpd("nnrpd", [])
        self.auth_port = self.start_nnrpd("nnrpd-auth", ["-c", self.path("etc/readers-auth.conf")])
        self.start_smtp()

    def stop_proc(self, name, proc, seconds=5):
        if proc.poll() is not None:
            return
        if name == "innd":
            subprocess.run([f"{INN_BIN}/ctlinnd", "-s", "-t", "5", "shutdown", "tests done"],
                           env=self.env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        else:
            proc.terminate()
        try:
            proc.wait(seconds)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(5)

    def stop(self):
        for name, proc in reversed(self.procs):
            self.stop_proc(name, proc)
        # nnrpd forks one child per connection; they end with their
        # connection, but do not outlive the test run either way.
        for name, proc in self.procs:
            if name.startswith("nnrpd"):
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        if self.smtp is not None:
            self.smtp.stop()
        if not self.keep:
            shutil.rmtree(self.dir, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--keep", action="store_true", help="leave the directory behind")
    ap.add_argument("--base", default=None, help="where to make the directory")
    args = ap.parse_args()
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)

    try:
        servers = Servers(args.base, args.keep)
    except Exception as e:
        log(f"error: {e}")
        print("FAILED", flush=True)
        return 1
    try:
        t0 = time.monotonic()
        servers.start()
        log(f"started in {time.monotonic() - t0:.2f}s in {servers.dir}")
        print(f"READY dir={servers.dir} feed={servers.feed_port} nntp={servers.nntp_port} "
              f"nntp_auth={servers.auth_port} smtp={servers.smtp_port}", flush=True)
        # Until stdin reaches its end or a signal arrives.
        while not stop.is_set():
            r, _, _ = select.select([sys.stdin], [], [], 0.5)
            if r and not os.read(sys.stdin.fileno(), 4096):
                break
    except Exception as e:  # reported to the test program, which fails
        log(f"error: {e}")
        for name in ["innd.out", "nnrpd.out", "nnrpd-auth.out", "news.err", "errlog"]:
            f = servers.path("log", name)
            if os.path.exists(f) and os.path.getsize(f):
                log(f"{name}:\n" + open(f, errors="replace").read()[-2000:])
        servers.stop()
        print("FAILED", flush=True)
        return 1
    servers.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
