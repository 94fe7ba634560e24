#!/usr/bin/env bash
# Puts every tracked C++ source in the style of .clang-format.
# With --check it changes nothing: it names each file that is not in that style and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format)}
if [ "${1:-}" = --check ]; then
    bad=0
    while IFS= read -r -d '' f; do
        if ! "$format" --dry-run -Werror "$f" >/dev/null 2>&1; then
            echo "$f"
            bad=1
        fi
    done < <(git ls-files -z -- '*.cpp' '*.h')
    exit $bad
fi
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 50 "$format" -i
