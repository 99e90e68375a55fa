#!/usr/bin/env bash
# Builds the Debian package: a release build in build/package, then `cpack -G DEB` in it.
#
#   tools/package.sh          builds build/package/sniper-range_VERSION_ARCH.deb and prints its path
#   tools/package.sh --check  also checks it: the control fields, the files a desktop needs, and lintian's errors
#
# Install the package with: sudo apt install ./build/package/sniper-range_*.deb
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/setup.sh

check=0
[[ "${1:-}" == --check ]] && check=1

build=build/package
sr_ensure_packages
# Debian keeps games in /usr/games.
configure_and_build "$build" Release -DSR_TESTS=OFF -DSR_BENCH=OFF -DCMAKE_INSTALL_BINDIR=games
rm -f "$build"/sniper-range_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; echo "package: cpack failed" >&2; exit 1; }
deb=$(ls "$build"/sniper-range_*.deb)
echo "$deb"
[[ $check == 1 ]] || exit 0

fail() { echo "package: $deb: $*" >&2; exit 1; }
field() { dpkg-deb --field "$deb" "$1"; }
[[ "$(field Package)" == sniper-range ]] || fail "Package is '$(field Package)'"
[[ -n "$(field Version)" ]] || fail "no Version"
[[ "$(field Section)" == games ]] || fail "Section is '$(field Section)'"
depends=$(field Depends)
# The libraries come from the binary itself, so the window's and the sound's must be there.
for lib in libsdl2 libopenal libepoxy libbullet fonts-dejavu-core; do
  grep -q "$lib" <<<"$depends" || fail "Depends names no $lib: $depends"
done
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for file in ./usr/games/sniper-range ./usr/share/sniper-range/build.json ./usr/share/sniper-range/GamePlay_KT7.json \
    ./usr/share/applications/org.sniperrange.SniperRange.desktop \
    ./usr/share/icons/hicolor/scalable/apps/org.sniperrange.SniperRange.svg \
    ./usr/share/metainfo/org.sniperrange.SniperRange.metainfo.xml \
    ./usr/share/doc/sniper-range/copyright ./usr/share/doc/sniper-range/changelog.gz; do
  grep -qxF "$file" <<<"$contents" || fail "holds no $file"
done
# Every file is root's, as dpkg installs them.
if dpkg-deb --contents "$deb" | awk '$2 != "root/root"' | grep -q .; then fail "holds files not owned by root"; fi
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$build/lintian.log" 2>&1 || { cat "$build/lintian.log" >&2; fail "lintian found errors"; }
  echo "package: lintian: $(grep -c '^E:' "$build/lintian.log" || true) errors, $(grep -c '^W:' "$build/lintian.log" || true) warnings"
else
  fail "lintian is not installed"
fi
echo "package: $deb holds what a desktop needs"
