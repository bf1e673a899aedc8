#!/usr/bin/env bash
# Pictures of every page of the window under a virtual X server, at the default size and at
# 1280 x 1000: tools/screenshots.sh [BUILD_DIR] [OUT_DIR]. Builds the picture taker page_shots
# in BUILD_DIR (default build) when it is missing; the PNG files go to OUT_DIR (default
# BUILD_DIR/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-$build/screenshots}"
if [ ! -x "$build/tests/page_shots" ]; then
  cmake --build "$build" -j2 --target page_shots
fi
mkdir -p "$out"
for size in "" 1280x1000; do
  # a screen larger than the window, so the window manager-less server never clips it
  xvfb-run -a -s "-screen 0 1400x1100x24" "$build/tests/page_shots" "$out" $size
done
