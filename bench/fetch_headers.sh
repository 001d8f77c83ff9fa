#!/usr/bin/env bash
# Starts a private INN (tests/servers/servers.py), streams a group of
# threaded articles into it with TAKETHIS, and runs fetch_headers on it.
#   bench/fetch_headers.sh [BUILD_DIR] [ARTICLES]
# A group database holds at most 32,000 articles, the empty one's slot
# included, so a first fetch can bring at most 31,999.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
count="${2:-31999}"
work="$(mktemp -d /tmp/vorel-fetch-XXXXXX)"
# INN runs as its own user and must reach its directory below this one.
chmod 755 "$work"
trap 'exec 3>&- 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

mkfifo "$work/in"
/usr/bin/python3 "$here/../tests/servers/servers.py" --base "$work" <"$work/in" >"$work/ready" 2>"$work/servers.log" &
exec 3>"$work/in"
for _ in $(seq 1 300); do
  grep -q '^READY\|^FAILED' "$work/ready" 2>/dev/null && break
  sleep 0.1
done
if ! grep -q '^READY' "$work/ready"; then cat "$work/servers.log" >&2; exit 1; fi
feed=$(sed -n 's/.* feed=\([0-9]*\).*/\1/p' "$work/ready")
nntp=$(sed -n 's/.* nntp=\([0-9]*\).*/\1/p' "$work/ready")

/usr/bin/python3 - "$feed" "$count" <<'PY'
import socket, sys, threading, time
port, count = int(sys.argv[1]), int(sys.argv[2])
def article(n):
    root = (n - 1) // 10 * 10 + 1
    mid = f"<bench.{n}@feed.vorel.test>"
    lines = ["Path: feed.vorel.test!not-for-mail",
             f"From: Poster {n % 97} <poster{n % 97}@bench.example.test>",
             "Newsgroups: test.post",
             f"Subject: {'Re: ' if n != root else ''}Thread {root} about the benchmark",
             f"Message-ID: {mid}",
             f"Date: Mon, 01 Jan 2024 {n // 3600 % 24:02d}:{n // 60 % 60:02d}:{n % 60:02d} +0000"]
    if n != root:
        refs = [f"<bench.{root}@feed.vorel.test>"]
        if n - 1 != root:
            refs.append(f"<bench.{n - 1}@feed.vorel.test>")
        lines.append("References: " + " ".join(refs))
    lines += ["", f"Body of article {n}."]
    return mid, "\r\n".join(lines) + "\r\n"
t0 = time.monotonic()
s = socket.create_connection(("127.0.0.1", port), timeout=60)
f = s.makefile("rwb")
f.readline()
f.write(b"MODE STREAM\r\n"); f.flush()
assert f.readline().startswith(b"203")
def writer():
    w = s.makefile("wb")
    for n in range(1, count + 1):
        mid, text = article(n)
        w.write(f"TAKETHIS {mid}\r\n{text}.\r\n".encode())
    w.flush()
threading.Thread(target=writer, daemon=True).start()
bad = 0
for _ in range(count):
    if not f.readline().startswith(b"239"):
        bad += 1
print(f"fed {count - bad} articles in {time.monotonic() - t0:.1f} s", file=sys.stderr)
s.close()
sys.exit(1 if bad else 0)
PY

# FETCH_WRAP runs the fetch under a profiler, e.g. "perf record -g -o /tmp/fetch.data".
${FETCH_WRAP:-} "$build/bench/fetch_headers" --server "127.0.0.1:$nntp" --group test.post --home "$work/home"
