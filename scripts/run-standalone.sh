#!/usr/bin/env bash
# Installs what is missing, builds the standalone editor and starts it
# (under a virtual X server when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/build.sh --target Korvane8Tonexa_Standalone

APP="$(find "${BUILD_DIR:-build}/src/plugin/Korvane8Tonexa_artefacts" -type f -path '*Standalone/Korvane8Tonexa' | head -n 1)"
if [ -n "${DISPLAY:-}" ]; then
    exec "$APP" "$@"
else
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$APP" "$@"
fi
