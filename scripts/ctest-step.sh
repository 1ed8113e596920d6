#!/usr/bin/env bash
# The test step of scripts/test.sh on an existing build: every CTest test,
# two at a time, with a temporary HOME. The GUI test binaries start an X
# server of their own per process; the outer virtual display serves the rest
# (the widget gallery). Extra arguments go to ctest (-R Jalv, say).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/CTestTestfile.cmake" ]; then
    echo "no tests in $BUILD_DIR: build first (bash scripts/build.sh)" >&2
    exit 2
fi

# Tests never touch the real home folder.
TEST_HOME="$(mktemp -d)"
trap 'rm -rf "$TEST_HOME"' EXIT

cd "$BUILD_DIR"
HOME="$TEST_HOME" xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j 2 "$@"
