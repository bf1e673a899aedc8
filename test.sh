#!/usr/bin/env bash
# The same set-up as run.sh, then every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

ensure_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_project ON
lay_out_program_dir
ensure_slovenian_locale

export QT_QPA_PLATFORM=offscreen
# Once in the neutral locale, then as users run it: a number written or read through the
# locale's separators fails the second run.
for loc in C.UTF-8 sl_SI.UTF-8; do
  echo "== Testi v jezikovnem okolju $loc =="
  LC_ALL="$loc" LANG="$loc" ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
done
