#!/usr/bin/env bash
# Configures and builds the plug-ins, the renderer and the tests into build/ (Release).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" -j"$(nproc)"
