#!/usr/bin/env bash
# Builds everything and runs every test: the core suite in a ThreadSanitizer
# build, each fuzz target briefly on its seeds, then the whole main build under
# Xvfb (the host tests open plug-ins that expect a display). CTest's summary
# ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build}"
TSAN_DIR="${TSAN_DIR:-${BUILD_DIR}-tsan}"

BUILD_DIR="$BUILD_DIR" bash scripts/build.sh

# Tests never touch the real home folder.
TEST_HOME="$(mktemp -d)"
trap 'rm -rf "$TEST_HOME"' EXIT

echo "== ThreadSanitizer build of the core"
BUILD_DIR="$TSAN_DIR" CMAKE_ARGS="-DKORVANE_SANITIZE_THREAD=ON -DKORVANE_BUILD_PLUGINS=OFF -DKORVANE_BUILD_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14" \
    bash scripts/build.sh --target korvane_core_tests
HOME="$TEST_HOME" TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    "$TSAN_DIR/tests/korvane_core_tests"

echo "== Fuzz targets, briefly, on their seed corpora"
FUZZ_DIR="${BUILD_DIR}-fuzz" FUZZ_SECONDS="${FUZZ_SECONDS:-10}" bash scripts/fuzz.sh

echo "== All tests"
BUILD_DIR="$BUILD_DIR" bash scripts/ctest-step.sh
