#!/usr/bin/env bash
# Installs the dependencies, builds the program and starts it; the script's
# arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --parallel "$(nproc)" --target pixshrink
exec "$build_dir/app/pixshrink" "$@"
