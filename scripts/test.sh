#!/bin/bash
# Builds every configuration and runs all their tests with one ctest, whose
# summary ends the output:
#   native           the pure parts and their tests, with g++
#   native-sanitize  the same under AddressSanitizer and UBSan
#   fuzz             the libFuzzer targets, with clang++
#   windows          the program, its Windows tests and the end-to-end scenarios under Wine
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
jobs=$(nproc)

configure_and_build() {
    local dir=$1
    shift
    echo "==== build/$dir"
    cmake -S . -B "build/$dir" -G Ninja "$@"
    cmake --build "build/$dir" -j "$jobs"
}

configure_and_build native
configure_and_build native-sanitize -DHUYOUXING_SANITIZE=ON
configure_and_build fuzz -DCMAKE_CXX_COMPILER=clang++ -DHUYOUXING_FUZZ=ON
configure_and_build windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DHUYOUXING_SIGN=OFF

cat > build/CTestTestfile.cmake <<'CTEST'
# Written by scripts/test.sh: one ctest over every build.
subdirs("native" "native-sanitize" "fuzz" "windows")
CTEST

echo "==== ctest"
ctest --test-dir build --output-on-failure -j "$jobs"
