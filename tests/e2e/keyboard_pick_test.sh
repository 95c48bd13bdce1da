#!/usr/bin/env bash
# A list opened with the pointer, an entry picked with the arrow keys and
# Enter, then Tab and a click on OK: the pick stays, the list's details
# follow it once the list has closed, and OK applies it.
source "$(dirname "$0")/lib.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
# A configurable emoticon pack between Smileys and Yellow Faces: picking it
# shows the row's Configure button and narrows the list.
make_installation "$inst" <<'LINES'
pack emoticons|Tuned|Tuned\nEmoticons\n
file stixe/plugins/Tuned/plugin.ini|[Plugin]\nTuneforgeEnhanced=1\n
file skins/Tuneforge.lnk|not started by this test
LINES

probe() { timeout 30 wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
snapshot() { probe controls "The Swaplin" "$@" > "$work/controls"; }
value() { sed -n "s/^$1 $2 //p" "$work/controls"; }
selected() { probe combo "The Swaplin" 2004 | sed -n 's/^selected //p'; }
dropped() { probe combo "The Swaplin" 2004 | sed -n 's/^dropped //p'; }
# The middle of a control of the main window on the screen.
middle() {
    snapshot "$1"
    local at size
    at=$(value "$1" screen)
    size=$(value "$1" size)
    echo $((${at% *} + ${size% *} / 2)) $((${at#* } + ${size#* } / 2))
}

run_swaplin "$inst" > "$work/run.out" 2> "$work/run.err" &
pid=$!
check "the window shows" wait_for_window "The Swaplin" 30
id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
xdotool windowfocus "$id" 2>/dev/null || true
sleep 0.5
check "the Emoticons list starts on Smileys" test "$(selected)" = 0

read -r list_x list_y < <(middle 2004)
read -r ok_x ok_y < <(middle 2000)
xdotool mousemove "$list_x" "$list_y" click 1
sleep 1
check "a click opens the list" test "$(dropped)" = 1
xdotool key Down
sleep 0.5
xdotool key Return
sleep 1
check "arrows and Enter pick Tuned" test "$(selected)" = 1
check "and close the list" test "$(dropped)" = 0
snapshot 2004 2012 2504
check "its Configure button shows" test "$(value 2504 visible)" = 1
check "and the closed list has the narrow size" test "$(value 2004 client | cut -d' ' -f1)" = "$(value 2012 client | cut -d' ' -f1)"

xdotool key Tab
sleep 0.5
xdotool mousemove "$ok_x" "$ok_y" click 1
if wait_for_exit "$pid" 20; then
    check "a click on OK ends the run" true
else
    check "a click on OK ends the run (the list shows entry $(selected))" false
    kill "$pid" 2>/dev/null || true
fi
check "OK applied the pick" \
    grep -qF $'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Tuned/main.xml">' <(plain "$inst/stixe/trillian.dtd")
check "without a crash" bash -c "! grep -q 'Unhandled' '$work/run.err'"

finish
