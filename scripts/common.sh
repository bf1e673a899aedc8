# Shared by run.sh and test.sh: packages, configure, build. Safe to run again.

RUN_PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libsqlite3-dev sqlite3 libqrencode-dev
              libcurl4-openssl-dev libssl-dev libzip-dev libxlsxwriter-dev libinih-dev xdg-utils fonts-dejavu-core fonts-liberation2 qt6-translations-l10n
              ca-certificates libpq-dev)
# The Debian package: its man page is made from obresti-cli --help, dpkg-shlibdeps finds its
# library dependencies.
PACKAGE_PACKAGES=(help2man dpkg-dev)
TEST_PACKAGES=(locales strace libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth poppler-utils unrtf openssl python3
               python3-openpyxl libxml2-utils libreoffice-writer-nogui zbar-tools postgresql
               "${PACKAGE_PACKAGES[@]}" lintian desktop-file-utils appstream bash-completion file)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Nameščam manjkajoče pakete: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# The people this program is for run it under a Slovenian locale; a fresh machine has only
# C.UTF-8, so the locale the second test run needs is generated here.
ensure_slovenian_locale() {
  if ! locale -a 2>/dev/null | grep -qix 'sl_SI.utf8'; then
    echo "Ustvarjam jezikovno okolje sl_SI.UTF-8"
    as_root localedef -i sl_SI -f UTF-8 sl_SI.UTF-8
  fi
}

# build_project <tests ON|OFF>
build_project() {
  local with_tests="$1"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DOBRESTI_BUILD_TESTS="$with_tests" -DOBRESTI_BUILD_BENCH="$with_tests"
  cmake --build build -j "$(nproc)"
}

# The program directory a user runs from: executables, installation data and the
# shared database beside them; the working database under it as the current directory.
lay_out_program_dir() {
  local dir="$PWD/program"
  mkdir -p "$dir/Database/Skupna" "$dir/Database/Delovna" "$dir/Izpisi/Eposta" "$dir/Help"
  for exe in obresti obresti-cli; do
    if [ -x "build/bin/$exe" ]; then ln -sfn "$PWD/build/bin/$exe" "$dir/$exe"; fi
  done
  ln -sfn "$PWD/data" "$dir/data"
  # The user manual ("Pomoč", F1): copied afresh so an installation shows this version's manual.
  cp -r "$PWD/data/Help/." "$dir/Help/"
  # init changes nothing in a complete installation and completes one that was interrupted.
  # run through the link in program/, so that the files beside the program (Izpisi/) land there
  "$dir/obresti-cli" init --work "$dir/Database/Delovna" --shared "$dir/Database/Skupna" --data "$PWD/data"
}
