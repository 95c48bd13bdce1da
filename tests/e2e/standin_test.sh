#!/usr/bin/env bash
# The stand-in client starts, logs, and ends on command 40002, also after a delay.
source "$(dirname "$0")/lib.sh"
start_display

client="$work/client"
mkdir -p "$client"
cp "$STANDIN_DIR/3.1.0.0/Trillian.exe" "$client/"

wine "$client/Trillian.exe" &
pid=$!
check "the stand-in opens its window" wait_for_window "Trillian stand-in"
check "its start is logged" grep -q '^start' "$client/standin.log"
check "a second process finds and commands it" wine "$client/Trillian.exe" /send-exit
check "it ends on command 40002" wait_for_exit "$pid" 20
check "the command and the end are logged" \
    bash -c "tr -d '\r' < '$client/standin.log' | tr '\n' ' ' | grep -q '^start exit-command end $'"
check "with nothing running, /send-exit finds no window" bash -c "! wine '$client/Trillian.exe' /send-exit"

# With a delay, the window stays for a while after the command.
printf '[Standin]\r\nExitDelay=1500\r\n' > "$client/standin.ini"
wine "$client/Trillian.exe" &
pid=$!
wait_for_window "Trillian stand-in"
wine "$client/Trillian.exe" /send-exit
check "with a delay the window is still there right after the command" xdotool search --name "Trillian stand-in"
check "and goes away after it" wait_for_exit "$pid" 20
check "two starts are logged" test "$(grep -c '^start' "$client/standin.log")" -eq 2

finish
