#!/usr/bin/env bash
# Looks with the real swaplin.exe: saved from the window (a taken name asks
# before replacing), chosen in the Looks list and applied with OK; /look and
# /savelook without a window, with a skin whose file name is Cyrillic; a
# look that does not exist; Delete to the Recycle Bin (Wine's XDG trash);
# the /? box; and a window whose Looks list holds a thousand looks (the
# paced build there, whose slow reading lets the watch of the window's
# answers begin before the looks are listed).
source "$(dirname "$0")/lib.sh"
start_display
# Wine's shell moves a file "to the Recycle Bin" into the XDG trash; this
# one is the test's own, and nothing lands in the user's.
export XDG_DATA_HOME="$work/xdg"
mkdir -p "$XDG_DATA_HOME"
trash="$XDG_DATA_HOME/Trash"

source "$(dirname "$0")/looks.sh"

inst="$work/inst"
make_standard_installation "$inst"
win=$(winpath "$inst")
dtd="$inst/stixe/trillian.dtd"
alice="$inst/users/Alice/trillian.ini"

# ---- helpers ----

# The text of a look's file (UTF-16LE after its byte-order mark), as UTF-8
# lines without carriage returns.
look_text() { tail -c +3 "$1" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r'; }
starts_with_bom() { test "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = fffe; }
# The look file $1 holds exactly the section and the five rows' names given.
look_is() {
    local expected
    expected=$(printf '[Swaplin]\nemotes=%s\nsounds=%s\nicons=%s\ninterface=%s\nskin=%s' "${@:2}")
    [ "$(look_text "$1")" = "$expected" ] || { look_text "$1" | sed 's/^/  file: /' >&2; return 1; }
}
# The DTD names emoticons $1, sounds $2, icons $3 and interface $4 (folder names).
dtd_names() {
    local line missing=0
    for line in "<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/$1/main.xml\">" \
        "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/$2/main.xml\">" \
        "<!ENTITY ICONS SYSTEM \"../../stixe/icons/$3/main.xml\">" \
        "<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/$4/main.xml\">"; do
        grep -qF "$line" <(plain "$dtd") || { echo "  not in the DTD: $line" >&2; missing=1; }
    done
    return "$missing"
}
# The profile's skin= line is $2 (the profile's file $1 in its code page or UTF-16).
profile_skin_is() {
    local text
    if starts_with_bom "$1"; then text=$(look_text "$1"); else text=$(plain "$1"); fi
    grep -qxF "skin=$2" <<<"$text" || { grep '^skin=' <<<"$text" | sed 's/^/  profile: /' >&2; return 1; }
}

enabled_state() { probe progress "The Swaplin" "$1" | sed -n 's/^enabled //p'; }
enabled() { [ "$(enabled_state "$1")" = 1 ]; }
disabled() { [ "$(enabled_state "$1")" = 0 ]; }
box_text() { probe control "$1" 65535 | sed -n 's/^text //p'; }
box_says() { [ "$(box_text "$1")" = "$2" ]; }
# The Looks list holds exactly the names given, in that order.
looks_listed() {
    local expected="" i=0 name
    for name in "$@"; do expected+="item $i $name|"; i=$((i + 1)); done
    [ "$(probe combo "The Swaplin" 2111 | grep '^item' | tr '\n' '|')" = "$expected" ]
}
looks_counted() { [ "$(probe choice "The Swaplin" 2111 | sed -n 's/^count //p')" = "$1" ]; }

# Picks the entry of list $1 (its row's mnemonic $2) that begins with letter
# $3, as typing in a closed list does, and waits until it shows $4.
pick() {
    keys "alt+$2" "$3"
    eventually 5 shows "$1" "$4"
}
# Opens the Save look dialog and waits for it.
open_save() {
    keys alt+v
    wait_for_window '^Save look$' 15
}
edit_holds() { [ "$(probe edit 'Save look' 1011)" = "text $1" ]; }
# Types $1 into the Save look dialog over the name it offers, and presses Return.
type_name() {
    local id
    id=$(xdotool search --onlyvisible --name '^Save look$' | head -1)
    [ -n "$id" ] || return 1
    xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.2
    xdotool key --window "$id" ctrl+a
    xdotool type --delay 30 "$1"
    eventually 5 edit_holds "$1" || return 1
    xdotool key --window "$id" Return
}
# Presses Return in the Save look dialog: OK, the name as it stands.
press_ok() {
    local id
    id=$(xdotool search --onlyvisible --name '^Save look$' | head -1)
    [ -n "$id" ] || return 1
    xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.2
    xdotool key --window "$id" Return
}
# Waits until the Save look dialog is closed.
save_closed() { wait_for_window_gone 'Save look' 10; }

# Records the windows mapped on the display from now on (MapNotify on the
# root, through xev), until stop_watch.
watch_pid=""
start_watch() {
    xev -root -event substructure >"$work/xev.log" 2>/dev/null &
    watch_pid=$!
    sleep 0.5
}
stop_watch() {
    sleep 0.5
    kill "$watch_pid" 2>/dev/null || true
    wait "$watch_pid" 2>/dev/null || true
    grep -c '^MapNotify' "$work/xev.log" >"$work/mapped" || true
}
# Runs swaplin.exe from $work with the arguments, watched; prints its exit code.
run_watched() {
    local code=0
    start_watch
    run_swaplin "$work" "$@" >/dev/null 2>&1 || code=$?
    stop_watch
    echo "$code"
}
mapped_windows() { cat "$work/mapped"; }

# ---- Save..., a taken name, the Looks list and OK ----

run_swaplin "$inst" /norestart >"$work/window.out" 2>&1 &
pid=$!
check "the window shows" wait_for_window '^The Swaplin$' 30
check "with no looks saved the list says so" eventually 20 shows 2111 "No looks saved yet"
check "and Delete is disabled" disabled 2113
check "Save... is enabled" enabled 2112

check "Alt+E, Y picks Yellow Faces" pick 2004 e y "Yellow Faces"
check "Alt+S, B picks Birds" pick 2005 s b "Birds"
check "Save... opens the Save look dialog" open_save
check "it offers the skin's name" test "$(probe edit 'Save look' 1011)" = "text Whistler"
check "a name can be typed over the offered one" type_name Work
check "OK closes the dialog" save_closed
check "the look's file appears in the looks folder" eventually 10 test -f "$looks/Work.ini"
check "it begins with the UTF-16LE byte-order mark" starts_with_bom "$looks/Work.ini"
check "it keeps the five rows' entries" \
    look_is "$looks/Work.ini" "Yellow Faces" "Birds" "Default Icons" "Default Interface" "Whistler"
check "the Looks list shows the new look" eventually 10 shows 2111 "Work"
check "and Delete is enabled for it" enabled 2113
check "nothing is switched by a save" test ! -e "$dtd.bak"
cp "$looks/Work.ini" "$work/first-work.ini" 2>/dev/null || true

check "Alt+I, N picks Neon" pick 2007 i n "Neon"
check "Alt+K, B picks Bluebird" pick 2006 k b "Bluebird"
open_save || true
check "the dialog offers the new skin's name" test "$(probe edit 'Save look' 1011)" = "text Bluebird"
type_name Work || true
check "a taken name asks before replacing" wait_for_window '^The Swaplin: Looks$' 15
check "the question names the look" \
    box_says "The Swaplin: Looks" 'A look named "Work" exists already.\n\nReplace it?'
answer_box "The Swaplin: Looks" n || true
wait_for_window_gone "The Swaplin: Looks" 10 || true
# The edit box answers once the window's thread is back from the question
# (Wine hides a box first and returns from it up to 2 s later); by then a
# dialog that No had ended would be hidden.
check "No keeps the name typed" eventually 10 edit_holds Work
check "and the Save look dialog open" grep -qx 'visible 1' <(probe control 'Save look' 1011)
check "No leaves the look's file as it was" same_file "$looks/Work.ini" "$work/first-work.ini"
press_ok || true
check "OK again asks again" wait_for_window '^The Swaplin: Looks$' 15
answer_box "The Swaplin: Looks" y || true
check "Yes closes the dialog" save_closed
check "Yes replaces the look with the rows' entries" \
    eventually 10 look_is "$looks/Work.ini" "Yellow Faces" "Birds" "Neon" "Default Interface" "Bluebird"
check "the replaced look still begins with the byte-order mark" starts_with_bom "$looks/Work.ini"
check "no temporary file is left in the looks folder" no_temporary_files "$looks"

# Another look whose every row differs from Work's.
pick 2004 e s "Smileys" || true
pick 2005 s c "Chimes" || true
pick 2007 i d "Default Icons" || true
pick 2008 n s "Slim" || true
pick 2006 k w "Whistler" || true
open_save || true
type_name Plain || true
save_closed || true
check "a second look is saved" \
    eventually 10 look_is "$looks/Plain.ini" "Smileys" "Chimes" "Default Icons" "Slim" "Whistler"
check "the Looks list holds both, sorted" eventually 10 looks_listed Plain Work

# Choosing Work in the Looks list selects its packs row by row.
keys alt+l w || true
check "the Looks list shows the chosen look" eventually 10 shows 2111 "Work"
check "choosing it selects its emoticons" eventually 10 shows 2004 "Yellow Faces"
check "its sounds" shows 2005 "Birds"
check "its icons" shows 2007 "Neon"
check "its interface" shows 2008 "Default Interface"
check "its skin" shows 2006 "Bluebird"
check "the Emoticons frame says the pack was asked for" \
    grep -qx 'text &Emoticons found: Yellow Faces' <(probe control "The Swaplin" 3004)
check "nothing is written before OK" test ! -e "$dtd.bak"
keys alt+o || true
check "OK ends the run" wait_for_exit "$pid" 30
wait "$pid" && code=0 || code=$?
check "with exit code 0" test "$code" -eq 0
check "the DTD names the look's packs" dtd_names Yellow Birds Neon Default
check "the profile's skin is the look's" profile_skin_is "$alice" "$win\\skins\\Bluebird\\"

# ---- /look without a window ----

code=$(run_watched /trillian "$win" /look Plain /silent /norestart)
check "/look Plain /silent exits with 0" test "$code" -eq 0
check "and shows no window" test "$(mapped_windows)" -eq 0
check "the DTD names Plain's packs" dtd_names Smileys Chimes Default Slim
check "the profile's skin is Plain's" profile_skin_is "$alice" "$win\\skins\\Whistler\\"
check "the look's file is its five lines in UTF-16LE, left so by /look" same_file "$looks/Plain.ini" <(
    printf '\xff\xfe'
    printf '[Swaplin]\r\nemotes=Smileys\r\nsounds=Chimes\r\nicons=Default Icons\r\ninterface=Slim\r\nskin=Whistler\r\n' |
        iconv -f UTF-8 -t UTF-16LE
)

# A look as a skin ships it: written by hand in the ANSI code page, two rows
# left out, one naming a pack that is not installed (its row stays).
printf '[Swaplin]\r\nemotes=Yellow\r\nsounds=Rain\r\nicons=Neon\r\n' >"$looks/Shipped.ini"
code=$(run_watched /trillian "$win" /look Shipped /silent /norestart)
check "/look of a hand-written look exits with 0" test "$code" -eq 0
check "its packs are switched to, the others stay" dtd_names Yellow Chimes Neon Slim
check "and so does the skin it leaves out" profile_skin_is "$alice" "$win\\skins\\Whistler\\"
rm -f "$looks/Shipped.ini"

cp "$dtd" "$work/before-gone.dtd"
cp "$alice" "$work/before-gone.ini"
start_watch
run_swaplin "$work" /trillian "$win" /look Gone /silent /norestart >/dev/null 2>&1 &
pid=$!
check "/look of a look that does not exist shows the error box" wait_for_window '^Swaplin: Error$' 30
check "the box names the look and the looks folder" \
    box_says "Swaplin: Error" "There is no look named \"Gone\".\\n\\nLooks are kept in $looks_win"
answer_box "Swaplin: Error" || true
check "the run ends once it is answered" wait_for_exit "$pid" 30
wait "$pid" && code=0 || code=$?
stop_watch
check "the watch of the display saw the box" test "$(mapped_windows)" -ge 1
check "with exit code 9" test "$code" -eq 9
check "nothing was switched" same_file "$dtd" "$work/before-gone.dtd"
check "the profile is as it was" same_file "$alice" "$work/before-gone.ini"

# ---- /savelook and /look with a skin whose file name is Cyrillic ----

night_skin='Ночь'
printf 'a zipped skin' >"$inst/skins/$night_skin.tsz"
# The profile holds the Cyrillic path in UTF-16: the prefix's ANSI code
# page cannot.
{
    printf '\xff\xfe'
    printf '[General]\r\nskin=%s\\skins\\%s.tsz\r\n' "$win" "$night_skin" | iconv -f UTF-8 -t UTF-16LE
} >"$alice"
code=$(run_watched /trillian "$win" /savelook Night)
check "/savelook exits with 0" test "$code" -eq 0
check "and shows no window" test "$(mapped_windows)" -eq 0
check "it writes the look's file" test -f "$looks/Night.ini"
check "in UTF-16LE with its byte-order mark" starts_with_bom "$looks/Night.ini"
check "the look keeps the client's packs and the Cyrillic skin by its name" \
    look_is "$looks/Night.ini" "Yellow Faces" "Chimes" "Neon" "Slim" "$night_skin"
check "/savelook switches nothing" dtd_names Yellow Chimes Neon Slim
check "/savelook leaves the profile alone" profile_skin_is "$alice" "$win\\skins\\$night_skin.tsz"

run_swaplin "$work" /trillian "$win" /silent /norestart /skin Bluebird /emote Smileys /iconpack Default || true
check "another skin for the profile" profile_skin_is "$alice" "$win\\skins\\Bluebird\\"
check "other packs in the DTD" dtd_names Smileys Chimes Default Slim
code=$(run_watched /trillian "$win" /look Night /silent /norestart)
check "/look Night /silent exits with 0" test "$code" -eq 0
check "and shows no window" test "$(mapped_windows)" -eq 0
check "the profile's skin is the Cyrillic archive again" profile_skin_is "$alice" "$win\\skins\\$night_skin.tsz"
check "the DTD names Night's packs" dtd_names Yellow Chimes Neon Slim

# ---- Delete: asked, then to the Recycle Bin ----

cp "$looks/Plain.ini" "$work/plain.ini" 2>/dev/null || true
run_swaplin "$inst" /norestart >"$work/window.out" 2>&1 &
pid=$!
check "the window shows again" wait_for_window '^The Swaplin$' 30
check "the Looks list holds the three looks" eventually 20 looks_listed Night Plain Work
check "Delete is disabled until a look is chosen" disabled 2113
keys alt+l p || true
check "Alt+L, P chooses Plain in the Looks list" eventually 10 shows 2111 "Plain"
check "which enables Delete" eventually 5 enabled 2113
keys alt+d || true
check "Delete asks first" wait_for_window '^The Swaplin: Looks$' 15
check "naming the look and the Recycle Bin" \
    box_says "The Swaplin: Looks" 'Move the look "Plain" to the Recycle Bin?'
answer_box "The Swaplin: Looks" n || true
wait_for_window_gone "The Swaplin: Looks" 10 || true
# The list answers once the window's thread is back from the question.
check "No keeps the look chosen" shows 2111 "Plain"
check "and its file" same_file "$looks/Plain.ini" "$work/plain.ini"
keys alt+d || true
wait_for_window '^The Swaplin: Looks$' 15 || true
answer_box "The Swaplin: Looks" y || true
check "Yes takes the file from the looks folder" eventually 10 test ! -e "$looks/Plain.ini"
check "into the Recycle Bin, byte for byte" same_file "$trash/files/Plain.ini" "$work/plain.ini"
# The trash's record of the file's place: its Unix path, percent-encoded.
came_from() {
    python3 - "$trash/info/Plain.ini.trashinfo" "$looks/Plain.ini" <<'PYTHON'
import os, sys, urllib.parse
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
paths = [urllib.parse.unquote(line[5:]) for line in lines if line.startswith("Path=")]
sys.exit(0 if lines[0] == "[Trash Info]" and len(paths) == 1 and
         os.path.realpath(paths[0]) == os.path.realpath(sys.argv[2]) else 1)
PYTHON
}
check "which knows where it came from" came_from
check "the other looks stay" test -f "$looks/Night.ini" -a -f "$looks/Work.ini"
check "the Looks list follows" eventually 10 looks_listed Night Work
check "and Delete is disabled again" eventually 5 disabled 2113
cp "$dtd" "$work/before-cancel.dtd"
keys alt+c || true
check "Cancel ends the run" wait_for_exit "$pid" 30
check "and writes nothing" same_file "$dtd" "$work/before-cancel.dtd"

# ---- the options' box ----

run_swaplin "$work" '/?' >/dev/null 2>&1 &
pid=$!
check "/? shows the options' box" wait_for_window '^The Swaplin$' 30
help=$(box_text "The Swaplin")
check "it lists /look NAME" grep -qF '/look NAME' <<<"$help"
check "and /savelook NAME" grep -qF '/savelook NAME' <<<"$help"
check "and says where the looks are kept" grep -qF "Looks are kept in $looks_win" <<<"$help"
answer_box "The Swaplin" || true
check "the run ends once it is answered" wait_for_exit "$pid" 30
wait "$pid" && code=0 || code=$?
check "with exit code 0" test "$code" -eq 0

# ---- a thousand looks ----

python3 - "$looks" <<'PYTHON'
import shutil, sys
for i in range(1, 1001):
    shutil.copyfile(f"{sys.argv[1]}/Work.ini", f"{sys.argv[1]}/Look {i:04}.ini")
PYTHON
saved=$(find "$looks" -maxdepth 1 -name '*.ini' | wc -l)
# The paced build reads the packs slowly enough (some 2.6 s) for the watch
# to be in place before the looks are listed and the list filled, which
# follows the reading.
SWAPLIN_TEST_PACK_PAUSE_MS=200 SWAPLIN_EXE=$SWAPLIN_PACED_EXE run_swaplin "$inst" /norestart >"$work/window.out" 2>&1 &
pid=$!
check "the window shows with a thousand looks saved" wait_for_window '^The Swaplin$' 30
probe responsive "The Swaplin" 5000 >"$work/answers" &
answers=$!
check "its Looks list is still empty while the packs are read" looks_counted 0
check "then holds every look" eventually 30 looks_counted "$saved"
wait "$answers" || true
longest=$(sed -n 's/^longest //p' "$work/answers")
check "the window answered all the while" grep -qx 'alive 1' "$work/answers"
check "each time within 500 ms (longest ${longest:-?} ms)" test -n "$longest" -a "${longest:-99999}" -le 500
check "the looks are sorted by name" test "$(probe combo "The Swaplin" 2111 | sed -n 's/^item [0-9]* //p')" = \
    "$(find "$looks" -maxdepth 1 -name '*.ini' -printf '%f\n' | sed 's/\.ini$//' | LC_ALL=C sort -f)"

open_save || true
type_name Many || true
save_closed || true
check "a look saved beside a thousand" eventually 10 test -f "$looks/Many.ini"
check "is listed and shown" eventually 10 shows 2111 "Many"
check "among them all" looks_counted $((saved + 1))
keys alt+l w || true
check "a look far down the list can be chosen" eventually 10 shows 2111 "Work"
check "and selects its packs" eventually 10 shows 2004 "Yellow Faces"
keys alt+c || true
check "Cancel ends the run" wait_for_exit "$pid" 30
check "without a crash" bash -c "! grep -q 'Unhandled' '$work/window.out'"

finish
