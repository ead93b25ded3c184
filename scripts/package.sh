#!/bin/bash
# Builds the release exe and leaves in build/package what a user downloads:
# the portable zip, the installer and SHA256SUMS.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DHUYOUXING_PACKAGE_DIR="$root/build/package"
cmake --build build/windows --target packages -j "$(nproc)"

echo "package: in build/package:"
cd build/package
ls -l -- *.zip *.exe SHA256SUMS
cat SHA256SUMS
