#!/usr/bin/env bash
# Installs the dependencies, configures, builds and runs the whole test suite.
# Exits non-zero on any failure. BUILD_DIR and LUMORA_SANITIZE may be set.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMORA_SANITIZE="${LUMORA_SANITIZE:-OFF}"
cmake --build "$build_dir" --parallel "$(nproc)"
# A sanitized test takes several times the CPU and memory of a plain one: half
# as many at once keep the window and end-to-end tests within their bounds.
jobs="$(nproc)"
if [[ "${LUMORA_SANITIZE:-OFF}" == "ON" ]]; then
  jobs=$(( (jobs + 1) / 2 ))
fi
(cd "$build_dir" && QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
  ctest --output-on-failure --parallel "$jobs" --timeout 600)
# The SDK's HTTP tests once more, built without NDEBUG (Beast's assertions live).
BUILD_DIR="${DEBUG_BUILD_DIR:-build-debug}" ONLY='^sdk_http_' scripts/test-sdk-debug.sh
