#!/usr/bin/env bash
# Runs bench/fetch_bodies_bench against the test servers (tests/servers/servers.py),
# which it starts and stops.  BUILD names the build directory (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
exe="$build/bench/fetch_bodies_bench"
[ -x "$exe" ] || { echo "build $exe first" >&2; exit 1; }

# The system interpreter: the servers need its Debian packages (aiosmtpd).
coproc SERVERS { exec /usr/bin/python3 tests/servers/servers.py; }
trap 'exec {SERVERS[1]}>&-; wait "$SERVERS_PID" 2>/dev/null || true' EXIT
read -r -u "${SERVERS[0]}" ready
case "$ready" in
  READY*) ;;
  *) echo "the test servers did not start: $ready" >&2; exit 1 ;;
esac
port=$(sed -n 's/.* nntp=\([0-9]*\).*/\1/p' <<<"$ready")
VOREL_BENCH_NNTP_PORT=$port "$exe" "$@"
