#!/bin/sh
# Installs the Korvane 8 Tonexa editor from this folder:
#   ./install.sh            for this user: ~/.vst3, ~/.lv2, ~/.local/bin, ~/.local/share
#   ./install.sh --system   for everyone (as root): /usr/local/lib/vst3, /usr/local/lib/lv2,
#                           /usr/local/bin, /usr/local/share
# Every part is first copied beside its place under a temporary name; only
# when all copies are complete are they renamed into place, so a failure
# leaves what was installed before untouched, and an older version is
# replaced whole. ./uninstall.sh (with the same option) removes it again.
set -eu

here=$(cd "$(dirname "$0")" && pwd)

usage() {
    echo "usage: $0 [--system]" >&2
    exit 2
}

system=0
case "${1:-}" in
    "") ;;
    --system) system=1 ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) usage ;;
esac
[ $# -le 1 ] || usage

if [ "$system" = 1 ]; then
    vst3=/usr/local/lib/vst3; lv2=/usr/local/lib/lv2; bin=/usr/local/bin; share=/usr/local/share
else
    vst3="$HOME/.vst3"; lv2="$HOME/.lv2"; bin="$HOME/.local/bin"; share="$HOME/.local/share"
fi
doc="$share/doc/korvane"

# source|destination pairs, one per line.
parts="vst3/Korvane8Tonexa.vst3|$vst3/Korvane8Tonexa.vst3
vst3/Korvane8TonexaControl.vst3|$vst3/Korvane8TonexaControl.vst3
lv2/Korvane8Tonexa.lv2|$lv2/Korvane8Tonexa.lv2
lv2/Korvane8TonexaControl.lv2|$lv2/Korvane8TonexaControl.lv2
bin/Korvane8Tonexa|$bin/Korvane8Tonexa
bin/korvane-tool|$bin/korvane-tool
doc|$doc
share/applications/korvane8tonexa.desktop|$share/applications/korvane8tonexa.desktop
share/icons/hicolor/256x256/apps/korvane8tonexa.png|$share/icons/hicolor/256x256/apps/korvane8tonexa.png"

# One part per line; paths may hold blanks.
IFS='
'

fail() {
    echo "install.sh: $*" >&2
    exit 1
}

# Every folder must exist (or be made) and take files before anything is copied.
for pair in $parts; do
    source="${pair%%|*}"; dest="${pair#*|}"
    [ -e "$here/$source" ] || fail "this package is incomplete: $source is missing"
    folder=$(dirname "$dest")
    mkdir -p "$folder" 2>/dev/null || fail "cannot create $folder (install for everyone with --system as root, or for yourself without it)"
    [ -w "$folder" ] || fail "cannot write into $folder (install for everyone with --system as root, or for yourself without it)"
done

staged=""
cleanup() {
    for path in $staged; do rm -rf "$path"; done
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Copy everything under temporary names beside its place.
for pair in $parts; do
    source="${pair%%|*}"; dest="${pair#*|}"
    temp="$(dirname "$dest")/.korvane-new-$$-$(basename "$dest")"
    rm -rf "$temp"
    staged="$staged
$temp"
    cp -R "$here/$source" "$temp" || fail "copying $source to $(dirname "$dest") failed; nothing was changed"
done

# The desktop entry names the program where it now is.
entry="$(dirname "$share/applications/korvane8tonexa.desktop")/.korvane-new-$$-korvane8tonexa.desktop"
sed "s|^Exec=.*|Exec=$bin/Korvane8Tonexa|" "$entry" > "$entry.tmp" && mv "$entry.tmp" "$entry"

# Swap each part in: the older version moves aside, then goes.
for pair in $parts; do
    dest="${pair#*|}"
    temp="$(dirname "$dest")/.korvane-new-$$-$(basename "$dest")"
    old="$(dirname "$dest")/.korvane-old-$$-$(basename "$dest")"
    if [ -e "$dest" ] || [ -L "$dest" ]; then
        mv "$dest" "$old"
    fi
    mv "$temp" "$dest"
    rm -rf "$old"
done
staged=""

echo "Installed Korvane 8 Tonexa:"
echo "  VST3 plug-ins   $vst3"
echo "  LV2 plug-ins    $lv2"
echo "  standalone app  $bin/Korvane8Tonexa"
echo "  korvane-tool    $bin/korvane-tool"
echo "  guide           $doc/guide.html"
case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "($bin is not on your PATH: start the app as $bin/Korvane8Tonexa)" ;;
esac
