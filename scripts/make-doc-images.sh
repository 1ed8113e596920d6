#!/usr/bin/env bash
# Makes the pictures of the README and the guide (docs/images) anew from the
# editor snapshots. The snapshot test fails while they are out of date; after
# a change to what the editor shows, run this and look at the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build}"
BUILD_DIR="$BUILD_DIR" bash scripts/build.sh --target korvane-editor-snapshots
"$BUILD_DIR/tools/korvane-editor-snapshots" "$BUILD_DIR/snapshots" --docs docs/images --update > /dev/null
ls docs/images
