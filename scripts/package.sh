#!/bin/bash
# Builds the release exe and leaves in build/package what a user downloads:
# the portable zip, the installer and SHA256SUMS.
#
# Signed when SIGN_PKCS12 names a PKCS#12 file (certificate and key) and
# SIGN_PASSWORD unlocks it: the exe, the uninstaller and the installer, with an
# RFC 3161 timestamp when SIGN_TIMESTAMP_URL is set. Unsigned otherwise.
# PACKAGE_BUILD_DIR, PACKAGE_DIR and JOBS change the build folder, the output
# folder and the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${PACKAGE_BUILD_DIR:-$root/build/windows}
package=${PACKAGE_DIR:-$root/build/package}

bash scripts/install-deps.sh
if [ -n "${SIGN_PKCS12:-}" ]; then
    sign=ON
    echo "package: signing the exe, the uninstaller and the installer with $SIGN_PKCS12${SIGN_TIMESTAMP_URL:+, timestamped by $SIGN_TIMESTAMP_URL}"
else
    sign=OFF
    echo "package: unsigned, since SIGN_PKCS12 is not set (Windows SmartScreen warns before running an unsigned download)"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DHUYOUXING_PACKAGE_DIR="$package" -DHUYOUXING_SIGN=$sign
cmake --build "$build" --target packages -j "${JOBS:-$(nproc)}"

echo "package: in $package:"
cd "$package"
ls -l -- *.zip *.exe SHA256SUMS
cat SHA256SUMS
