#!/usr/bin/env bash
# Configures and builds everything into build/ (programs in build/bin).
# With --sanitize: into build-asan/, every program and test checked by AddressSanitizer and UBSan
# (the benchmarks are left out: their times would mean nothing there).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# With a compiler cache, sources built before (in any clone of the repository on this machine) are not
# compiled again: paths below the repository's root count as relative, so that clones share entries.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$PWD"
fi
if [ "${1:-}" = --sanitize ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDELLE_SANITIZE=ON -DVARDELLE_BENCH=OFF "${launcher[@]}" >/dev/null
    cmake --build build-asan -j "$jobs"
    exit 0
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j "$jobs"
