#!/usr/bin/env bash
# The same set-up as run.sh, then every test.
#   ./test.sh             every test, once as it is and once under the Slovenian locale (label "sl")
#   ./test.sh --sanitize  the core, engine, store, report, RTF, INI and command-line tests built with
#                         AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

ensure_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_slovenian_locale
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = "--sanitize" ]; then
  tests=(core_tests engines_tests store_tests report_tests online_tests partners_tests cli_tests cli_backup_tests)
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOBRESTI_SANITIZE=ON -DOBRESTI_BUILD_TESTS=ON -DOBRESTI_BUILD_BENCH=OFF
  cmake --build build-sanitize -j "$(nproc)" --target "${tests[@]}" obresti-cli store_peer
  export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:check_initialization_order=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
  failed=0
  for t in "${tests[@]}"; do
    echo "== $t (sanitizer) =="
    LC_ALL=C.UTF-8 LANG=C.UTF-8 "build-sanitize/tests/$t" --gtest_brief=1 || failed=1
  done
  exit "$failed"
fi

build_project ON
lay_out_program_dir

# The shared-database tests on a server start a private PostgreSQL cluster of their own; a
# machine without the server programs runs only their folder half, and is told so here.
if ! compgen -G "/usr/lib/postgresql/*/bin/initdb" >/dev/null; then
  echo "PostgreSQL ni nameščen (paket postgresql): preizkusi skupne baze na strežniku bodo preskočeni, izvede se le polovica s tabelami v mapi."
fi

# One run: each test as it is and, labelled "sl", under sl_SI.UTF-8 (a number written or read
# through the locale's separators fails there).
LC_ALL=C.UTF-8 LANG=C.UTF-8 ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
