#!/usr/bin/env bash
# Installs what is missing, builds and runs every test in the normal build (build/).
# With --sanitize first: once more, side by side, in a build checked by AddressSanitizer and UBSan
# (build-asan/). Other arguments go to the ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
if [ "${1:-}" = --sanitize ]; then
    sanitize=1
    shift
fi
bash tools/setup.sh
bash tools/build.sh

jobs=$(nproc)
status=0
if [ $sanitize = 0 ]; then
    ctest --test-dir build --output-on-failure -j "$jobs" "$@" || status=1
    exit $status
fi

bash tools/build.sh --sanitize
reports=build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
# The sanitized run's lines carry a mark, so that the two runs can be told apart in one log.
ctest --test-dir build-asan --output-on-failure -j "$jobs" "$@" 2>&1 | sed -u 's/^/[asan] /' &
asan=$!
ctest --test-dir build --output-on-failure -j "$jobs" "$@" || status=1
wait $asan || status=1
# Every report, also one from a program a test started whose output nobody read.
if [ -n "$(ls -A "$reports")" ]; then
    for f in "$reports"/*; do
        echo "==== $f"
        cat "$f"
    done
    echo "AddressSanitizer/UBSan found the faults above."
    status=1
fi
exit $status
