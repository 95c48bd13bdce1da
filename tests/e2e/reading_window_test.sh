#!/usr/bin/env bash
# The window while an installation of 2,000 packs is read: its face is drawn
# at once, the lists say they are being read, it answers messages all the
# while, and Cancel or the close box end the run at once with nothing written.
# And once read, a list's tip keeps off its open drop-down.
#
# The program under test is its paced build, in which
# SWAPLIN_TEST_PACK_PAUSE_MS makes the reading wait before each pack, so that
# the reading lasts long enough to be watched (3 ms: some 6 s).
source "$(dirname "$0")/lib.sh"
SWAPLIN_EXE=$SWAPLIN_PACED_EXE
start_display

inst="$work/inst"
mkdir -p "$inst"
windows=$(winpath "$inst")
{
    grep -v '^#' "$e2e_here/installation.lines" |
        sed -e "s|@DIR@|${windows//\\/\\\\}|g" -e "s|@CLIENT@|$STANDIN_DIR/3.1.0.0/Trillian.exe|g"
    awk 'BEGIN {
        split("emoticons sounds icons interface skin", kinds, " ")
        for (i = 0; i < 2000; i++) {
            kind = kinds[i % 5 + 1]
            second = kind == "emoticons" ? "Emoticons" : kind == "sounds" ? "Sounds" : "A pack of " kind
            printf "pack %s|Many%d|Many %d\\n%s\\n\n", kind, i, i, second
        }
    }'
} | make_installation "$inst"

probe() { timeout 60 wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
face_probe() { timeout 30 wine "$WINDOW_FACE_PROBE" "$@" | tr -d '\r'; }
export SWAPLIN_TEST_PACK_PAUSE_MS=3

# Every file of the installation with its checksum.
tree_sums() { (cd "$inst" && find . -type f -print0 | sort -z | xargs -0 md5sum); }

reading() { probe combo "The Swaplin" 2006 | grep -q '^item 0 Reading packs\.\.\.'; }
every_list_reading() {
    local id
    for id in 2004 2005 2006 2007 2008 2009; do
        [ "$(probe combo "The Swaplin" "$id" | grep -c '^item ')" = 1 ] || return 1
        probe combo "The Swaplin" "$id" | grep -q '^item 0 Reading packs\.\.\.' || return 1
    done
}
is() { [ "$1" = "$2" ] || { echo "  got $1, expected $2" >&2; return 1; }; }
at_most() { (($1 <= $2)) || { echo "  got $1, expected at most $2" >&2; return 1; }; }
at_least() { (($1 >= $2)) || { echo "  got $1, expected at least $2" >&2; return 1; }; }

# ---- a whole reading, watched ----
run_swaplin "$inst" /caller Demo &
pid=$!
check "the window shows" wait_for_window "The Swaplin" 30
probe answers "The Swaplin" 120 >"$work/answers" &
answers_pid=$!
check "its lists say they are being read" every_list_reading
xdotool mousemove 0 767
import -window root "$work/shot.png"
check "and still do after the screenshot" reading

# The screenshot: the banner pixel for pixel at (1, 1) of the client area,
# and the OK and Cancel buttons drawn, their captions in dark pixels.
face_probe geometry 2000 2001 >"$work/geometry"
read -r _ client_x client_y _ _ < <(grep '^client ' "$work/geometry")
convert "$work/shot.png" -crop "64x64+$((client_x + 1))+$((client_y + 1))" +repage "$work/banner.png"
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
check "the banner is drawn" is "$(differing "$work/banner.png" "$e2e_here/../../res/banner.bmp")" 0
dark_pixels() {  # the pixels darker than a quarter grey in the screen rectangle X Y W H
    convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -colorspace gray -threshold 25% \
        -format '%[fx:round(w*h*(1-mean))]' info:
}
for id in 2000 2001; do
    read -r _ _ x y w h _ < <(grep "^control $id " "$work/geometry")
    check "button $id is drawn with its caption" at_least "$(dark_pixels "$x" "$y" "$w" "$h")" 20
done

check "the reading ends with the lists filled" wait_for_exit "$answers_pid" 120
read -r _ longest < <(grep '^longest ' "$work/answers")
read -r _ while_reading < <(grep '^reading ' "$work/answers")
check "the window saw the reading through" grep -q '^ready 1' "$work/answers"
check "it answered at least 20 messages meanwhile" at_least "$(awk '/^sent / { print $2 }' "$work/answers")" 20
check "each within 100 ms while the packs were read" at_most "$while_reading" 100
# The lists' filling and the initial selection after the reading run in
# messages of their own; on a busy machine they take some 50 to 200 ms.
check "and within 500 ms from the window's showing until it was ready" at_most "$longest" 500
check "the Skin list holds the skins" at_least "$(probe combo "The Swaplin" 2006 | grep -c '^item ')" 400

# The Profile list's tip shows as the pointer rests on the list; once the
# list has dropped down, no tip shows over it while the pointer stays there.
read -r _ _ px py pw ph _ < <(face_probe geometry 2009 | grep '^control 2009 ')
px=$((px + pw / 2)) py=$((py + ph / 2))
profile_tip_shows() {
    local deadline=$((SECONDS + 20)) waited
    while ((SECONDS < deadline)); do
        xdotool mousemove "$px" $((py + 60)) sleep 0.3 mousemove "$px" "$py" sleep 0.2 mousemove $((px + 1)) "$py"
        for waited in 1 2 3 4 5 6 7 8; do
            sleep 0.5
            face_probe tips | grep -q '^tip Trillian user profile' && return 0
        done
    done
    return 1
}
no_tip_while_dropped() {
    local step
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((px + step % 2)) "$py"
        sleep 0.5
        probe combo "The Swaplin" 2009 | grep -qx 'dropped 1' || { echo "  the list closed" >&2; return 1; }
        if face_probe tips | grep -q '^tip '; then face_probe tips >&2; return 1; fi
    done
}
check "the Profile list's tip shows" profile_tip_shows
xdotool click 1
sleep 0.5
check "no tip shows over its open drop-down" no_tip_while_dropped
xdotool key Escape
xdotool windowfocus "$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)" 2>/dev/null || true
probe close "The Swaplin" 0
check "the run ends" wait_for_exit "$pid" 30
before=$(tree_sums)

# ---- Cancel, then the close box, while the packs are read ----
# The reading would now last 20 s and more; a run that ends within 5 s (a
# close under Wine takes about 2) did not wait for it.
export SWAPLIN_TEST_PACK_PAUSE_MS=10
for how in cancel close; do
    run_swaplin "$inst" /emote Many0 &
    pid=$!
    wait_for_window "The Swaplin" 30
    check "$how: the packs are being read" reading
    if [ "$how" = cancel ]; then
        id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
        xdotool windowfocus "$id" 2>/dev/null || true
        xdotool key --window "$id" alt+c
    else
        probe close "The Swaplin" 0
    fi
    code=0
    start=$(date +%s%N)
    check "$how: the run ends at once" wait_for_exit "$pid" 5
    wait "$pid" || code=$?
    echo "  ended after $((($(date +%s%N) - start) / 1000000)) ms"
    check "$how: with exit code 0" is "$code" 0
    check "$how: every file as it was" is "$(tree_sums)" "$before"
done

finish
