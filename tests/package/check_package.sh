#!/usr/bin/env bash
# check_package.sh BUILD_DIR VERSION: builds the Debian package from BUILD_DIR (cpack), runs the
# checks a packager runs (lintian, desktop-file-validate, appstreamcli), then unpacks it into a
# temporary root and runs both programs from there with a temporary home: the databases must
# appear under $XDG_DATA_HOME/orvena-rudivud, and nothing may be written under the root.
set -uo pipefail
build="$1"
version="$2"
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
passed=0
failed=0
check() {  # check NAME COMMAND...: one check, its output shown when it fails
  local name="$1"
  shift
  if "$@" > "$tmp/out" 2>&1; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "NAPAKA: $name"
    sed 's/^/    /' "$tmp/out"
  fi
}

if ! (cd "$build" && cpack -G DEB -B "$tmp/cpack") > "$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "package: 0 passed, 1 failed"
  exit 1
fi
deb="$tmp/cpack/orvena-rudivud_${version}_amd64.deb"
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"

# What a packager runs
check "lintian brez napak" lintian --fail-on error --tag-display-limit 0 "$deb"
check "desktop-file-validate" desktop-file-validate "$share/applications/si.orvena.Rudivud.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$share/metainfo/si.orvena.Rudivud.metainfo.xml"
check "meni: ime Obresti, kategoriji Office;Finance, ikona v obeh velikostih" bash -c "
  grep -qx 'Name=Obresti' '$share/applications/si.orvena.Rudivud.desktop' &&
  grep -qx 'Categories=Office;Finance;' '$share/applications/si.orvena.Rudivud.desktop' &&
  test -s '$share/icons/hicolor/scalable/apps/orvena-rudivud.svg' &&
  test \"\$(file -b '$share/icons/hicolor/256x256/apps/orvena-rudivud.png' | grep -o '256 x 256')\" = '256 x 256'"
check "odvisnosti: knjižnice, xdg-utils, pisave" bash -c "
  d=\$(dpkg-deb -f '$deb' Depends)
  for p in libqt6widgets6 libsqlite3-0 libcurl4 xdg-utils fonts-dejavu-core fonts-liberation2; do
    echo \"\$d\" | grep -q \"\$p\" || { echo \"manjka \$p v: \$d\"; exit 1; }
  done"
check "stran priročnika obresti-cli iz --help, s šumniki" bash -c "
  zcat '$share/man/man1/obresti-cli.1.gz' | grep -q 'refresh\\\\-rates' &&
  zcat '$share/man/man1/obresti-cli.1.gz' | grep -q 'izračun obresti brez okna' &&
  ! zcat '$share/man/man1/obresti-cli.1.gz' | grep -q '??'"
# the completion offers every command of --help, and a command's options
check "dopolnjevanje ukazov v bashu" bash -c "
  source /usr/share/bash-completion/bash_completion 2>/dev/null || true
  source '$share/bash-completion/completions/obresti-cli'
  PATH='$root/usr/bin':\$PATH
  COMP_WORDS=(obresti-cli ''); COMP_CWORD=1; COMP_LINE='obresti-cli '; COMP_POINT=\${#COMP_LINE}
  _obresti_cli obresti-cli '' obresti-cli
  for c in init info calc batch plan backup restore refresh-rates; do
    printf '%s\n' \"\${COMPREPLY[@]}\" | grep -qx \"\$c\" || { echo \"ni ukaza \$c: \${COMPREPLY[*]}\"; exit 1; }
  done
  COMP_WORDS=(obresti-cli calc --cur); COMP_CWORD=2; COMP_LINE='obresti-cli calc --cur'; COMP_POINT=\${#COMP_LINE}
  _obresti_cli obresti-cli --cur calc
  test \"\${COMPREPLY[*]}\" = '--currency' || { echo \"calc --cur: \${COMPREPLY[*]}\"; exit 1; }"

# The programs from the unpacked root, with a home of their own
find "$root" -printf '%p %s %T@ %m\n' | sort > "$tmp/before"
home="$tmp/home"
mkdir -p "$home"
userenv=(env -u MrezniDir HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
         XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_DIRS="$tmp/etc-xdg" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen)
mkdir -p "$tmp/run" && chmod 700 "$tmp/run"
cli="$root/usr/bin/obresti-cli"
data="$home/.local/share/orvena-rudivud"
check "obresti-cli --help" bash -c "$(printf '%q ' "${userenv[@]}" "$cli") --help | grep -q '^Uporaba: obresti-cli'"
check "obresti-cli init: baze pod XDG_DATA_HOME" bash -c "
  cd '$tmp' && $(printf '%q ' "${userenv[@]}" "$cli") init > '$tmp/init.out' &&
  grep -qx 'Delovna baza: $data/Database/Delovna' '$tmp/init.out' &&
  grep -qx 'Skupna baza:  $data/Database/Skupna' '$tmp/init.out' &&
  grep -q '^Napolnjeno: ZOBREST' '$tmp/init.out' &&
  test -f '$data/Database/Delovna/Config.dat' && test -f '$data/Database/Skupna/ZOBREST.dat' &&
  test -f '$data/Izpisi/ObrestiRep.rav' && test -d '$data/Izpisi/Eposta' || { cat '$tmp/init.out'; exit 1; }"
check "obresti-cli prek povezave v drugi mapi ostane nameščeni program" bash -c "
  mkdir -p '$tmp/linkbin' && ln -sf '$cli' '$tmp/linkbin/obresti-cli' &&
  cd '$tmp' && $(printf '%q ' "${userenv[@]}") '$tmp/linkbin/obresti-cli' info > '$tmp/info.out' &&
  grep -q '$data/Database/Skupna' '$tmp/info.out' && test ! -e '$tmp/linkbin/Database' || { cat '$tmp/info.out'; exit 1; }"
check "obresti-cli calc iz skupne baze pod XDG_DATA_HOME" bash -c "
  cd '$tmp' && $(printf '%q ' "${userenv[@]}" "$cli") calc --kind default --from 1.1.2024 --to 31.12.2024 --amount 1.000,00 --format json > '$tmp/calc.out' &&
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert abs(d[\"owed\"][\"total\"] - 1000) > 50, d[\"owed\"]' '$tmp/calc.out' ||
  { cat '$tmp/calc.out'; exit 1; }"
check "obresti-cli calc --pdf s projektom izpisov uporabnika" bash -c "
  cd '$tmp' && $(printf '%q ' "${userenv[@]}" "$cli") calc --kind default --from 1.1.2024 --to 31.12.2024 --amount 1.000,00 --pdf '$tmp/s.pdf' > /dev/null &&
  pdftotext '$tmp/s.pdf' - | grep -q 'Skupaj'"

# The window: the first start in a new home makes its databases as init does; a later start runs
# to the event loop; both end cleanly on SIGTERM (the session ending).
window() {  # window HOME: starts the window in HOME, waits for its working database, ends it
  local h="$1"
  mkdir -p "$h"
  (cd "$tmp" && exec env -u MrezniDir HOME="$h" XDG_DATA_HOME="$h/.local/share" XDG_CONFIG_HOME="$h/.config" XDG_CONFIG_DIRS="$tmp/etc-xdg" \
     XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen "$root/usr/bin/obresti") > "$tmp/window.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 1 100); do
    [ -f "$h/.local/share/orvena-rudivud/Database/Delovna/Config.dat" ] && break
    sleep 0.1
  done
  sleep 2
  kill -0 "$pid" || { echo "okno se je končalo samo"; cat "$tmp/window.log"; return 1; }
  kill -TERM "$pid"
  local status=0
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { echo "okno se na SIGTERM ni končalo"; kill -9 "$pid"; }
  wait "$pid" || status=$?
  cat "$tmp/window.log"
  [ "$status" -eq 0 ] || { echo "izhodni status $status"; return 1; }
  test -f "$h/.local/share/orvena-rudivud/Database/Delovna/Config.dat" && test -f "$h/.local/share/orvena-rudivud/Database/Skupna/TOM.dat"
}
check "okno: prvi zagon ustvari bazi, SIGTERM ga zapre" window "$tmp/home2"
check "okno: drugi zagon, SIGTERM ga zapre" window "$tmp/home2"
check "okno ob bazah, ki jih je ustvaril init" window "$home"

find "$root" -printf '%p %s %T@ %m\n' | sort > "$tmp/after"
check "pod korenom paketa ni zapisano nič" diff "$tmp/before" "$tmp/after"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
