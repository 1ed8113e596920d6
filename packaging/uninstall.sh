#!/bin/sh
# Removes what ./install.sh installed: ./uninstall.sh for this user,
# ./uninstall.sh --system for everyone (as root). Settings, working data and
# the library in ~/TonexaSettings stay.
set -eu

system=0
case "${1:-}" in
    "") ;;
    --system) system=1 ;;
    *) echo "usage: $0 [--system]" >&2; exit 2 ;;
esac

if [ "$system" = 1 ]; then
    vst3=/usr/local/lib/vst3; lv2=/usr/local/lib/lv2; bin=/usr/local/bin; share=/usr/local/share
else
    vst3="$HOME/.vst3"; lv2="$HOME/.lv2"; bin="$HOME/.local/bin"; share="$HOME/.local/share"
fi

removed=0
for path in "$vst3/Korvane8Tonexa.vst3" "$vst3/Korvane8TonexaControl.vst3" \
            "$lv2/Korvane8Tonexa.lv2" "$lv2/Korvane8TonexaControl.lv2" \
            "$bin/Korvane8Tonexa" "$bin/korvane-tool" "$share/doc/korvane" \
            "$share/applications/korvane8tonexa.desktop" \
            "$share/icons/hicolor/256x256/apps/korvane8tonexa.png"; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        rm -rf "$path" || { echo "uninstall.sh: cannot remove $path" >&2; exit 1; }
        removed=$((removed + 1))
    fi
done
echo "Removed $removed installed parts of Korvane 8 Tonexa (your settings and library in ~/TonexaSettings stay)."
