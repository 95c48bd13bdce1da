#!/usr/bin/env bash
# The window of an interactive run: it shows, Cancel writes nothing, OK applies.
source "$(dirname "$0")/lib.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
cp "$inst/stixe/trillian.dtd" "$work/original.dtd"

run_swaplin "$inst" /caller Demo /emote Yellow &
pid=$!
check "the window shows" wait_for_window "The Swaplin" 30
id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
import -window root "$work/shot.png"
check "a screenshot of it can be taken" test -s "$work/shot.png"
# Escape does nothing; Alt+C is the Cancel button's mnemonic.
xdotool windowfocus "$id" 2>/dev/null || true
xdotool key --window "$id" Escape
sleep 1
check "Escape leaves the window open" kill -0 "$pid"
xdotool key --window "$id" alt+c
check "Cancel ends the run" wait_for_exit "$pid" 30
check "Cancel wrote nothing" test ! -e "$inst/stixe/trillian.dtd.bak"
check "the DTD is as it was" same_file "$inst/stixe/trillian.dtd" "$work/original.dtd"

run_swaplin "$inst" /emote Yellow &
pid=$!
wait_for_window "The Swaplin" 30
id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
xdotool windowfocus "$id" 2>/dev/null || true
xdotool key --window "$id" alt+o
check "OK ends the run" wait_for_exit "$pid" 30
check "OK applied the requested emoticons" \
    grep -qF '"../../stixe/plugins/Yellow/main.xml"' <(plain "$inst/stixe/trillian.dtd")
check "and kept the backup" same_file "$inst/stixe/trillian.dtd.bak" "$work/original.dtd"

finish
