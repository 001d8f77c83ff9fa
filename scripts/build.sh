#!/usr/bin/env bash
# Configures and builds into build/ (installs missing packages first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# ccache speeds up rebuilds where it is installed; nothing needs it.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build build --parallel "$(nproc)"
