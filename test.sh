#!/usr/bin/env bash
# The same set-up as run.sh, then every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

ensure_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_project ON
lay_out_program_dir

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
