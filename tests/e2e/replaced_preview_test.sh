#!/usr/bin/env bash
# A pack replaced by an install shows its new preview: the Icons pack "Faces"
# has a red picture of 64 x 48; an archive of a new "Faces", whose picture is
# blue and 96 x 32, is dropped on the Icons list and Yes replaces the pack.
# The pane then says and draws the new picture, at once and after another
# pack has been chosen and Faces again.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/preview_pane.sh"
start_display

pictures() { python3 "$e2e_here/preview_pictures.py" "$@"; }
inst="$work/inst"
make_standard_installation "$inst"
mkdir -p "$inst/stixe/icons/Faces" "$work/new/Faces"
printf 'Faces\r\nRed faces\r\n' >"$inst/stixe/icons/Faces/desc.txt"
pictures solid "$inst/stixe/icons/Faces/preview.png" 64 48 red
printf 'Faces\r\nBlue faces\r\n' >"$work/new/Faces/desc.txt"
pictures solid "$work/new/Faces/preview.png" 96 32 blue
(cd "$work/new" && zip -qr "$work/Faces.zip" Faces)

entry_of() { window_probe combo "The Swaplin" 2007 | sed -n "s/^item \([0-9]*\) $1\$/\1/p" | head -1; }
# The colour the pane draws its picture in, as find_picture.py names the
# centre of the picture's top left quarter.
pane_colour() {
    local px py pw ph
    read -r px py < <(window_probe control "The Swaplin" 2100 | sed -n 's/^screen //p')
    read -r pw ph < <(window_probe control "The Swaplin" 2100 | sed -n 's/^size //p')
    xdotool mousemove 0 0
    sleep 0.5
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "${pw:-1}x${ph:-1}+${px:-0}+${py:-0}" +repage ppm:- |
        python3 "$e2e_here/find_picture.py" | sed -n 's/^quadrants \([^ ]*\) .*/\1/p'
}
is() { [ "$1" = "$2" ] || { echo "  got $1, expected $2" >&2; return 1; }; }

run_swaplin "$inst" >"$work/run.out" 2>"$work/run.err" &
pid=$!
check "the window shows" wait_for_window "The Swaplin" 30
check "its lists are read" bash -c "timeout 60 wine '$WINDOW_PROBE' answers 'The Swaplin' 60 2>/dev/null | tr -d '\r' | grep -qx 'ready 1'"
main=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)

window_probe select "The Swaplin" 2007 "$(entry_of Faces)"
check "the old Faces shows its picture" pane_says 'Icons\\nFaces\\nPicture 64x48'
check "drawn in red" is "$(pane_colour)" red

# The drop, through XDND, on the Icons list; the replace question answered Yes.
read -r _ left top < <(window_probe control "The Swaplin" 2007 | grep '^screen')
check "Wine takes the drop on the Icons list" drop_file $((left + 20)) $((top + 6)) "$work/Faces.zip"
# The question has the window's own title: it is the other window of that name.
box=""
deadline=$((SECONDS + 20))
while [ -z "$box" ] && ((SECONDS < deadline)); do
    box=$(xdotool search --onlyvisible --name '^The Swaplin$' | grep -vx "$main" | head -1 || true)
    sleep 0.3
done
check "the install asks before replacing Faces" test -n "$box"
if [ -n "$box" ]; then
    xdotool windowfocus "$box" 2>/dev/null || true
    sleep 0.3
    xdotool key --window "$box" y
fi
deadline=$((SECONDS + 20))
until grep -q 'Blue faces' "$inst/stixe/icons/Faces/desc.txt" 2>/dev/null || ((SECONDS > deadline)); do sleep 0.3; done
check "the new Faces is installed in place of the old" grep -q 'Blue faces' "$inst/stixe/icons/Faces/desc.txt"
check "the pane says the new picture at once" pane_says 'Icons\\nFaces\\nPicture 96x32'
check "and draws it in blue" is "$(pane_colour)" blue

# Another pack, then Faces again: the new picture still.
window_probe select "The Swaplin" 2007 "$(entry_of 'Default Icons')"
check "another pack shows its own" pane_says 'Icons\\nDefault Icons\\n.*'
window_probe select "The Swaplin" 2007 "$(entry_of Faces)"
check "Faces chosen again shows the new picture" pane_says 'Icons\\nFaces\\nPicture 96x32'
check "in blue" is "$(pane_colour)" blue

window_probe close "The Swaplin" 0
wait_for_exit "$pid" 30 || kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
check "the run ended without a crash" bash -c "! grep -q 'Unhandled' '$work/run.err'"
finish
