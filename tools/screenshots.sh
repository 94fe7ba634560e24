#!/usr/bin/env bash
# Takes pictures of Vardelle's main window, its pages, pop-up menus and dialogs at the default window size
# under a private X server, once with the icons the program ships ("no-theme") and once with the desktop's
# Adwaita theme, for a reviewer to look at. Run by hand: nothing compares them.
#   bash tools/screenshots.sh [output folder]      (default: screenshots/ at the top of the checkout)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
out=${1:-$top/screenshots}
cmake --build "$build" -j4 --target vardelle_screenshots
for theme in no-theme Adwaita; do
    mkdir -p "$out/$theme"
    SCREENSHOT_DIR="$out/$theme" ICON_THEME="$theme" \
        "$top/tests/support/with-xserver" "$build/tools/vardelle_screenshots"
done
echo "Pictures in $out"
