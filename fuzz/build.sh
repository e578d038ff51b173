#!/usr/bin/env bash
# Builds the Oracle profile's libFuzzer target with clang (AddressSanitizer + UBSan) and, with
# "run", fuzzes it on one core from a corpus seeded with the statements of tests/sqlcases.
#
#   fuzz/build.sh                 build only
#   fuzz/build.sh run [seconds]   build, seed the corpus and fuzz (default 600 s)
#
# Needs clang and libclang-rt-dev (Debian: clang, libclang-rt-14-dev). Not part of CI.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
command -v clang++ >/dev/null || { echo "clang++ is missing (apt-get install clang)" >&2; exit 1; }

cmake -S "$root/fuzz" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" -j1 --target oracle_profile_fuzz

[ "${1:-}" = run ] || exit 0
seconds="${2:-600}"
corpus="$out/corpus"
mkdir -p "$corpus" "$out/crashes"
# Seeds: every string literal of the SQL case table and the hostile statements, one a file.
python3 - "$root" "$corpus" <<'PY'
import hashlib, pathlib, re, sys
root, corpus = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
sources = [root / "tests/sqlcases/SqlCasesTest.cpp", root / "tests/oracle/TranslationTest.cpp",
           root / "tests/oracle/FunctionsTest.cpp", root / "tests/oracle/HostileStatementsTest.cpp"]
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
for source in sources:
    for text in literal.findall(source.read_text(encoding="utf-8")):
        text = bytes(text, "utf-8").decode("unicode_escape").encode("latin-1", "ignore")
        if len(text) > 6:
            (corpus / hashlib.sha1(text).hexdigest()).write_bytes(text)
PY
echo "corpus: $(ls "$corpus" | wc -l) inputs"
FUZZ_SLOWEST="$out/slowest.txt" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ASAN_OPTIONS=detect_leaks=0 \
  "$out/oracle_profile_fuzz" "$corpus" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/crashes/" -dict="$root/fuzz/oracle.dict" 2>&1 | tee "$out/fuzz.log"
