#!/usr/bin/env bash
# Takes pictures of Vardelle's main window, its pages, pop-up menus and dialogs, of Dorvane's window and
# dialogs and of Pellory's sticker, over a small sample notebook with reminders and projects, at the default
# window size under a private X server (Xvfb with openbox): once with the icons the programs ship
# ("no-theme") and once with the desktop's Adwaita theme. For a reviewer to look at; run by hand, nothing
# compares them.
#   bash tools/screenshots.sh OUTPUT_FOLDER
set -euo pipefail
if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: bash tools/screenshots.sh OUTPUT_FOLDER" >&2
    exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
mkdir -p "$1"
out=$(cd "$1" && pwd)
cmake --build "$build" -j3 --target vardelle_screenshots
for theme in no-theme Adwaita; do
    mkdir -p "$out/$theme"
    SCREENSHOT_DIR="$out/$theme" ICON_THEME="$theme" \
        "$top/tests/support/with-xserver" "$build/tools/vardelle_screenshots"
done
echo "Pictures in $out"
