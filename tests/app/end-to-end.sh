#!/usr/bin/env bash
# Starts the real editor on a virtual X display, finds its window by the caption, and checks in a
# screenshot that it shows at its designed pixel size with its buttons' pictures, on a screen of
# twice the usual density.
#   end-to-end.sh EDITOR [OUTPUT-FOLDER]    the screenshot is left in OUTPUT-FOLDER/screen.png
set -euo pipefail

caption='Korvena印鑑グラフィックスクリプトエディタ V1.00'

if [ "${1:-}" != --on-display ]; then
    editor=$(realpath "$1")
    out=${2:-$(mktemp -d)}
    for tool in xvfb-run xdotool import convert; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
            exit 77
        fi
    done
    mkdir -p "$out"
    exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" --on-display "$editor" "$out"
fi
editor=$2
out=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A screen of 192 dots per inch: the layout must keep its pixel sizes all the same.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
QT_FONT_DPI=192 "$editor" 2>"$out/editor.log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the editor ended at start-up: $(cat "$out/editor.log")"
    sleep 0.2
done
[ -n "$window" ] || fail "no window with the caption $caption"
[ "$(xdotool getwindowname "$window")" = "$caption" ] || fail "caption: $(xdotool getwindowname "$window")"

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "${WIDTH}x${HEIGHT}" = 775x513 ] || fail "window is ${WIDTH}x${HEIGHT}, not 775x513"

# colours X Y W H: the distinct colours of a part of the window in the screenshot.
colours() {
    convert "$out/screen.png" -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage \
        -format '%c' histogram:info:- | grep -o '#[0-9A-F]\{6\}' | sort -u
}

# Painting follows mapping; wait until the Save button's picture is on the screen.
for _ in $(seq 50); do
    import -window root "$out/screen.png"
    colours 25 1 25 25 | grep -q '#0000FF' && break
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null || fail "the editor ended: $(cat "$out/editor.log")"

open=$(colours 1 1 25 25)     # yellow rays around a sheet with black lines
save=$(colours 25 1 25 25)    # red arrow, blue label
memo=$(colours 20 60 200 200) # the empty editor
preview=$(colours 320 20 400 400)
for want in '#FFFF00' '#000000'; do
    grep -q "$want" <<<"$open" || fail "Open button lacks $want: $open"
done
for want in '#FF0000' '#0000FF'; do
    grep -q "$want" <<<"$save" || fail "Save button lacks $want: $save"
done
[ "$memo" = '#FFFFFF' ] || fail "editor is not plain white: $memo"
[ "$(wc -l <<<"$preview")" -eq 1 ] || fail "preview area is not empty: $preview"
[ "$preview" != '#000000' ] || fail "preview area is black: nothing painted"
[ "$preview" != "$memo" ] || fail "preview area looks like the editor"

echo "The editor's window shows at 775x513; screenshot: $out/screen.png"
