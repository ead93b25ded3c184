#!/bin/bash
# Installs what the build and the tests need on Debian (run as root). Quick when
# everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
    wine wine64 fonts-wine xvfb xdotool imagemagick fonts-wqy-microhei
    googletest libgtest-dev clang libclang-rt-14-dev clang-format
    python3 x11-utils x11-xserver-utils nsis unzip xclip tesseract-ocr tesseract-ocr-chi-sim
    osslsigncode openssl e2fsprogs hsetroot openbox picom
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages present"
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: as root, run: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${packages[@]}"
