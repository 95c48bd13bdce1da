#!/usr/bin/env bash
# Files held open by another program, as a virus scanner or the search
# indexer holds a file that was just written (it lets others read and write
# it but not rename or delete it), for the real swaplin.exe: a short hold is
# waited for, a long one fails the run within seconds with the file's name
# and the system's reason in the box, and leaves the file and its folder as
# they were.
#
# The holder (FILE_HOLDER) opens the file before the run starts and lets go
# a set time after the run's temporary file has appeared beside it, so the
# hold always meets the run's rename.
source "$(dirname "$0")/lib.sh"
start_display

holder_pid=""
# Ends the holder (if it still runs), and a child of it should the wine
# launcher have run the program as one, and collects it.
stop_holder() {
    [ -n "$holder_pid" ] || return 0
    local child
    for child in $(ps -o pid= --ppid "$holder_pid" 2>/dev/null); do kill "$child" 2>/dev/null || true; done
    kill "$holder_pid" 2>/dev/null || true
    wait "$holder_pid" 2>/dev/null || true
    holder_pid=""
}
trap 'stop_holder; cleanup' EXIT

# Holds file $1 open until $2 ms after a temporary file of the program
# appears in folder $3; returns once the file is held (at most 30 s).
start_holder() {
    local file=$1 milliseconds=$2 folder=$3 ready="$work/held.ready"
    rm -f "$ready"
    wine "$FILE_HOLDER" "$(winpath "$file")" "$milliseconds" \
        --after-pattern "$(winpath "$folder")\\SWt*.tmp" --ready-file "$(winpath "$ready")" &
    holder_pid=$!
    local deadline=$((SECONDS + 30))
    until [ -e "$ready" ]; do
        if ((SECONDS >= deadline)) || ! kill -0 "$holder_pid" 2>/dev/null; then
            echo "the holder did not take hold of $file" >&2
            return 1
        fi
        sleep 0.05
    done
}

# Sets held to the holder's exit code once it has ended by itself (at most
# $1 seconds; 124 when it had to be ended).
collect_holder() {
    held=0
    if wait_for_exit "$holder_pid" "$1"; then
        wait "$holder_pid" || held=$?
        holder_pid=""
    else
        held=124
        stop_holder
    fi
}

probe() { timeout 30 wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
box_text() { probe control "Swaplin: Error" 65535 | sed -n 's/^text //p'; }

# Waits (at most 60 s) for the silent run $1 to end and sets code to its
# exit code. A run meant to succeed that shows an error box instead would
# wait for an answer: the box's text goes to the log, and it is answered.
finish_run() {
    local pid=$1 deadline=$((SECONDS + 60))
    code=0
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
        if xdotool search --onlyvisible --name '^Swaplin: Error$' >/dev/null 2>&1; then
            echo "unexpected error box: $(box_text)" >&2
            answer_box "Swaplin: Error" >&2 || true
            wait_for_exit "$pid" 5 || true
        fi
        sleep 0.2
    done
    wait_for_exit "$pid" 5 || kill "$pid" 2>/dev/null || true
    wait "$pid" || code=$?
}

# True when text $1 (line feeds written as \n) is an empty line and then a
# non-empty paragraph.
paragraph_follows() { [[ $1 == '\n\n'?* && $1 != '\n\n\n'* ]]; }

milliseconds() { echo $(($(date +%s%N) / 1000000)); }

# 1. The DTD held for a moment: the switch waits for it.
inst="$work/short"
make_standard_installation "$inst"
dtd="$inst/stixe/trillian.dtd"
cp "$dtd" "$work/short-original.dtd"
start_holder "$dtd" 300 "$inst/stixe"
run_swaplin "$inst" /silent /emote Yellow &
finish_run $!
collect_holder 30
check "a DTD held for 300 ms: exit code 0" test "$code" -eq 0
check "the holder held the DTD until the run's temporary file appeared" test "$held" -eq 0
check "the DTD names the requested emoticons" \
    grep -qxF $'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Yellow/main.xml">' <(plain "$dtd")
check "the backup holds the DTD as it was" same_file "$dtd.bak" "$work/short-original.dtd"
check "no temporary file is left" no_temporary_files "$inst/stixe"

# 2. The DTD held for long: the run gives up after a few seconds, names the
# file, says why, and leaves the DTD and its folder as they were.
inst="$work/long"
make_standard_installation "$inst"
dtd="$inst/stixe/trillian.dtd"
cp "$dtd" "$work/long-original.dtd"
start_holder "$dtd" 25000 "$inst/stixe"
started=$(milliseconds)
run_swaplin "$inst" /silent /emote Yellow &
pid=$!
shown=1
wait_for_window "Swaplin: Error" 20 || shown=0
elapsed=$(($(milliseconds) - started))
echo "the run gave up after $elapsed ms"
check "a DTD held for 25 s: the error box shows" test "$shown" -eq 1
check "the run gives up within 15 s, not at the end of the hold" \
    test "$shown" -eq 1 -a "$elapsed" -lt 15000
check "the file was still held when the run gave up" kill -0 "$holder_pid"
text=$(box_text)
echo "box: $text"
unchanged="Unable to write $(winpath "$dtd")\\n\\nThe file was left unchanged."
check "the box names the DTD" test "${text:0:${#unchanged}}" = "$unchanged"
# The system's message for the error follows in a paragraph of its own: a
# sharing violation or access denied, as Wine or Windows words it. (The
# system's messages end with a line break, which the box may keep.)
reason=${text:${#unchanged}}
while [[ $reason == *'\n' ]]; do reason=${reason%'\n'}; done
check "the box gives a reason in a paragraph after the text" paragraph_follows "$reason"
reason=${reason#'\n\n'}
echo "reason: $reason"
case "$reason" in
    "Sharing violation." | "Access denied." | "Access is denied." | \
        "The process cannot access the file because it is being used by another process.") known=1 ;;
    *) known=0 ;;
esac
check "the reason is the system's for a sharing violation or access denied" test "$known" -eq 1
answer_box "Swaplin: Error" || true
wait_for_exit "$pid" 30 || kill "$pid" 2>/dev/null || true
code=0
wait "$pid" || code=$?
stop_holder
check "the exit code says nothing was written (5)" test "$code" -eq 5
check "the DTD stays byte for byte" same_file "$dtd" "$work/long-original.dtd"
find "$inst/stixe" -maxdepth 1 -iname 'SWt*.tmp' -printf 'left behind: %f (%n names)\n'
check "no temporary file is left" no_temporary_files "$inst/stixe"

# 3. A profile's trillian.ini held for a moment: the skin is written.
inst="$work/profile"
make_standard_installation "$inst"
ini="$inst/users/Alice/trillian.ini"
start_holder "$ini" 300 "$inst/users/Alice"
run_swaplin "$inst" /silent /skin Bluebird &
finish_run $!
collect_holder 30
check "a profile held for 300 ms: exit code 0" test "$code" -eq 0
check "the holder held the profile until the run's temporary file appeared" test "$held" -eq 0
check "the profile's skin is written" \
    grep -qxF "skin=$(winpath "$inst")\\skins\\Bluebird\\" <(plain "$ini")
check "no temporary file is left beside the profile" no_temporary_files "$inst/users/Alice"

finish
