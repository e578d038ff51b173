#!/usr/bin/env bash
# Builds the reader's fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) and runs it on
# ONE core for the given number of seconds (default 600), starting from the seed envelopes.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds=${1:-600}
out=build-fuzz
mkdir -p "$out/corpus"
cp tests/soap/fuzz/corpus/* "$out/corpus/"
if [ ! -x "$out/soap_reader_fuzz" ] || [ -n "$(find platform/soap services tests/soap/fuzz -newer "$out/soap_reader_fuzz" -name '*.[ch]*' | head -1)" ]; then
  clang++ -std=c++20 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I. $(pkg-config --cflags Qt6Core) \
    platform/soap/*.cpp services/ApisulLog.cpp services/WS_CEP.cpp tests/soap/fuzz/SoapReaderFuzz.cpp \
    $(pkg-config --libs Qt6Core) -o "$out/soap_reader_fuzz"
fi
ASAN_OPTIONS=detect_leaks=1 nice "$out/soap_reader_fuzz" -max_total_time="$seconds" \
  -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict=tests/soap/fuzz/soap.dict "$out/corpus"
