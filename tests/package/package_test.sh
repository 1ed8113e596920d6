#!/usr/bin/env bash
# Makes both packages from an existing build folder and installs each into a
# temporary root: lv2info must find both plug-ins there, the VST3 bundles must
# have their module layout, korvane-tool --help must run from the unpacked
# tree, and install.sh must refuse a place it cannot write and replace an
# older version whole.
#
#     package_test.sh <build folder>
set -euo pipefail

build="$(cd "$1" && pwd)"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
root="$(mktemp -d)"
trap 'chmod -R u+w "$root" 2>/dev/null; rm -rf "$root"' EXIT

failures=0
check() {
    local what="$1"; shift
    if "$@" > "$root/check.log" 2>&1; then
        echo "ok:   $what"
    else
        echo "FAIL: $what"; sed 's/^/      /' "$root/check.log"
        failures=$((failures + 1))
    fi
}

BUILD_DIR="$build" PACKAGE_DIR="$root/packages" bash "$source_dir/scripts/package.sh" > "$root/package.log" 2>&1 \
    || { cat "$root/package.log"; echo "FAIL: package.sh"; exit 1; }
tarball="$(ls "$root"/packages/korvane-*-linux-x86_64.tar.gz)"
deb="$(ls "$root"/packages/korvane_*_amd64.deb)"

uris=(https://quillstone.example/plugins/Korvane8Tonexa https://quillstone.example/plugins/Korvane8TonexaControl)

# Checks that the installed tree under prefix-like folders holds working parts.
check_tree() {
    local label="$1" lv2="$2" vst3="$3" bin="$4"
    for uri in "${uris[@]}"; do
        check "$label: lv2info finds $uri" bash -c "LV2_PATH='$lv2' lv2info '$uri' | grep -q 'Korvane 8 Tonexa'"
    done
    for plugin in Korvane8Tonexa Korvane8TonexaControl; do
        local module="$vst3/$plugin.vst3/Contents/x86_64-linux/$plugin.so"
        check "$label: $plugin.vst3 has its module" test -f "$module"
        check "$label: $plugin.vst3 exports the factory" bash -c "nm -D --defined-only '$module' | grep -qw GetPluginFactory"
    done
    check "$label: korvane-tool --help runs" bash -c "'$bin/korvane-tool' --help | grep -q 'korvane-tool show FILE'"
    check "$label: the standalone is there" test -x "$bin/Korvane8Tonexa"
}

# The tarball, installed for a user whose home is in the temporary root.
mkdir -p "$root/unpacked" "$root/home"
tar -C "$root/unpacked" -xzf "$tarball"
package="$(ls -d "$root"/unpacked/korvane-*)"
for f in install.sh uninstall.sh README.md doc/guide.md doc/guide.html doc/licences/README.txt; do
    check "tarball holds $f" test -f "$package/$f"
done
check "install.sh for the user" env HOME="$root/home" "$package/install.sh"
check_tree "tarball" "$root/home/.lv2" "$root/home/.vst3" "$root/home/.local/bin"
check "the guide is where the editor looks" test -f "$root/home/.local/share/doc/korvane/guide.html"
check "the desktop entry names the installed app" \
    grep -qx "Exec=$root/home/.local/bin/Korvane8Tonexa" "$root/home/.local/share/applications/korvane8tonexa.desktop"

# Over an older version: what the old bundle held beyond the new one goes.
touch "$root/home/.lv2/Korvane8Tonexa.lv2/left-from-an-older-version.ttl"
check "install.sh over an older version" env HOME="$root/home" "$package/install.sh"
check "the older version was replaced whole" test ! -e "$root/home/.lv2/Korvane8Tonexa.lv2/left-from-an-older-version.ttl"
check "no temporary copies are left" bash -c "! find '$root/home' -name '.korvane-*' | grep -q ."

# A place it cannot write (a file where a folder must go): a clear message, nothing copied.
mkdir -p "$root/blocked/.local"
touch "$root/blocked/.vst3"
check "install.sh refuses a place it cannot use" bash -c \
    "! HOME='$root/blocked' '$package/install.sh' 2> '$root/blocked.err' && grep -q 'cannot create' '$root/blocked.err'"
check "nothing was copied there" bash -c "[ ! -e '$root/blocked/.lv2' ] && [ ! -e '$root/blocked/.local/bin' ]"

check "uninstall.sh removes it" env HOME="$root/home" "$package/uninstall.sh"
check "nothing of it is left" bash -c \
    "[ ! -e '$root/home/.lv2/Korvane8Tonexa.lv2' ] && [ ! -e '$root/home/.vst3/Korvane8Tonexa.vst3' ] && [ ! -e '$root/home/.local/bin/korvane-tool' ] && [ ! -e '$root/home/.local/share/doc/korvane' ]"

# The Debian package, unpacked into a root of its own.
dpkg-deb -x "$deb" "$root/debroot"
check_tree "deb" "$root/debroot/usr/lib/lv2" "$root/debroot/usr/lib/vst3" "$root/debroot/usr/bin"
check "deb: desktop entry and icon" bash -c \
    "grep -qx 'Exec=Korvane8Tonexa' '$root/debroot/usr/share/applications/korvane8tonexa.desktop' && test -s '$root/debroot/usr/share/icons/hicolor/256x256/apps/korvane8tonexa.png'"
check "deb: the guide is where the editor looks" test -f "$root/debroot/usr/share/doc/korvane/guide.html"
check "deb: declares its libraries" bash -c "dpkg-deb -f '$deb' Depends | grep -q libasound2 && dpkg-deb -f '$deb' Depends | grep -q libx11-6"

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
echo "all package checks passed"
