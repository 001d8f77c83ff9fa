#!/usr/bin/env bash
# Builds everything and runs every test: the fuzz targets for a bounded time
# (FUZZ_SECONDS each, default 60), then the test programs, then the test
# programs again built with AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh).  Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
bash scripts/fuzz.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
bash scripts/sanitize.sh
