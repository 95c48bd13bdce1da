#!/usr/bin/env bash
# What a screen reader is told of the real swaplin.exe's window under Wine,
# read from another process through the controls' accessible objects: the
# rows' > buttons say what they do, the preview pane is a picture whose value
# says in words what it shows, each list is named by its row's caption and
# described by its status. And the keyboard's way to installing a pack: the
# system menu's "Install a pack..." item and Ctrl+O open the system's file
# dialog, and the archive typed into it installs as one dropped on the row
# that has the focus does.
source "$(dirname "$0")/lib.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
# Every icon pack (the row chosen at random) and the Yellow emoticon pack
# can be configured: their rows show their Configure buttons, which Tab
# meets between the list and its > button.
make_installation "$inst" <<'LINES'
file stixe/icons/Default/plugin.ini|[Plugin]\nTuneforgeEnhanced=1\n
file stixe/icons/Neon/plugin.ini|[Plugin]\nTuneforgeEnhanced=1\n
file stixe/plugins/Yellow/plugin.ini|[Plugin]\nTuneforgeEnhanced=1\n
file skins/Tuneforge.lnk|not started by this test
LINES
# Yellow Faces (the requested emoticon pack, which the pane shows first) has
# a picture of 120 x 80 pixels, which the pane draws at its size; Chimes a
# preview sound.
python3 "$e2e_here/preview_pictures.py" smileys "$inst/stixe/plugins/Yellow/preview.bmp" 120 80
printf 'RIFF....WAVE' >"$inst/stixe/plugins/Chimes/preview.wav"

# The archives the file dialog is given: an icon pack, whose kind only the
# row it goes to says (as a drop, it installs into the row that has the
# focus), and a sound pack, whose desc.txt says its kind.
downloads="$work/downloads"
mkdir -p "$downloads"
python3 - "$downloads" <<'PY'
import sys, zipfile
out = sys.argv[1]
def make(name, files):
    with zipfile.ZipFile(f"{out}/{name}", "w", zipfile.ZIP_DEFLATED) as z:
        for path, data in files:
            z.writestr(path, data)
make("Keyed.zip", [("Keyed/desc.txt", "Keyed Icons\r\nChosen from the keyboard\r\n"), ("Keyed/main.xml", "<icons/>")])
make("Typed.zip", [("Typed/desc.txt", "Typed Sounds\r\nsounds of keys\r\n"), ("Typed/main.xml", "<sounds/>"),
                   ("Typed/wav/key.wav", "RIFF" * 50)])
PY

window_probe() { timeout 30 wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
# accessible ID FIELD: the control's name, role, value or description.
accessible() { window_probe accessible "The Swaplin" "$1" | sed -n "s/^$1 $2 //p"; }
control_text() { window_probe control "The Swaplin" "$1" | sed -n 's/^text //p'; }
is() { [ "$1" = "$2" ] || { echo "  got \"$1\", expected \"$2\"" >&2; return 1; }; }
starts_with() { [[ $1 == "$2"* ]] || { echo "  got \"$1\", expected it to start with \"$2\"" >&2; return 1; }; }

# Waits (at most 10 s) until control $1's accessible value is $2.
value_is() {
    local deadline=$((SECONDS + 10)) value
    while ((SECONDS < deadline)); do
        value=$(accessible "$1" value)
        [ "$value" = "$2" ] && return 0
        sleep 0.2
    done
    echo "  the value is \"$value\", expected \"$2\"" >&2
    return 1
}

# Waits (at most 10 s) until the pane shows row $1 (its first line); prints its text.
pane_on_row() {
    local deadline=$((SECONDS + 10)) text
    while ((SECONDS < deadline)); do
        text=$(control_text 2100)
        [[ $text == "$1\\n"* ]] && break
        sleep 0.2
    done
    echo "$text"
}

# Waits (at most $1 seconds) until the window answers again: under Wine
# without a window manager its thread may stand still for about 2 s after
# a box or dialog of its own closes.
window_answers() {
    local deadline=$((SECONDS + $1))
    while ((SECONDS < deadline)); do
        window_probe responsive "The Swaplin" 100 | grep -qx 'alive 1' && return 0
        sleep 0.2
    done
    return 1
}

# The visible X windows, one id a line.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort || true; }

# Waits (at most 5 s) for a window that was not among $1 (Wine's popup
# menu has no title of its own).
new_window_shows() {
    local deadline=$((SECONDS + 5))
    while ((SECONDS < deadline)); do
        [ -n "$(comm -13 <(echo "$1") <(visible_windows))" ] && return 0
        sleep 0.1
    done
    return 1
}

# The system's file dialog, titled "Install a pack": waits (at most 20 s)
# for it, types the archive's Windows path into its file name box (which has
# the focus) and presses Return. $1 names the way it was opened.
open_in_dialog() {
    local what=$1 archive=$2 title="Install a pack" dialog filter
    if ! wait_for_window "^$title\$" 20; then
        check "$what opens the file dialog" false
        return 1
    fi
    dialog=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
    check "$what opens the file dialog" true
    # Its chosen file type (Wine's control 1136) is the pack archives.
    filter=$(window_probe choice "$title" 1136 | sed -n 's/^item [0-9]* //p')
    check "$what: the dialog's file types are .zip and .tsz (\"$filter\")" \
        grep -qiE '\.zip.*\.tsz|\.tsz.*\.zip' <<<"$filter"
    xdotool windowfocus "$dialog" 2>/dev/null || true
    sleep 0.5
    xdotool type --delay 20 "$(winpath "$archive")"
    xdotool key Return
    check "$what: the dialog closes with Return" wait_for_window_gone "$title" 10
}

# Waits (at most 30 s) until list $1 has entry $2 selected, the pack installed.
pack_selected() {
    local deadline=$((SECONDS + 30)) choice
    while ((SECONDS < deadline)); do
        choice=$(window_probe choice "The Swaplin" "$1")
        grep -qxF "item $(sed -n 's/^selected //p' <<<"$choice") $2" <<<"$choice" && return 0
        sleep 0.3
    done
    echo "  the list says: $choice" >&2
    return 1
}

# Emoticons requested, Sounds not installed, Icons chosen at random; the
# Skin, Interface and Profile rows current.
run_swaplin "$inst" /emote Yellow /sound Nowhere /random i >"$work/run.out" 2>"$work/run.err" &
pid=$!
if ! wait_for_window "The Swaplin" 30 || ! window_probe answers "The Swaplin" 60 | grep -qx 'ready 1'; then
    check "the window shows with its lists filled" false
    finish
    exit
fi
check "the window shows with its lists filled" true

# ---- the rows' > buttons ----
window_probe accessible "The Swaplin" 2013 2014 2015 2016 2017 >"$work/buttons"
while read -r id name; do
    check "button $id is named \"$name\"" is "$(sed -n "s/^$id name //p" "$work/buttons")" "$name"
    check "button $id still shows \">\"" is "$(control_text "$id")" ">"
done <<'BUTTONS'
2013 Preview emoticons
2014 Play sounds
2015 Preview icons
2016 Preview interface
2017 Preview skin
BUTTONS

# ---- the preview pane ----
check "the pane is named Preview" is "$(accessible 2100 name)" "Preview"
check "the pane's role is a picture's (ROLE_SYSTEM_GRAPHIC)" is "$(accessible 2100 role)" 40
check "the pane says in its value what it shows: the requested pack's picture" \
    value_is 2100 "Emoticons: Yellow Faces, picture 120 by 80"
check "as the pane itself does" is "$(control_text 2100)" 'Emoticons\nYellow Faces\nPicture 120x80'

id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
xdotool windowfocus "$id" 2>/dev/null || true
sleep 0.5
xdotool key alt+n  # the Interface list takes the focus: the pane follows it
check "a pack without a preview: its value says so" value_is 2100 "Interface: Default Interface, no preview"
xdotool key alt+s
sound_text=$(pane_on_row Sounds)
check "the pane follows the Sounds list (it says \"$sound_text\")" starts_with "$sound_text" 'Sounds\nChimes\n'
sound_value=$(accessible 2100 value)
check "a sound pack: the value names the row and the pack (\"$sound_value\")" starts_with "$sound_value" \
    "Sounds: Chimes"

# ---- the pack lists: the row's caption, and its status in words ----
window_probe accessible "The Swaplin" 2004 2005 2006 2007 2008 2009 >"$work/lists"
while read -r list row status; do
    caption=$(control_text $((list + 1000)))
    check "$row's caption is read (\"$caption\")" starts_with "${caption//&/}" "$row"
    check "list $list is named by its row's caption, without its &" \
        is "$(sed -n "s/^$list name //p" "$work/lists")" "${caption//&/}"
    check "list $list is described as $status" is "$(sed -n "s/^$list description //p" "$work/lists")" "$status"
done <<'LISTS'
2004 Emoticons requested
2005 Sounds not installed
2006 Skin current
2007 Icons chosen at random
2008 Interface current
2009 Profile current
LISTS

# ---- Tab: every control in reading order ----
focused() { window_probe focus "The Swaplin" 0 | sed -n 's/^focus //p'; }
xdotool windowfocus "$id" 2>/dev/null || true
sleep 0.3
xdotool key alt+e
order=$(focused)
for _ in $(seq 30); do
    xdotool key Tab
    sleep 0.2
    next=$(focused)
    [ "$next" = 2004 ] && break
    order="$order $next"
done
# Down the rows (list, Configure where it shows, >), the Profile, then the
# looks' enabled buttons (no look is saved: the list and Delete are off), OK
# and Cancel.
check "Tab goes through the controls in reading order" is "$order" \
    "2004 2504 2013 2005 2014 2007 2507 2015 2008 2016 2006 2017 2009 2112 2114 2000 2001"

# ---- installing a pack from the keyboard ----
# The Icons list has the focus; the system menu (Alt+Space), its item by its letter.
xdotool windowfocus "$id" 2>/dev/null || true
sleep 0.3
xdotool key alt+i
before=$(visible_windows)
xdotool key alt+space
check "Alt+Space opens the system menu" new_window_shows "$before"
xdotool key i
if open_in_dialog "the system menu's Install a pack..." "$downloads/Keyed.zip"; then
    check "the archive chosen installs into the focused row: the pack is listed and selected" \
        pack_selected 2007 "Keyed Icons"
    check "its folder holds its files" test -f "$inst/stixe/icons/Keyed/desc.txt" -a \
        -f "$inst/stixe/icons/Keyed/main.xml"
    check "the row's caption names it, as after a drop" is "$(control_text 3007)" "&Icons found: Keyed Icons"
    check "and the list's name follows its caption" is "$(accessible 2007 name)" "Icons found: Keyed Icons"
fi
check "the window answers after the dialog" window_answers 15

# Ctrl+O, the Sounds list having the focus.
xdotool windowfocus "$id" 2>/dev/null || true
sleep 0.3
xdotool key alt+s ctrl+o
if open_in_dialog "Ctrl+O" "$downloads/Typed.zip"; then
    check "the archive chosen installs: the sound pack is listed and selected" pack_selected 2005 "Typed Sounds"
    check "its folder holds its files" same_file "$inst/stixe/plugins/Typed/wav/key.wav" \
        <(python3 -c 'print("RIFF" * 50, end="")')
    check "the row's caption names it" is "$(control_text 3005)" "&Sounds found: Typed Sounds"
fi
check "the window answers after the dialog" window_answers 15
check "no error box came" bash -c '! xdotool search --onlyvisible --name "^Swaplin: Error$" >/dev/null'
check "no temporary folder is left" bash -c "! find '$inst' -name '.SWi*' | grep -q ."

window_probe close "The Swaplin" 0
wait_for_exit "$pid" 30 || kill "$pid" 2>/dev/null || true
check "nothing was switched: the window was closed without OK" \
    bash -c "! grep -qE 'icons/Keyed/|plugins/Typed/' '$inst/stixe/trillian.dtd'"
check "without a crash" bash -c "! grep -q 'Unhandled' '$work/run.err'"

finish
