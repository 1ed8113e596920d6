#!/usr/bin/env bash
# Builds a release and makes the two packages in $PACKAGE_DIR (default
# <build folder>/packages):
#   korvane-<version>-linux-x86_64.tar.gz   the bundles, the standalone app,
#       korvane-tool, README, guide and licences, with install.sh and uninstall.sh
#   korvane_<version>_amd64.deb              the same for /usr (CPack)
# BUILD_DIR (default build-release) and BUILD_TYPE (default Release) choose the
# build; an existing build folder is only brought up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${BUILD_DIR:-build-release}"
export BUILD_TYPE="${BUILD_TYPE:-Release}"
PACKAGE_DIR="$(mkdir -p "${PACKAGE_DIR:-$BUILD_DIR/packages}" && cd "${PACKAGE_DIR:-$BUILD_DIR/packages}" && pwd)"

BUILD_DIR="$BUILD_DIR" bash scripts/build.sh --target korvane_package_files

version="$(sed -n 's/^project (Korvane8Tonexa VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

# The installed tree, stripped, then laid out as the tarball holds it.
cmake --install "$BUILD_DIR" --prefix "$stage/usr" --strip > /dev/null
name="korvane-$version-linux-x86_64"
tree="$stage/$name"
mkdir -p "$tree/share"
mv "$stage/usr/lib/vst3" "$tree/vst3"
mv "$stage/usr/lib/lv2" "$tree/lv2"
mv "$stage/usr/bin" "$tree/bin"
mv "$stage/usr/share/doc/korvane" "$tree/doc"
mv "$stage/usr/share/applications" "$stage/usr/share/icons" "$tree/share/"
cp README.md "$tree/"
cp packaging/install.sh packaging/uninstall.sh "$tree/"
tar -C "$stage" -czf "$PACKAGE_DIR/$name.tar.gz" "$name"
echo "$PACKAGE_DIR/$name.tar.gz"

# The Debian package, from the same install rules.
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$stage/cpack" > "$stage/cpack.log" 2>&1 \
    || { cat "$stage/cpack.log" >&2; exit 1; }
deb="$(find "$stage/cpack" -maxdepth 1 -name '*.deb' | head -n 1)"
[ -n "$deb" ] || { cat "$stage/cpack.log" >&2; echo "package.sh: CPack made no .deb" >&2; exit 1; }
mv "$deb" "$PACKAGE_DIR/"
echo "$PACKAGE_DIR/$(basename "$deb")"
