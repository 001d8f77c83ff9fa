#!/usr/bin/env bash
# Fuzzes the readers of outside text and of stored files with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer.  Builds the fuzz targets alone in build-fuzz
# with clang, replays each seed corpus in fuzz/corpus/<target>, then runs
# each target for FUZZ_SECONDS seconds (default 60; FUZZ_BUILD_DIR names another build directory).  Exits non-zero on a
# crash, a hang or a sanitizer report; the input that caused it is left in
# build-fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
# Every fuzz/<name>_fuzz.cpp is a target.
mapfile -t targets < <(cd fuzz && ls -1 *_fuzz.cpp | sed "s/\.cpp$//")
build=${FUZZ_BUILD_DIR:-build-fuzz}

# clang and its fuzzer runtime come with the rest of what the build needs.
bash scripts/deps.sh

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOREL_FUZZ=ON -DVOREL_BUILD_TESTS=OFF -DVOREL_BUILD_BENCH=OFF
ninja -C "$build" "${targets[@]}"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
limits=(-timeout=10 -rss_limit_mb=2048)
mkdir -p "$build/artifacts"

# One target: replay its seeds, then fuzz.  The targets run side by side,
# one per core, each into its own log, shown whole when it fails.
fuzz_one() {
  local t=$1 exe="$build/fuzz/$1" seeds="fuzz/corpus/$1" work="$build/corpus/$1"
  local log="$build/logs/$t.log"
  {
    echo "== $t: replaying $seeds"
    mapfile -t inputs < <(find "$seeds" -type f | sort)
    if [ ${#inputs[@]} -eq 0 ]; then
      echo "no seed inputs in $seeds"
      exit 1
    fi
    "$exe" "${limits[@]}" "${inputs[@]}" || exit 1
    echo "== $t: fuzzing for $seconds seconds"
    # New inputs go to a scratch corpus so that the seed corpus stays ours.
    mkdir -p "$work"
    "$exe" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" "$work" "$seeds" || exit 1
  } >"$log" 2>&1 || { echo "== $t FAILED"; cat "$log"; return 1; }
  echo "== $t passed"
}
export -f fuzz_one
export build seconds
export LIMITS="${limits[*]}"
mkdir -p "$build/logs"
printf '%s\n' "${targets[@]}" |
  xargs -P "$(nproc)" -I{} bash -c 'limits=($LIMITS); fuzz_one "$1"' _ {}
echo "== all fuzz targets passed"
