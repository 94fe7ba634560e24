#!/usr/bin/env bash
# Configures and builds everything into build/ (programs in build/bin).
# With --sanitize: into build-asan/, every program and test checked by AddressSanitizer and UBSan
# (the benchmarks are left out: their times would mean nothing there).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
if [ "${1:-}" = --sanitize ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDELLE_SANITIZE=ON -DVARDELLE_BENCH=OFF >/dev/null
    cmake --build build-asan -j "$jobs"
    exit 0
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
