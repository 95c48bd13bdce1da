#!/usr/bin/env bash
# The add-on copy and the minimum-version gate of the real swaplin.exe: the
# copy into a fresh installation (also when started by a bare name from
# another folder), the hand-over to a newer copy, a hand-over that cannot
# start, and the old-version message with its web page.
source "$(dirname "$0")/lib.sh"
start_display

# The test build of a newer copy: version resource 3.2.0.0, and it writes
# its command line into started.log beside it (and stops there when
# SWAPLIN_RECORD_ONLY is set).
newer="$(dirname "$SWAPLIN_EXE")/newer/swaplin.exe"
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"

skin_of_alice() { grep -qxF "skin=$(winpath "$1")\\skins\\$2\\" <(plain "$1/users/Alice/trillian.ini"); }
line_count() { if [ -f "$1" ]; then tr -d '\r' < "$1" | grep -c . || true; else echo 0; fi; }

# One server for the runs of this script (it lingers 30 seconds after the
# last one): each start then takes a fraction of a second, not seconds.
wineserver -p30

# True while a program runs whose command line names this test's folder
# (Wine shows a program's command line as its process's). The folder goes
# to awk through the environment, so that awk does not find itself.
runs_here() {
    ps -eo stat=,args= | FOLDER=$(winpath "$work") awk '
        $1 !~ /^Z/ && index(tolower($0), tolower(ENVIRON["FOLDER"])) { found = 1 }
        END { exit !found }'
}

# Waits (at most $1 seconds) until no program of this test runs any more.
# With a title $2, a box of that title that shows up meanwhile is answered
# and counts as a failure. With a process ID $3 (a run started in the
# background), also until that process has ended.
settle() {
    local deadline=$((SECONDS + $1))
    while ((SECONDS < deadline)); do
        if [ -n "${2:-}" ] && xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1; then
            answer_box "$2" || true
            return 1
        fi
        # A run started in the background ($3) may not show in the process
        # list yet, until its shell has started Wine: it is waited for too.
        runs_here || { [ -n "${3:-}" ] && kill -0 "$3" 2>/dev/null; } || return 0
        sleep 0.2
    done
    return 1
}

# --- A fresh installation, started from another folder: the copy is made.
fresh="$work/fresh"
make_standard_installation "$fresh"
run_swaplin "$elsewhere" /silent /trillian "$(winpath "$fresh")" /skin Bluebird
check "the run ends with 0" test $? -eq 0
check "the addons folders are created and the copy made" same_file "$fresh/addons/Swaplin/swaplin.exe" "$SWAPLIN_EXE"
check "the run goes on and applies the skin" skin_of_alice "$fresh" Bluebird

# A folder without the client gets no copy.
noclient="$work/noclient"
mkdir -p "$noclient"
run_swaplin "$elsewhere" /silent /trillian "$(winpath "$noclient")" &
pid=$!
check "a folder without the client: the not-found message" answer_box "Swaplin: Error" Return
check "that run ends" wait_for_exit "$pid" 30
wait "$pid" && code=0 || code=$?
check "with the not-found code (2), not the too-old one" test "$code" -eq 2
check "and no addons folder is made there" test ! -e "$noclient/addons"
# A Trillian.exe without version information is no client either.
printf 'not a program' > "$noclient/Trillian.exe"
run_swaplin "$elsewhere" /silent /trillian "$(winpath "$noclient")" &
pid=$!
check "a Trillian.exe without version information: the not-found message" answer_box "Swaplin: Error" Return
wait "$pid" && code=0 || code=$?
check "and the not-found code (2)" test "$code" -eq 2

# --- A program unpacked from a read-only medium: the copy it makes is not
# read-only, so that a later, newer program can replace it. (Wine as root
# would let a copy onto a read-only file through; the attribute is read here,
# from the attribute letters that the system's attrib shows for the file.)
attributes_of() { wine cmd /c attrib "$(winpath "$1")" 2>/dev/null | tr -d '\r' | grep -F "$(winpath "$1")" | cut -c1-12; }
read_only() { local a; a=$(attributes_of "$1"); [ -n "$a" ] && [[ $a == *R* ]]; }
writable() { local a; a=$(attributes_of "$1"); [ -n "$a" ] && [[ $a != *R* ]] && [ -n "$(find "$1" -perm -u+w)" ]; }
readonly_program="$work/medium/swaplin.exe"
mkdir -p "$work/medium"
cp "$SWAPLIN_EXE" "$readonly_program"
chmod a-w "$readonly_program"
check "the program on the medium is read-only" read_only "$readonly_program"
medium="$work/from-medium"
make_standard_installation "$medium"
(cd "$elsewhere" && timeout 120 wine "$readonly_program" /silent /trillian "$(winpath "$medium")" /skin Bluebird)
check "a read-only program's run ends with 0" test $? -eq 0
check "its add-on copy is made" same_file "$medium/addons/Swaplin/swaplin.exe" "$SWAPLIN_EXE"
check "and is not read-only" writable "$medium/addons/Swaplin/swaplin.exe"
# An older copy left read-only by an earlier run is replaced, and writable after.
cp "$STANDIN_DIR/3.1.0.0/Trillian.exe" "$medium/addons/Swaplin/swaplin.exe"
chmod a-w "$medium/addons/Swaplin/swaplin.exe"
run_swaplin "$elsewhere" /silent /trillian "$(winpath "$medium")" /skin Whistler
check "an older read-only copy is replaced" same_file "$medium/addons/Swaplin/swaplin.exe" "$SWAPLIN_EXE"
check "and is not read-only after" writable "$medium/addons/Swaplin/swaplin.exe"
chmod u+w "$readonly_program"

# --- Started by a bare name from another folder (found on the PATH):
# argument 0 names nothing in the current directory; the running module is
# compared and copied, and no minimum is demanded where none is set.
bare="$work/bare"
make_standard_installation "$bare"
(cd "$elsewhere" && WINEPATH=$(winpath "$(dirname "$SWAPLIN_EXE")") \
    wine cmd /c swaplin /silent /trillian "$(winpath "$bare")" /skin Bluebird) &
check "a bare name from elsewhere is not refused as an old version" settle 60 "Swaplin: Old version" $!
check "the copy is the running program" same_file "$bare/addons/Swaplin/swaplin.exe" "$SWAPLIN_EXE"
check "and the skin is applied" skin_of_alice "$bare" Bluebird

# --- A newer copy takes the run over with the whole command line.
hand="$work/hand"
make_standard_installation "$hand"
mkdir -p "$hand/addons/Swaplin"
cp "$newer" "$hand/addons/Swaplin/swaplin.exe"
cp "$hand/stixe/trillian.dtd" "$work/hand-before.dtd"
started="$hand/addons/Swaplin/started.log"
SWAPLIN_RECORD_ONLY=1 run_swaplin "$hand" /silent /skin Bluebird
check "the handing-over run ends with 0" test $? -eq 0
check "every process ends" settle 30
check "the newer copy was started once" test "$(line_count "$started")" -eq 1
check "with the first copy's whole command line after its own name" \
    test "$(tr -d '\r' < "$started")" = "\"$(winpath "$hand")\\addons\\Swaplin\\swaplin.exe\" \"$(winpath "$SWAPLIN_EXE")\" /silent /skin Bluebird"
check "the first copy wrote no DTD" same_file "$hand/stixe/trillian.dtd" "$work/hand-before.dtd"
check "nor its backup" test ! -e "$hand/stixe/trillian.dtd.bak"
check "nor the skin" skin_of_alice "$hand" Whistler
check "the newer copy is left in place" same_file "$hand/addons/Swaplin/swaplin.exe" "$newer"

# The newer copy runs the request itself; being the add-on copy, it hands
# the run to nobody, although its resource says more than its constants.
rm -f "$started"
run_swaplin "$hand" /silent /skin Bluebird
check "every process ends again" settle 60
check "the newer copy was started once, and did not start itself" test "$(line_count "$started")" -eq 1
check "the newer copy applied the skin" skin_of_alice "$hand" Bluebird
check "and is still the newer copy" same_file "$hand/addons/Swaplin/swaplin.exe" "$newer"

# --- A newer copy that cannot be started: this copy does the run itself.
broken="$work/broken"
make_standard_installation "$broken"
# A program image with version 3.2.0.0 for a machine that does not exist:
# its version reads, but the system refuses to start it.
echo "client 3.2.0.0" | make_installation "$work/image"
image="$work/image/Trillian.exe"
pe=$(od -An -tu4 -j60 -N4 "$image" | tr -d ' ')
printf '\xbc\x0e' | dd of="$image" bs=1 seek=$((pe + 4)) conv=notrunc status=none
mkdir -p "$broken/addons/Swaplin"
cp "$image" "$broken/addons/Swaplin/swaplin.exe"
run_swaplin "$broken" /silent /skin Bluebird
check "a failed hand-over still ends with 0" test $? -eq 0
check "and the switch is done all the same" skin_of_alice "$broken" Bluebird
check "the copy that would not start is left alone" same_file "$broken/addons/Swaplin/swaplin.exe" "$image"

# --- The minimum version: the message, the web page, nothing written.
# The web page goes to a recorder registered for http (restored at the end).
browser_before=$(wine reg query 'HKCR\http\shell\open\command' /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p' || true)
restore_browser() {
    if [ -n "$browser_before" ]; then
        wine reg add 'HKCR\http\shell\open\command' /ve /d "$browser_before" /f >/dev/null 2>&1 || true
    else
        wine reg delete 'HKCR\http\shell\open\command' /ve /f >/dev/null 2>&1 || true
    fi
}
trap 'restore_browser; cleanup' EXIT
mkdir -p "$work/browser"
cp "$newer" "$work/browser/swaplin.exe"
wine reg add 'HKCR\http\shell\open\command' /ve /d "\"$(winpath "$work/browser")\\swaplin.exe\" \"%1\"" /f >/dev/null 2>&1
old="$work/old"
make_standard_installation "$old"
cp "$old/stixe/trillian.dtd" "$work/old-before.dtd"
cp "$old/users/Alice/trillian.ini" "$work/old-alice.ini"
printf '[Swaplin]\r\nMinVersion=3.2\r\n' > "$old/swaplin.ini"
code=0
(SWAPLIN_RECORD_ONLY=1 run_swaplin "$old" /silent /skin Bluebird) &
pid=$!
check "the old-version message appears in a silent run" answer_box "Swaplin: Old version" Return
wait "$pid" || code=$?
check "the run ends with the old-version code" test "$code" -eq 4
check "every process ends" settle 30
check "the web page is opened, with the version query" \
    grep -qF '"http://www.swaplin.example/Trillian/Swaplin?version=3.1.05&date=(2005.10.11)"' <(plain "$work/browser/started.log")
check "no DTD is written" same_file "$old/stixe/trillian.dtd" "$work/old-before.dtd"
check "nor its backup" test ! -e "$old/stixe/trillian.dtd.bak"
check "nor the profile's skin" same_file "$old/users/Alice/trillian.ini" "$work/old-alice.ini"
restore_browser
trap cleanup EXIT

# /noupdate: no hand-over to the newer copy; the minimum still applies.
rm -f "$old/swaplin.ini"
mkdir -p "$old/addons/Swaplin"
cp "$newer" "$old/addons/Swaplin/swaplin.exe"
rm -f "$old/addons/Swaplin/started.log"
run_swaplin "$old" /silent /noupdate /skin Bluebird
check "/noupdate: every process ends" settle 30
check "/noupdate starts no newer copy" test ! -e "$old/addons/Swaplin/started.log"
check "and this copy applies the skin" skin_of_alice "$old" Bluebird

finish
