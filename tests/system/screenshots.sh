#!/bin/sh
# Pictures of the clip browser on a private X server: each page of the main window, the
# quick view of a text, a bitmap and an item of another format, the Install Plug-In Viewer
# dialog and a context-help popup, as PNG files in
# <build>/screenshots/. The program runs from a temporary program folder holding a small
# sample store (written by corvanta_sample_store).
#
#   tests/system/screenshots.sh [build folder] [--preview]
#
# The build folder defaults to build/ beside this checkout. With --preview, or when the
# program has not been built, the browser is shown by corvanta_browser_preview (the same
# widgets on a plain window over the same store) instead of the program.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build
preview=no
for arg in "$@"; do
    case $arg in
        --preview) preview=yes ;;
        *) build=$(cd "$arg" && pwd) ;;
    esac
done
bin=$build/bin
out=$build/screenshots
for tool in corvanta_sample_store corvanta_screen_grab corvanta_browser_preview; do
    if [ ! -x "$bin/$tool" ]; then
        echo "screenshots: $bin/$tool is missing; build the target $tool first" >&2
        exit 2
    fi
done
for program in Xvfb openbox xdotool xwininfo xdpyinfo; do
    command -v "$program" >/dev/null || { echo "screenshots: $program is not installed" >&2; exit 2; }
done
[ -x "$bin/corvanta" ] || preview=yes

work=$(mktemp -d "${TMPDIR:-/tmp}/corvanta-shots.XXXXXX")
pids=""
cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $pids; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Waits up to 20 seconds for a command to succeed.
wait_for() {
    tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || return 1
        sleep 0.1
    done
}

# A display number nobody uses.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids="$pids $!"
export DISPLAY=":$display"
wait_for xdpyinfo || { echo "screenshots: Xvfb did not start" >&2; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
pids="$pids $!"
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

visible_main() {
    xdotool search --onlyvisible --name '^Corvanta V1\.0$' | head -n 1 | grep .
}

program=$work/program
mkdir -p "$program"
"$bin/corvanta_sample_store" "$program" >/dev/null
if [ "$preview" = yes ]; then
    echo "screenshots: showing the browser with corvanta_browser_preview"
    "$bin/corvanta_browser_preview" >"$work/app.log" 2>&1 &
    pids="$pids $!"
else
    cp "$bin/corvanta" "$program/"
    [ -e "$bin/libcorvhook.so" ] && cp "$bin/libcorvhook.so" "$program/"
    # No tip of the day at start-up.
    printf '[General]\r\nDayTips=0\r\n' >"$program/corvanta.ini"
    "$program/corvanta" >"$work/app.log" 2>&1 &
    pids="$pids $!"
    wait_for xdotool search --name '^Corvanta V1\.0$' || {
        echo "screenshots: the program did not start" >&2; cat "$work/app.log" >&2; exit 1; }
    # Call the window up with the hotkey; without the hook library a second copy asks the
    # running one to show itself (after its "already running" box is closed).
    xdotool key ctrl+0
    if ! wait_for visible_main; then
        "$program/corvanta" >"$work/second.log" 2>&1 &
        second=$!
        wait_for xdotool search --onlyvisible --name '^Corvanta$' || true
        box=$(xdotool search --onlyvisible --name '^Corvanta$' | head -n 1)
        [ -n "$box" ] && xdotool windowactivate --sync "$box" key Return
        wait "$second" 2>/dev/null || true
    fi
fi
wait_for visible_main || { echo "screenshots: the main window did not show" >&2; exit 1; }
window=$(visible_main)
sleep 1

# The window's place on the screen (its client area).
eval "$(xwininfo -id "$window" | awk '
    /Absolute upper-left X/ {print "wx=" $NF}
    /Absolute upper-left Y/ {print "wy=" $NF}
    /Width:/ {print "ww=" $NF}
    /Height:/ {print "wh=" $NF}')"

mkdir -p "$out"
grab_window() {
    "$bin/corvanta_screen_grab" "$out/$1" "$((wx - 4))" "$((wy - 28))" "$((ww + 8))" "$((wh + 32))"
}
show_page() {
    xdotool windowactivate --sync "$window" key "$1" 2>/dev/null || xdotool key "$1"
    sleep 0.6
}
# Holds the right button at a point of the window while the screen is grabbed.
quick_view() {
    xdotool mousemove "$((wx + $1))" "$((wy + $2))"
    sleep 0.3
    xdotool mousedown 3
    sleep 0.8
    "$bin/corvanta_screen_grab" "$out/$3"
    xdotool mouseup 3
    sleep 0.3
}

# Rows and cells sit below the menu, the toolbar and the tabs: the first text row about
# 88 pixels below the top of the client area, right of the 116-pixel outline.
show_page alt+t
grab_window page-text.png
quick_view 220 120 quickview-text.png
show_page alt+b
grab_window page-bitmaps.png
quick_view 320 140 quickview-bitmap.png
show_page alt+m
grab_window page-metafiles.png
show_page alt+o
grab_window page-others.png
quick_view 220 150 quickview-others.png

# The active window (a dialog) with its frame.
grab_active() {
    active=$(xdotool getactivewindow)
    eval "$(xwininfo -id "$active" | awk '
        /Absolute upper-left X/ {print "ax=" $NF}
        /Absolute upper-left Y/ {print "ay=" $NF}
        /Width:/ {print "aw=" $NF}
        /Height:/ {print "ah=" $NF}')"
    "$bin/corvanta_screen_grab" "$out/$1" "$((ax - 4))" "$((ay - 28))" "$((aw + 8))" "$((ah + 32))"
}
if [ "$preview" = no ]; then
    show_page alt+t
    xdotool key ctrl+w
    sleep 1
    grab_active plugin-dialog.png
    xdotool key Escape
    sleep 0.5
    # Help > Context Help, then a click on the list: the help popup beside it.
    xdotool windowactivate --sync "$window" key alt+h x 2>/dev/null || xdotool key alt+h x
    sleep 0.5
    xdotool mousemove "$((wx + 220))" "$((wy + 120))" click 1
    sleep 0.8
    # The popup may stand out to the left of the window (by half its width at most).
    left=$((wx - 160))
    [ "$left" -ge 0 ] || left=0
    "$bin/corvanta_screen_grab" "$out/help-popup.png" "$left" "$((wy - 28))" \
        "$((wx + ww + 4 - left))" "$((wh + 32))"
    xdotool key Escape
fi

ls -1 "$out"/*.png
