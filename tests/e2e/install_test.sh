#!/usr/bin/env bash
# Installing pack archives with the real swaplin.exe: /install of each kind,
# silent and with the window, a refused archive, and a file dropped on a row
# through the X drag-and-drop protocol, which Wine turns into WM_DROPFILES.
source "$(dirname "$0")/lib.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
win=$(winpath "$inst")
downloads="$work/downloads"
mkdir -p "$downloads"
probe() { wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }

# Archives of each form, made by Python's zipfile.
python3 - "$downloads" <<'EOF'
import sys, zipfile
out = sys.argv[1]
def make(name, files, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(f"{out}/{name}", "w", method) as z:
        for path, data in files:
            z.writestr(path, data)
make("Happy.zip", [("desc.txt", "Happy Faces\r\nEmoticons\r\n"), ("main.xml", "<emoticons/>")])
make("waves-1.2.zip", [("Waves/desc.txt", "Waves\nsounds of the sea\n"), ("Waves/wav/surf.wav", "RIFF" * 100)],
     zipfile.ZIP_STORED)
make("Glass.zip", [("Glass/desc.txt", "Glass Icons\nClear icons\n"), ("Glass/main.xml", "<icons/>"),
                   ("Glass/img/", "")])
make("Wide.zip", [("desc.txt", "Wide\nA wide interface\n"), ("main.xml", "<interface/>")])
make("Autumn.zip", [("Autumn/desc.txt", "Autumn\nBrown leaves\n")])
make("Dropped.zip", [("Dropped/desc.txt", "Dropped Icons\nFrom the desktop\n")])
make("Evil.zip", [("desc.txt", "Evil\nEmoticons\n"), ("../../escaped.txt", "out")])
make("Kindless.zip", [("Kindless/desc.txt", "Kindless\nno kind\n")])
EOF
printf 'a zipped skin' > "$downloads/Winter.tsz"

listing() { (cd "$inst" && find . | sort); }

# Silent: installed and switched to at once.
run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/Happy.zip")"
check "silent /install of an emoticon pack exits 0" test $? -eq 0
check "the emoticon pack is unpacked into plugins" test -f "$inst/stixe/plugins/Happy/main.xml"
check "the DTD names the new emoticon pack" \
    grep -qF $'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Happy/main.xml">' <(plain "$inst/stixe/trillian.dtd")

(cd "$downloads" && run_swaplin "$downloads" /silent /noupdate /trillian "$win" /install waves-1.2.zip)
check "silent /install of a sound pack named by a relative path exits 0" test $? -eq 0
check "the sound pack keeps its top folder's name" same_file "$inst/stixe/plugins/Waves/wav/surf.wav" \
    <(python3 -c 'print("RIFF" * 100, end="")')
check "the DTD names the new sound pack" \
    grep -qF '"../../stixe/plugins/Waves/main.xml"' <(plain "$inst/stixe/trillian.dtd")

run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/Wide.zip")" /as interface
check "silent /install /as interface exits 0" test $? -eq 0
check "the DTD names the new interface pack" \
    grep -qF '"../../stixe/interface/Wide/main.xml"' <(plain "$inst/stixe/trillian.dtd")

run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/Autumn.zip")" /as sk
check "silent /install /as skin exits 0" test $? -eq 0
check "the active profile's skin is the new skin folder" \
    grep -qxF "skin=$win\\skins\\Autumn\\" <(plain "$inst/users/Alice/trillian.ini")

run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/Winter.tsz")"
check "silent /install of a zipped skin exits 0" test $? -eq 0
check "the zipped skin is copied under its own name" same_file "$inst/skins/Winter.tsz" "$downloads/Winter.tsz"
check "the active profile's skin is the zipped skin" \
    grep -qxF "skin=$win\\skins\\Winter.tsz" <(plain "$inst/users/Alice/trillian.ini")

# Refused: a box that says why, exit code 7, nothing written anywhere.
before=$(listing)
cp "$inst/stixe/trillian.dtd" "$work/before.dtd"
run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/Evil.zip")" &
pid=$!
check "a refused archive shows the error box" wait_for_window "Swaplin: Error" 30
check "the box names the unsafe entry" \
    grep -qF 'unsafe entry "../../escaped.txt"' <(probe control "Swaplin: Error" 65535)
answer_box "Swaplin: Error"
rc=0
wait "$pid" || rc=$?
check "a refused archive exits with 7" test $rc -eq 7
check "nothing is left behind" test "$(listing)" = "$before"
check "nothing escaped" test ! -e "$work/escaped.txt" -a ! -e "$inst/escaped.txt"
check "nothing was switched" same_file "$inst/stixe/trillian.dtd" "$work/before.dtd"

run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/Kindless.zip")" &
pid=$!
answer_box "Swaplin: Error"
rc=0
wait "$pid" || rc=$?
check "an archive of unknown kind without /as exits with 7" test $rc -eq 7
check "and leaves nothing behind" test "$(listing)" = "$before"

# With the window: it opens with the new pack selected, nothing switched before OK.
run_swaplin "$inst" /noupdate /install "$(winpath "$downloads/Glass.zip")" /as icons &
pid=$!
check "the window opens after /install" wait_for_window "The Swaplin" 30
check "the new icon pack is listed and selected" \
    grep -qx 'selected 1' <(probe combo "The Swaplin" 2007)
check "the list holds it under its name" grep -qx 'item 1 Glass Icons' <(probe combo "The Swaplin" 2007)
check "the Icons frame says it was requested" \
    grep -qx 'text &Icons found: Glass Icons' <(probe control "The Swaplin" 3007)
check "the empty folder is unpacked too" test -d "$inst/stixe/icons/Glass/img"
check "nothing is switched before OK" \
    bash -c "! grep -qF 'icons/Glass/main.xml' '$inst/stixe/trillian.dtd'"

# A drop on the Icons row while the window is open.
read -r _ left top < <(probe control "The Swaplin" 2007 | grep '^screen')
check "Wine takes the drop on the Icons list" drop_file $((left + 20)) $((top + 6)) "$downloads/Dropped.zip"
deadline=$((SECONDS + 20))
until probe combo "The Swaplin" 2007 | grep -q 'Dropped Icons' || ((SECONDS > deadline)); do sleep 0.3; done
check "the dropped pack is in the Icons list" grep -qx 'item 1 Dropped Icons' <(probe combo "The Swaplin" 2007)
check "and selected" grep -qx 'selected 1' <(probe combo "The Swaplin" 2007)
check "the Icons frame names it" grep -qx 'text &Icons found: Dropped Icons' <(probe control "The Swaplin" 3007)
check "the dropped pack is unpacked into icons" test -f "$inst/stixe/icons/Dropped/desc.txt"
check "no error box came" bash -c '! xdotool search --onlyvisible --name "^Swaplin: Error$" >/dev/null'

id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
xdotool windowfocus "$id" 2>/dev/null || true
xdotool key --window "$id" alt+o
wait_for_exit "$pid" 30
check "OK switches to the dropped pack" \
    grep -qF '"../../stixe/icons/Dropped/main.xml"' <(plain "$inst/stixe/trillian.dtd")
check "no temporary folder is left" bash -c "! find '$inst' -name '.SWi*' | grep -q ."

finish
