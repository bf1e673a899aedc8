#!/usr/bin/env bash
# Builds the Debian package of the program: ./package.sh [OUT_DIR] (default: the current folder).
# A build of its own in build-package/ (Release, without tests), then cpack; install it with
#   sudo apt install ./orvena-rudivud_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
out="$(realpath -m "${1:-.}")"

ensure_packages "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DOBRESTI_BUILD_TESTS=OFF -DOBRESTI_BUILD_BENCH=OFF -DOBRESTI_SOURCE_DATA_FALLBACK=OFF
cmake --build build-package -j "$(nproc)"
mkdir -p "$out"
(cd build-package && cpack -G DEB -B "$out/.cpack")
mv "$out"/.cpack/orvena-rudivud_*.deb "$out/"
rm -rf "$out/.cpack"
ls "$out"/orvena-rudivud_*.deb
