#!/usr/bin/env bash
# Fuzzes the RTF reader with libFuzzer (clang, AddressSanitizer) for SECONDS (default 300),
# starting from the installation's letters: tools/fuzz_rtf.sh [SECONDS]. Inputs that crash or
# hang are written to build-fuzz/findings; copy them to tests/output/rtf-fixtures to keep them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
out=build-fuzz
mkdir -p "$out/corpus" "$out/findings"
cp data/letters/*.rtf "$out/corpus/"
flags="$(pkg-config --cflags Qt6Gui) -std=c++20 -fPIC -O1 -g -fsanitize=fuzzer,address,undefined -I src"
clang++ $flags tools/fuzz/rtf_reader_fuzz.cpp src/output/rtf/RtfReader.cpp src/output/rtf/RtfDocument.cpp \
  src/output/rtf/RtfText.cpp src/core/Cp1250.cpp $(pkg-config --libs Qt6Gui) -o "$out/rtf_reader_fuzz"
ASAN_OPTIONS=detect_leaks=1 "$out/rtf_reader_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$out/findings/"
