#!/usr/bin/env bash
# cmake --install of a build folder into a DESTDIR: the installed layout, the desktop files
# pass their validators, and the installed program, started from there on a private Xvfb,
# loads its hook library from lib/corvanta/ and keeps its data in XDG_DATA_HOME.
# Usage: install_test.sh <build folder>
set -euo pipefail
build=$1
tmp=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >"$tmp/install.log" ||
  { cat "$tmp/install.log"; fail "cmake --install"; }
root=$tmp/root/usr

for f in bin/corvanta lib/corvanta/libcorvhook.so share/corvanta/corvanta.hlp/topics.txt \
         share/corvanta/corvanta.hlp/contents.html share/applications/corvanta.desktop \
         share/metainfo/org.corvanta.corvanta.metainfo.xml \
         share/icons/hicolor/scalable/apps/corvanta.svg share/man/man1/corvanta.1; do
  [ -f "$root/$f" ] || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$root/share/icons/hicolor/${size}x${size}/apps/corvanta.png
  [ -f "$png" ] || fail "missing icon ${size}x${size}"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png: $(file -b "$png")"
done
[ -x "$root/bin/corvanta" ] || fail "bin/corvanta is not executable"
[ ! -e "$root/bin/libcorvhook.so" ] || fail "the hook library was installed beside the program"
desktop-file-validate "$root/share/applications/corvanta.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/share/metainfo/org.corvanta.corvanta.metainfo.xml" \
  >"$tmp/appstream.log" || { cat "$tmp/appstream.log"; fail "metainfo"; }

# The installed program finds its hook library from its own location.
readelf -d "$root/bin/corvanta" | grep -q 'R.*PATH.*\[\$ORIGIN/../lib/corvanta\]' ||
  fail "no RUNPATH \$ORIGIN/../lib/corvanta: $(readelf -d "$root/bin/corvanta" | grep PATH)"
ldd "$root/bin/corvanta" | grep -qE "libcorvhook.so => $root/(bin/\.\./)?lib/corvanta/libcorvhook.so" ||
  fail "the hook library does not resolve into lib/corvanta: $(ldd "$root/bin/corvanta" | grep corvhook)"

# --version and --help answer without a display and create no data folder.
mkdir -p "$tmp/home"
run_env=(env -u DISPLAY HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config")
version=$("${run_env[@]}" "$root/bin/corvanta" --version) || fail "--version"
[ "$version" = "Corvanta 1.0.0" ] || fail "--version printed: $version"
help=$("${run_env[@]}" "$root/bin/corvanta" --help) || fail "--help"
grep -qF "$tmp/data/corvanta" <<<"$help" || fail "--help names no per-user folder: $help"
[ ! -e "$tmp/data" ] || fail "--version or --help created the data folder"

# The installed program on a private X server keeps its data per user.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r -t 20 display <&3 || fail "Xvfb did not start"
mkdir -p -m 700 "$tmp/data" "$tmp/data/corvanta"
printf '[General]\nDayTips=0\n' >"$tmp/data/corvanta/corvanta.ini"
env DISPLAY=:"$display" QT_QPA_PLATFORM=xcb HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" \
  XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp" "$root/bin/corvanta" >"$tmp/program.log" 2>&1 &
program_pid=$!
running=""
for _ in $(seq 1 200); do
  # The running program owns the clipboard with its start-up text.
  if [ "$(DISPLAY=:$display timeout 2 xclip -selection clipboard -o 2>/dev/null)" = " " ]; then
    running=yes
    break
  fi
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$running" ] || { cat "$tmp/program.log"; fail "the installed program did not start"; }
grep -q "$root/lib/corvanta/libcorvhook.so" "/proc/$program_pid/maps" ||
  fail "the hook library was not loaded from lib/corvanta"
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || { cat "$tmp/program.log"; fail "the program ended with status $status"; }
[ -f "$tmp/data/corvanta/clipdata/corvanta.dta" ] || fail "no store in XDG_DATA_HOME"
[ "$(ls "$root/bin")" = "corvanta" ] || fail "the program wrote into its install folder: $(ls "$root/bin")"
echo "install test passed"
