#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the programs needs.
# Does nothing more when all of them are there already.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev
    # run: the SVG icon engine and image-format plugins draw the shipped icons
    libqt6svg6
    libgl-dev libglx-dev libegl-dev libvulkan-dev
    libgcab-dev libglib2.0-dev zlib1g-dev libcurl4-openssl-dev
    libxcb1-dev libxcb-keysyms1-dev
    # run
    qt6-qpa-plugins qt6-image-formats-plugins fonts-dejavu-core
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool xclip openbox x11-utils
    python3 python3-aiosmtpd python3-dateutil dbus-daemon python3-dbus python3-gi
    cabextract gcab libcrypto++-dev unrtf lua5.4 libxml2-utils
    # the format target
    clang-format
    # LibreOffice Writer, headless: the judge of the RTF reader and writer
    libreoffice-writer-nogui
    # a desktop icon theme, to check the window with one as well as without
    adwaita-icon-theme
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
