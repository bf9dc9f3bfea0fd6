#!/usr/bin/env bash
# Builds the SDK's tests once without NDEBUG (a Debug configuration, so the
# assertions of Boost.Beast and Asio are live; -O1 without debug information
# keeps it small and its tests quick) and runs them.
# BUILD_DIR (default build-debug) and JOBS may be set; ONLY (a regex on the test
# executables, e.g. '^sdk_http_') narrows the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build-debug}"
jobs="${JOBS:-$(nproc)}"
only="${ONLY:-^sdk_}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1
mapfile -t targets < <(ninja -C "$build_dir" -t targets all \
  | sed -n 's/^\(sdk_[A-Za-z0-9_]*_test\): .*/\1/p' | sort -u | grep -E "$only")
cmake --build "$build_dir" --parallel "$jobs" --target "${targets[@]}"
cd "$build_dir"
# Test names are the executable's folder prefix, a dot, then the case.
prefixes=$(printf '%s\n' "${targets[@]}" | sed 's/_[A-Za-z0-9]*_test$//' | sort -u | paste -sd'|')
ctest -R "^(${prefixes})\." --output-on-failure --parallel "$jobs" --timeout 600
