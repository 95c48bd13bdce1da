#!/usr/bin/env bash
# The details that follow a selection in the real window, read from the
# running program with the window probe: a configurable pack's Configure
# button and narrower list, the missing-preview box, an image preview opened
# through the shell, a skin's own tool and Stixe Studio started with their
# command lines and working folders, and a Skin change made with the
# keyboard that OK writes into the profile.
source "$(dirname "$0")/lib.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
win=$(winpath "$inst")
# A configurable emoticon pack (no preview), the Tuneforge shortcut, a skin
# with its own tool and one edited in Stixe Studio.
make_installation "$inst" <<'LINES'
pack emoticons|Tuned|Tuned\nEmoticons\n
file stixe/plugins/Tuned/plugin.ini|[Plugin]\nTuneforgeEnhanced=1\nDescription=Faces that wink\n
file skins/Tuneforge.lnk|not started by this test
pack skin|Studio|Studio\nEdited in Stixe Studio\n1\npair a\npair b\nskip\nstixe\n
LINES
mkdir -p "$inst/skins/Tooled" "$work/studio" "$work/viewer"
cp "$TOOL_STANDIN" "$inst/skins/Tooled/skintool.exe"
cp "$TOOL_STANDIN" "$work/studio/studio.exe"
cp "$TOOL_STANDIN" "$work/viewer/viewer.exe"
# The current icon pack has a bitmap preview (and a contact icon, which comes later).
printf 'BM' > "$inst/stixe/icons/Default/preview.bmp"
printf 'PNG' > "$inst/stixe/icons/Default/CTact-normal-48.png"
# The registry values below go again when the test ends, however it ends.
forget_registry() {
    wine reg delete 'HKCU\Software\Stixe Studio' /f >/dev/null 2>&1 || true
    wine reg delete 'HKCR\.bmp' /f >/dev/null 2>&1 || true
    wine reg delete 'HKCR\SwaplinTestBitmap' /f >/dev/null 2>&1 || true
}
trap 'forget_registry; cleanup' EXIT
# Bitmaps open in the stand-in viewer; the prefix has no association of its own for them.
wine reg add 'HKCR\.bmp' /ve /d SwaplinTestBitmap /f >/dev/null 2>&1
wine reg add 'HKCR\SwaplinTestBitmap\shell\open\command' /ve /d "\"$(winpath "$work/viewer/viewer.exe")\" \"%1\"" /f \
    >/dev/null 2>&1
printf 'Tooled\r\nA skin with its own tool\r\n0\r\nskip\r\n%s\r\n' "$win\\skins\\Tooled\\skintool.exe" \
    > "$inst/skins/Tooled/desc.txt"
wine reg add 'HKCU\Software\Stixe Studio' /ve /d "$(winpath "$work/studio")" /f >/dev/null 2>&1

probe() { wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
# Reads controls of the main window in one call; value ID NAME then gives
# what the probe printed after the name (each probe call starts a Wine process).
snapshot() { probe controls "The Swaplin" "$@" > "$work/controls"; }
value() { sed -n "s/^$1 $2 //p" "$work/controls"; }
# Clicks the middle of a control of the main window with the pointer.
click() {
    snapshot "$1"
    local at size
    at=$(value "$1" screen)
    size=$(value "$1" size)
    xdotool mousemove $((${at% *} + ${size% *} / 2)) $((${at#* } + ${size#* } / 2)) click 1
}
# Waits (at most 20 s) until file $1 exists.
wait_for_file() {
    local deadline=$((SECONDS + 20))
    while ((SECONDS < deadline)); do
        [ -s "$1" ] && return 0
        sleep 0.2
    done
    return 1
}
focus_main() {
    local id
    id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
    xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.3
    echo "$id"
}

run_swaplin "$inst" /emote Tuned /skin Tooled > "$work/run.out" 2> "$work/run.err" &
pid=$!
check "the window shows" wait_for_window "The Swaplin" 30

# Emoticons: TuneforgeEnhanced and the shortcut. Sounds: no plugin.ini.
snapshot 2004 2005 2011 2012 2013 2504 2505
check "the Emoticons Configure button is visible" test "$(value 2504 visible)" = 1
check "the Sounds Configure button is hidden" test "$(value 2505 visible)" = 0
narrow=$(value 2012 client | cut -d' ' -f1)
wide=$(value 2011 client | cut -d' ' -f1)
emoticons=$(value 2004 size | cut -d' ' -f1)
sounds=$(value 2005 size | cut -d' ' -f1)
echo "narrow template $narrow, wide template $wide, Emoticons list $emoticons, Sounds list $sounds"
check "the narrow template is narrower than the wide one" test "$narrow" -lt "$wide"
check "the Emoticons list has the narrow size" test "$emoticons" = "$narrow"
check "the Sounds list has the wide size" test "$sounds" = "$wide"
# In place: left-aligned with the size templates, level with its preview button.
check "the Emoticons list did not move" \
    test "$(value 2004 screen)" = "$(value 2012 screen | cut -d' ' -f1) $(value 2013 screen | cut -d' ' -f2)"

# A pack without a preview: the error box.
click 2013
check "the missing preview raises its box" wait_for_window "Swaplin: error" 20
check "saying there is nothing to display" \
    test "$(probe control "Swaplin: error" 65535 | sed -n 's/^text //p')" = "No preview to display"
answer_box "Swaplin: error" Return
check "the box is gone" wait_for_window_gone "Swaplin: error"

# The icon pack's bitmap opens with the shell.
click 2015
check "the icon preview opened" wait_for_file "$work/viewer/viewer.log"
sleep 0.5
check "the viewer got the icon pack's preview.bmp" \
    grep -qF "\"$win\stixe\icons\Default\preview.bmp\"" <(tr -d '\r' < "$work/viewer/viewer.log")

# The requested skin has its own tool: Configure starts it in the skin's folder.
snapshot 2506
check "the Skin Configure button reads Configure" test "$(value 2506 text)" = "Configure"
click 2506
check "the skin's tool started" wait_for_file "$inst/skins/Tooled/skintool.log"
sleep 0.5
log=$(tr -d '\r' < "$inst/skins/Tooled/skintool.log")
echo "$log"
check "the skin's tool runs in the skin's folder" grep -qxF "folder: $win\\skins\\Tooled" <<<"$log"
check "the skin's tool gets no parameters" \
    grep -qE "^command line: \"?$(sed 's/[\\.]/\\&/g' <<<"$win\\skins\\Tooled\\skintool.exe")\"? *\$" <<<"$log"

# The keyboard moves the Skin list to Studio: its button and tool follow.
mapfile -t items < <(probe combo "The Swaplin" 2006)
current=$(sed -n 's/^selected //p' <<<"${items[0]}")
target=$(printf '%s\n' "${items[@]}" | sed -n 's/^item \([0-9]*\) Studio$/\1/p')
id=$(focus_main)
xdotool key --window "$id" alt+k
steps=$((target - current))
key=Down
((steps < 0)) && { key=Up; steps=$((-steps)); }
for _ in $(seq "$steps"); do xdotool key --window "$id" "$key"; sleep 0.2; done
sleep 0.5
check "the keyboard selected Studio" test "$(probe combo "The Swaplin" 2006 | sed -n 's/^selected //p')" = "$target"
snapshot 2506
check "the Skin Configure button shows" test "$(value 2506 visible)" = 1
check "the Skin Configure button reads Stixe Studio" test "$(value 2506 text)" = "Stixe Studio"
click 2017
check "Stixe Studio started" wait_for_file "$work/studio/studio.log"
sleep 0.5
log=$(tr -d '\r' < "$work/studio/studio.log")
echo "$log"
check "Stixe Studio opens the skin folder" grep -qF "/open \"$win\\skins\\Studio\"" <<<"$log"
check "Stixe Studio runs in the program's own folder" grep -qxF "folder: $win" <<<"$log"

# OK writes the skin chosen with the keyboard into the active profile.
id=$(focus_main)
xdotool key --window "$id" alt+o
check "OK ends the run" wait_for_exit "$pid" 30
check "the profile's skin is the one chosen" grep -qxF "skin=$win\\skins\\Studio\\" <(plain "$inst/users/Alice/trillian.ini")
check "the program did not crash" bash -c "! grep -q 'Unhandled' '$work/run.err'"

finish
