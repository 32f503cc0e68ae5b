#!/usr/bin/env bash
# Starts the real editor on a virtual X display, finds its window by the caption, and checks in a
# screenshot that it shows at its designed pixel size with its buttons' pictures, on a screen of
# twice the usual density. Then uses it as a person would: types a script, refreshes the preview
# and finds the drawing on the screen, saves through the file dialog, opens a script through it,
# sees that drawn, and saves it back.
#   end-to-end.sh EDITOR [OUTPUT-FOLDER]    screenshots are left in OUTPUT-FOLDER/*.png
set -euo pipefail

caption='Korvena印鑑グラフィックスクリプトエディタ V1.00'

if [ "${1:-}" != --on-display ]; then
    editor=$(realpath "$1")
    out=${2:-$(mktemp -d)}
    for tool in Xvfb xdotool import convert; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
            exit 77
        fi
    done
    mkdir -p "$out"
    # A display of our own: the server picks a free number and says it once it takes
    # connections, so no other server, lock file or slow start can come between.
    number="$out/display"
    rm -f "$number"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" 2>"$out/xvfb.log" &
    server=$!
    trap 'kill "$server" 2>/dev/null || true' EXIT
    for _ in $(seq 200); do
        [ -s "$number" ] && break
        kill -0 "$server" 2>/dev/null || { echo "FAIL: Xvfb ended: $(cat "$out/xvfb.log")" >&2; exit 1; }
        sleep 0.1
    done
    [ -s "$number" ] || { echo "FAIL: Xvfb gave no display" >&2; exit 1; }
    status=0
    DISPLAY=":$(head -1 "$number")" "$0" --on-display "$editor" "$out" || status=$?
    exit "$status"
fi
editor=$2
out=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The editor starts in a folder of its own and has a temporary folder of its own, to see that it
# leaves nothing behind in either.
rm -rf "$out/work" "$out/tmp" "$out/runtime" "$out/saved" "$out/open"
mkdir -p "$out/work" "$out/tmp" "$out/saved" "$out/open"
mkdir -m 700 "$out/runtime" # else Qt makes one in the temporary folder
cd "$out/work"

# A screen of 192 dots per inch: the layout must keep its pixel sizes all the same.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
TMPDIR="$out/tmp" XDG_RUNTIME_DIR="$out/runtime" QT_FONT_DPI=192 "$editor" 2>"$out/editor.log" &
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

# colours X Y W H [SHOT]: the distinct colours of a part of the window in a screenshot.
colours() {
    convert "$out/${5:-screen}.png" -crop "$3x$4+$((X + $1))+$((Y + $2))" +repage \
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

# --- Using it -------------------------------------------------------------------------------------

# click X Y: a left click at a point of the main window.
click() {
    xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
}
# shot NAME: a screenshot of the whole screen as NAME.png.
shot() {
    import -window root "$out/$1.png"
}
# pixel SHOT X Y: the colour of a pixel of the main window, as RRGGBB.
pixel() {
    convert "$out/$1.png" -format "%[hex:p{$((X + $2)),$((Y + $3))}]" info:
}
# surface SHOT: width, height, left and top of the white picture in the preview area, relative to
# the window (the preview area is the window's part right of the editor).
surface() {
    convert "$out/$1.png" -crop "478x488+$((X + 297))+$Y" +repage -fill black +opaque white -trim \
        -format '%w %h %X %Y' info: | awk '{ printf "%d %d %d %d", $1, $2, $3 + 297, $4 }'
}
# red SHOT: how many pixels of the preview area are pure red, the colour Size gives the pen.
red() {
    convert "$out/$1.png" -crop "478x488+$((X + 297))+$Y" +repage -fill black +opaque '#FF0000' \
        -fill white -opaque '#FF0000' -format '%[fx:int(mean*w*h+0.5)]' info:
}
# dialog: the id of the file dialog once it shows, focused for typing.
dialog() {
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" | head -1 || true)
        if [ -n "$id" ]; then
            xdotool windowfocus --sync "$id"
            sleep 0.3 # the dialog lists its folder and puts the focus on the file name
            echo "$id"
            return
        fi
        sleep 0.2
    done
    fail "no file dialog showed"
}
# choose PATH: answers the file dialog that shows with PATH, typed into its file name.
choose() {
    local id
    id=$(dialog)
    xdotool key ctrl+a
    xdotool type --delay 5 "$1"
    # Typing the name of a file that exists offers it in a completion list, which would stay on
    # the screen after the dialog: close it first (Escape closes only the list).
    sleep 0.5
    if [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt 2 ]; then
        xdotool key Escape
        sleep 0.2
    fi
    xdotool key Return
    closed "$id" "$1"
}
# closed ID WHAT: waits until the dialog and its file name completion are gone: only the main
# window shows.
closed() {
    for _ in $(seq 50); do
        [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" = "$window" ] && return 0
        sleep 0.2
    done
    fail "the file dialog stayed open for $2: $(xdotool search --onlyvisible --pid "$pid")"
}
# wait_for_surface SHOT W H: takes screenshots until the preview shows a white W x H picture.
wait_for_surface() {
    for _ in $(seq 50); do
        shot "$1"
        [ "$(surface "$1")" = "$2 $3 308 11" ] && return 0
        sleep 0.2
    done
    fail "the preview shows no white $2x$3 picture at 10,10 of its area: $(surface "$1") in $out/$1.png"
}
# wait_for_file PATH: waits until the file exists.
wait_for_file() {
    for _ in $(seq 50); do
        [ -e "$1" ] && return 0
        sleep 0.2
    done
    fail "no file $1"
}

# Type a script in place of the editor's one empty line and refresh the preview.
xdotool windowfocus --sync "$window"
click 150 200
xdotool key ctrl+a
for line in 'Size 200 200' 'LINEWIDTH 8' 'Line 10 10 190 190'; do
    xdotool type --delay 5 "$line"
    xdotool key Return
done
click 83 13 # 表示更新
# The picture: white, 200 x 200, at 10,10 of the preview area (inside its 1-pixel frame).
wait_for_surface typed 200 200
# The line, 8 pixels wide, red, from corner to corner: about 1,500 pixels and more.
drawn=$(red typed)
[ "$drawn" -gt 1500 ] || fail "the preview shows $drawn red pixels, not the line: $out/typed.png"
[ "$(pixel typed $((308 + 100)) $((11 + 100)))" = FF0000 ] || fail "no red on the diagonal"
[ "$(pixel typed $((308 + 100)) $((11 + 30)))" = FFFFFF ] || fail "red off the diagonal"

# Save through the dialog: the name gets ".pxg" in place of its extension, and the file holds
# exactly the editor's lines, each ended by CR LF.
click 37 13 # Save
choose "$out/saved/seal.txt"
wait_for_file "$out/saved/seal.pxg"
printf 'Size 200 200\r\nLINEWIDTH 8\r\nLine 10 10 190 190\r\n' >"$out/expected.pxg"
cmp "$out/saved/seal.pxg" "$out/expected.pxg" || fail "saved bytes: $(od -c "$out/saved/seal.pxg")"
[ ! -e "$out/saved/seal.txt" ] || fail "seal.txt was written"

# Open a CP932 script with indented lines and a Japanese comment: it shows flush left, and the
# preview draws it.
printf '  Size 120 80  \r\n; \x88\xf3\x8a\xd3\r\n\tLINEWIDTH 4\r\nLine 0 40 120 40\r\n' \
    >"$out/open/seal.pxg"
click 13 13 # Open
choose "$out/open/seal.pxg"
wait_for_surface opened 120 80
[ "$(pixel opened $((308 + 60)) $((11 + 40)))" = FF0000 ] || fail "no red line in $out/opened.png"
[ "$(pixel opened $((308 + 60)) $((11 + 10)))" = FFFFFF ] || fail "red above the line"

# Save proposes the file just opened: accept it, and it is replaced by the editor's lines.
click 37 13
id=$(dialog)
xdotool key Return
closed "$id" "the opened file"
for _ in $(seq 50); do
    [ "$(od -An -c "$out/open/seal.pxg" | head -1 | tr -d ' ')" = 'Size120' ] && break
    sleep 0.2
done
printf 'Size 120 80\r\n; \x88\xf3\x8a\xd3\r\nLINEWIDTH 4\r\nLine 0 40 120 40\r\n' >"$out/expected.pxg"
cmp "$out/open/seal.pxg" "$out/expected.pxg" || fail "saved again: $(od -c "$out/open/seal.pxg")"

kill -0 "$pid" 2>/dev/null || fail "the editor ended: $(cat "$out/editor.log")"
[ -z "$(ls -A "$out/tmp")" ] || fail "left in the temporary folder: $(ls -A "$out/tmp")"
[ -z "$(ls -A "$out/work")" ] || fail "left in the working folder: $(ls -A "$out/work")"
echo "Typed, refreshed, saved, opened and saved again; screenshots: $out/typed.png, $out/opened.png"
