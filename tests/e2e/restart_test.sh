#!/usr/bin/env bash
# The running client and the restart question, and the run that finds no
# installation; message boxes are answered with xdotool.
source "$(dirname "$0")/lib.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
log="$inst/standin.log"

start_client() {
    (cd "$inst" && wine "$inst/Trillian.exe") &
    client_pid=$!
    wait_for_window "Trillian stand-in" 30
}
log_is() { test "$(tr -d '\r' < "$log" | tr '\n' ' ')" = "$1"; }

# Answered Yes: the client ends on its exit command and is started again.
start_client
run_swaplin "$inst" /silent /skin Bluebird &
swaplin_pid=$!
check "the restart question appears in a silent run" answer_box "The Swaplin" Return
check "swaplin ends after the restart" wait_for_exit "$swaplin_pid" 60
check "the first client ended on the exit command" wait_for_exit "$client_pid" 30
check "the client was started again" wait_for_window "Trillian stand-in" 30
check "its log shows the restart" log_is "start exit-command end start "
wine "$inst/Trillian.exe" /send-exit || true
wineserver -w
rm -f "$log"

# Answered No: nothing is sent to the client.
start_client
run_swaplin "$inst" /silent /skin Whistler &
swaplin_pid=$!
check "the question appears again" answer_box "The Swaplin" n
check "swaplin ends after No" wait_for_exit "$swaplin_pid" 60
check "the client still runs" kill -0 "$client_pid"
check "its log shows no exit command" log_is "start "
check "the skin was written all the same" \
    grep -qF 'skins\Whistler\' <(plain "$inst/users/Alice/trillian.ini")

# With /norestart there is no question at all.
run_swaplin "$inst" /silent /norestart /skin Bluebird
check "with /norestart swaplin ends by itself" test $? -eq 0
check "and the client was left alone" log_is "start "
wine "$inst/Trillian.exe" /send-exit || true
wineserver -w

# No installation: the message, and nothing written.
empty="$work/empty"
mkdir -p "$empty"
before=$(find "$work" -type f | sort | xargs md5sum)
run_swaplin "$empty" /silent /skin Bluebird &
swaplin_pid=$!
check "the not-found message appears" answer_box "Swaplin: Error" Return
check "swaplin ends after it" wait_for_exit "$swaplin_pid" 60
check "no file was written or changed" test "$(find "$work" -type f | sort | xargs md5sum)" = "$before"

finish
