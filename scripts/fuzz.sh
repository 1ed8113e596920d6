#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each one.
#   scripts/fuzz.sh            each target briefly on its seed corpus (CI)
#   FUZZ_SECONDS=300 scripts/fuzz.sh   a longer run per target
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_DIR="${FUZZ_DIR:-build-fuzz}"
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"

BUILD_DIR="$FUZZ_DIR" BUILD_TYPE=RelWithDebInfo \
CMAKE_ARGS="-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DKORVANE_BUILD_FUZZERS=ON -DKORVANE_BUILD_PLUGINS=OFF -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCHMARKS=OFF" \
    bash scripts/build.sh

status=0
for fuzzer in "$FUZZ_DIR"/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    name="$(basename "$fuzzer")"
    seeds="fuzz/corpus/${name#fuzz_}"
    work="$FUZZ_DIR/corpus/${name#fuzz_}"
    mkdir -p "$work"
    [ -d "$seeds" ] && cp -n "$seeds"/* "$work"/ 2>/dev/null || true
    echo "== $name (${FUZZ_SECONDS}s)"
    if ! HOME="$(mktemp -d)" "$fuzzer" -max_total_time="$FUZZ_SECONDS" -max_len=120000 -print_final_stats=0 "$work" > "$FUZZ_DIR/$name.log" 2>&1; then
        tail -n 40 "$FUZZ_DIR/$name.log"
        status=1
    fi
done
exit $status
