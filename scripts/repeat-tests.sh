#!/usr/bin/env bash
# Runs the test step (scripts/ctest-step.sh) N times in a row on the current
# build and prints, for every test that failed at least once, how often it
# failed. Exits 1 when any run failed. Logs of failed runs stay in
# $BUILD_DIR/repeat-logs.
#   bash scripts/repeat-tests.sh 20
#   bash scripts/repeat-tests.sh 5 -R Jalv      (extra arguments go to ctest)
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS="${1:-20}"
shift || true
case "$RUNS" in
    ''|*[!0-9]*) echo "usage: $0 [RUNS] [ctest arguments]" >&2; exit 2 ;;
esac

BUILD_DIR="${BUILD_DIR:-build}"
export BUILD_DIR
LOG_DIR="$BUILD_DIR/repeat-logs"
rm -rf "$LOG_DIR"
mkdir -p "$LOG_DIR"

declare -A failures=()
failedRuns=0
started=$(date +%s)

for run in $(seq 1 "$RUNS"); do
    runStart=$(date +%s)
    log="$LOG_DIR/run-$run.log"
    if bash scripts/ctest-step.sh "$@" > "$log" 2>&1; then
        echo "run $run/$RUNS: passed ($(( $(date +%s) - runStart )) s)"
        rm -f "$log"
        continue
    fi

    failedRuns=$((failedRuns + 1))
    # CTest lists the failed tests as "number:name", one a line.
    failedList="$BUILD_DIR/Testing/Temporary/LastTestsFailed.log"
    names=()
    if [ -f "$failedList" ]; then
        while IFS= read -r line; do
            names+=("${line#*:}")
        done < "$failedList"
    fi
    [ ${#names[@]} -gt 0 ] || names=("(the run failed before any test: see $log)")
    for name in "${names[@]}"; do
        failures["$name"]=$(( ${failures["$name"]:-0} + 1 ))
    done
    echo "run $run/$RUNS: FAILED ($(( $(date +%s) - runStart )) s): ${names[*]}"
done

echo
echo "$RUNS runs in $(( $(date +%s) - started )) s, $failedRuns with a failure"
if [ "$failedRuns" -gt 0 ]; then
    echo "failures per test (out of $RUNS runs):"
    for name in "${!failures[@]}"; do
        printf '%4d  %s\n' "${failures[$name]}" "$name"
    done | sort -rn
    echo "logs of the failed runs: $LOG_DIR"
    exit 1
fi
