#!/usr/bin/env bash
# The Debian package of a build folder (cpack -G DEB): its dependencies come from
# dpkg-shlibdeps, it holds the installed layout under /usr, and the program unpacked from it
# answers --version and finds its hook library.
# Usage: package_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
  { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/out/corvanta_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$tmp/cpack.log"; fail "no package written"; }

[ "$(dpkg-deb -f "$deb" Package)" = corvanta ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libx11-6 libxfixes3 libxi6 libxtst6; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/corvanta ./usr/lib/corvanta/libcorvhook.so ./usr/share/applications/corvanta.desktop \
         ./usr/share/metainfo/org.corvanta.corvanta.metainfo.xml ./usr/share/man/man1/corvanta.1 \
         ./usr/share/icons/hicolor/48x48/apps/corvanta.png ./usr/share/corvanta/corvanta.hlp/topics.txt; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done

dpkg-deb -x "$deb" "$tmp/root"
[ "$(env -u DISPLAY "$tmp/root/usr/bin/corvanta" --version)" = "Corvanta $(dpkg-deb -f "$deb" Version)" ] ||
  fail "the packaged program's --version"
ldd "$tmp/root/usr/bin/corvanta" | grep -qE "libcorvhook.so => $tmp/root/usr/(bin/\.\./)?lib/corvanta/" ||
  fail "the packaged program does not find its hook library"
echo "package test passed: $(basename "$deb"), Depends: $depends"
