#!/usr/bin/env bash
# /restore and the window's "Restore original packs": the DTD goes back to
# the restore copy byte for byte; the profiles' skins stay.
source "$(dirname "$0")/lib.sh"
start_display

probe() { timeout 30 wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
# Waits (at most 30 s) until a window titled $1 holds a message box text
# ($2, line feeds written as \n).
wait_for_box_text() {
    local deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        [ "$(probe control "$1" 65535 | sed -n 's/^text //p')" = "$2" ] && return 0
        sleep 0.3
    done
    return 1
}
# Presses a key in the visible window titled $1 that is not window $2.
answer_other() {
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" | grep -vx "$2" | head -1)
    [ -n "$id" ] || return 1
    xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.3
    xdotool key --window "$id" Return
}

inst="$work/inst"
make_standard_installation "$inst"
original="$work/original.dtd"
cp "$inst/stixe/trillian.dtd" "$original"
dtd="$inst/stixe/trillian.dtd"

# Without a restore copy: an error box, nothing written, a non-zero exit code.
run_swaplin "$inst" /silent /norestart /restore > /dev/null 2>&1 &
pid=$!
nothing='Nothing to restore: '"$(winpath "$inst")"'\stixe\trillian.dtd.SWrestore does not exist.\n\nThe Swaplin has not changed this Trillian'\''s packs yet.'
check "without a restore copy the error box says so" wait_for_box_text "Swaplin: Error" "$nothing"
answer_box "Swaplin: Error" || true
wait_for_exit "$pid" 30 || kill "$pid" 2>/dev/null || true
code=0
wait "$pid" || code=$?
check "and the exit code is 6" test "$code" -eq 6
check "nothing was written" test ! -e "$dtd.bak" -a ! -e "$dtd.SWrestore"
check "the DTD is as it was" same_file "$dtd" "$original"

# A switch, then the restore: the original bytes are back, the switched ones in the backup.
run_swaplin "$inst" /silent /norestart /emote Yellow /skin Bluebird
switched="$work/switched.dtd"
cp "$dtd" "$switched"
cp "$inst/users/Alice/trillian.ini" "$work/alice.ini"
check "the switch changed the DTD" test "$(cmp -s "$dtd" "$original"; echo $?)" = 1
code=0
run_swaplin "$inst" /silent /norestart /restore || code=$?
check "/restore exits with 0" test "$code" -eq 0
check "/restore gives back the original bytes" same_file "$dtd" "$original"
check "the backup holds the switched DTD" same_file "$dtd.bak" "$switched"
check "the restore copy stays" same_file "$dtd.SWrestore" "$original"
check "the profile's skin is not touched" same_file "$inst/users/Alice/trillian.ini" "$work/alice.ini"
check "no temporary file is left" no_temporary_files "$inst/stixe"

# The window's system menu, with the keyboard: Alt+Space, then the item's mnemonic.
run_swaplin "$inst" /silent /norestart /emote Yellow
cp "$dtd" "$switched"
run_swaplin "$inst" /norestart > /dev/null 2>&1 &
pid=$!
check "the window shows" wait_for_window "The Swaplin" 30
main=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
xdotool windowfocus "$main" 2>/dev/null || true
sleep 0.5
xdotool key --window "$main" alt+space
sleep 0.7
xdotool key o
question='Put back the packs Trillian had before The Swaplin first changed them?\n\nThe profiles'\'' skins stay as they are.'
check "the menu item asks first" wait_for_box_text "The Swaplin" "$question"
check "nothing is written before the answer" same_file "$dtd" "$switched"
answer_other "The Swaplin" "$main" || true
restored='Trillian'\''s original packs are back:\n'"$(winpath "$inst")"'\stixe\trillian.dtd\nis again as it was before The Swaplin first changed it.\n\nThe profiles'\'' skins were left as they are.'
check "Yes restores and says so" wait_for_box_text "The Swaplin" "$restored"
answer_other "The Swaplin" "$main" || true
check "the window closes" wait_for_exit "$pid" 30
kill "$pid" 2>/dev/null || true
code=0
wait "$pid" || code=$?
check "the run ends with 0" test "$code" -eq 0
check "the menu item gave back the original bytes" same_file "$dtd" "$original"
check "the backup holds the DTD it replaced" same_file "$dtd.bak" "$switched"

finish
