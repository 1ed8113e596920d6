#!/usr/bin/env bash
# Builds both plug-ins and copies their bundles where Linux hosts look:
# ~/.vst3 and ~/.lv2.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build}"
bash scripts/build.sh --target Korvane8Tonexa_VST3 Korvane8Tonexa_LV2 Korvane8TonexaControl_VST3 Korvane8TonexaControl_LV2

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
for plugin in Korvane8Tonexa Korvane8TonexaControl; do
    artefacts="$BUILD_DIR/src/plugin/${plugin}_artefacts"
    for bundle in "$(find "$artefacts" -maxdepth 3 -type d -name "$plugin.vst3" | head -n 1)" \
                  "$(find "$artefacts" -maxdepth 3 -type d -name "$plugin.lv2" | head -n 1)"; do
        [ -n "$bundle" ] || { echo "missing bundle for $plugin" >&2; exit 1; }
        case "$bundle" in
            *.vst3) target="$HOME/.vst3/$(basename "$bundle")" ;;
            *.lv2)  target="$HOME/.lv2/$(basename "$bundle")" ;;
        esac
        rm -rf "$target"
        cp -R "$bundle" "$target"
        echo "installed $target"
    done
done
