#!/usr/bin/env bash
# A silent run of the real swaplin.exe shows no window at any moment, and
# creates none: every window created or mapped on the display during the
# run is recorded (CreateNotify and MapNotify on the root, through xev), and
# there must be none, while the run still writes what it always wrote. The same watch sees the error box of a silent run
# that cannot write, and the window of an interactive run: it is not blind.
source "$(dirname "$0")/lib.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
mkdir -p "$inst/addons/Swaplin"
cp "$SWAPLIN_EXE" "$inst/addons/Swaplin/swaplin.exe"
original="$work/original.dtd"
cp "$inst/stixe/trillian.dtd" "$original"
win=$(winpath "$inst")

watch_log="$work/xev.log"
watch_pid=""
# Records what is created and mapped on the display from now on.
start_watch() {
    : >"$watch_log"
    xev -root -event substructure >"$watch_log" 2>/dev/null &
    watch_pid=$!
    sleep 0.5
}
stop_watch() {
    sleep 0.5
    kill "$watch_pid" 2>/dev/null || true
    wait "$watch_pid" 2>/dev/null || true
}
mapped() { grep -c '^MapNotify' "$watch_log" || true; }

# The client runs for the whole test. It keeps Wine's session, and with it
# Wine's own desktop and clipboard windows, alive between the runs, so that
# every window created on the display while a run is watched is the run's.
# Wine creates one on the display for a hidden window as well, so a hidden
# dialog would count. The runs are told not to restart the client.
(cd "$inst" && wine "$inst/Trillian.exe") &
check "the stand-in client runs" wait_for_window "Trillian stand-in" 60
created() { grep -c '^CreateNotify' "$watch_log" || true; }

# An interactive run shows its window, and the watch sees it.
start_watch
(cd "$inst" && timeout 120 wine "$SWAPLIN_EXE" /norestart /trillian "$win") &
pid=$!
check "the interactive window shows" wait_for_window "The Swaplin" 60
id=$(xdotool search --onlyvisible --name "^The Swaplin\$" | head -1)
xdotool key --window "$id" alt+c
check "Cancel ends the interactive run" wait_for_exit "$pid" 30
stop_watch
check "the watch saw the interactive window created and mapped" test "$(created)" -ge 1 -a "$(mapped)" -ge 1

dtd_file=$(stat -c %i "$inst/stixe/trillian.dtd")
start_watch
(cd "$inst/addons/Swaplin" && timeout 120 wine swaplin.exe /silent /norestart /emote Yellow /sound Birds /iconpack Neon \
    /interface Slim /skin Bluebird /caller Bluebird) && code=0 || code=$?
stop_watch
check "exit code 0" test "$code" -eq 0
check "no window was mapped during the silent run (saw $(mapped))" test "$(mapped)" -eq 0
check "no window, not even a hidden one, was created on the display (saw $(created))" test "$(created)" -eq 0
check "the DTD is switched" \
    grep -qF $'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Yellow/main.xml">' <(plain "$inst/stixe/trillian.dtd")
check "the backup holds the DTD as it was" same_file "$inst/stixe/trillian.dtd.bak" "$original"
check "the restore copy holds the DTD as it was" same_file "$inst/stixe/trillian.dtd.SWrestore" "$original"
check "the backup is the DTD's old file under a new name" test "$(stat -c %i "$inst/stixe/trillian.dtd.bak")" = "$dtd_file"
check "and its only name once the DTD is replaced" test "$(stat -c %h "$inst/stixe/trillian.dtd.bak")" -eq 1
check "no temporary file is left" no_temporary_files "$inst/stixe" "$inst/users/Alice"
check "the active profile's skin is written" \
    grep -qxF "skin=$win\\skins\\Bluebird\\" <(plain "$inst/users/Alice/trillian.ini")

# /restore /silent makes no window either, and puts the original back.
start_watch
(cd "$inst" && timeout 120 wine "$SWAPLIN_EXE" /restore /silent /norestart /trillian "$win") && code=0 || code=$?
stop_watch
check "/restore /silent: exit code 0" test "$code" -eq 0
check "/restore /silent: no window was mapped (saw $(mapped))" test "$(mapped)" -eq 0
check "/restore /silent: no window was created (saw $(created))" test "$(created)" -eq 0
check "/restore /silent: the DTD is the original" same_file "$inst/stixe/trillian.dtd" "$original"

# The message boxes of a silent run still show, without any window of the
# program's own: a read-only DTD is named in the error box.
chmod a-w "$inst/stixe/trillian.dtd"
start_watch
(cd "$inst" && timeout 120 wine "$SWAPLIN_EXE" /silent /norestart /emote Smileys) &
pid=$!
check "the error box of a silent run shows" answer_box "Swaplin: Error"
wait "$pid" && code=0 || code=$?
stop_watch
chmod u+w "$inst/stixe/trillian.dtd"
check "its exit code is 5" test "$code" -eq 5
check "the watch saw the box mapped" test "$(mapped)" -ge 1

finish
