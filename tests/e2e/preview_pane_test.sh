#!/usr/bin/env bash
# The preview pane under Wine, at 96 and at 192 dots per inch: a pack's
# picture of four blocks of colour shows in the pane, scaled, in its colours
# and places; the arrow keys in an open list move the pane along and Escape
# brings the old choice back; a zipped skin's picture shows; a damaged
# picture and one that declares 20,000 x 20,000 pixels show "No preview"
# while the window keeps answering; previews=0 leaves the pane out and the
# window its size; the pane moves none of the other controls.
#
# The resolution is a setting of the Wine prefix, so the test works on a copy
# of it and leaves the shared prefix as it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/status_window.sh"
source "$(dirname "$0")/preview_pane.sh"
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX="$work/prefix"
start_display 2048x1536  # the whole window at 192 DPI, pane and all

pictures() { python3 "$e2e_here/preview_pictures.py" "$@"; }
inst="$work/inst"
make_standard_installation "$inst"
# Icons: a picture smaller than the pane and one far larger; Sounds: a
# preview sound; Interface: a damaged picture and a giant one; Skin: a
# zipped skin with its picture in its one top folder (and Retro.tsz, which
# is no zip at all).
pictures quadrants "$inst/stixe/icons/Default/preview.png" 200 120
pictures quadrants "$inst/stixe/icons/Neon/preview.png" 1200 720
printf 'RIFF....WAVE' >"$inst/stixe/plugins/Chimes/preview.wav"
pictures damaged "$inst/stixe/interface/Default/preview.png"
pictures huge "$inst/stixe/interface/Slim/preview.png"
pictures quadrants "$work/boxed.png" 160 160
pictures tsz "$inst/skins/Boxed.tsz" Boxed "$work/boxed.png"

is() { [ "$1" = "$2" ] || { echo "  got $1, expected $2" >&2; return 1; }; }
at_most() { (($1 <= $2)) || { echo "  got $1, expected at most $2" >&2; return 1; }; }

# The template's controls: every control of dialog template 1000.
template_controls=$(sed -n 's/^ *CONTROL "[^"]*", \([0-9]*\),.*/\1/p' "$e2e_here/../../res/dialog.rc" | tr '\n' ' ')
frames="3004 3005 3007 3008 3006"

# Starts the window on the installation and waits until its lists are filled;
# sets pid and the geometry of the template's controls and the pane.
open_window() {
    run_swaplin "$inst" >"$work/run.out" 2>>"$work/run.err" &
    pid=$!
    wait_for_window "The Swaplin" 30 || return 1
    window_probe answers "The Swaplin" 60 | grep -qx 'ready 1' || return 1
    unset client_w
    # shellcheck disable=SC2086
    read_geometry $template_controls 2100
}
close_window() {
    window_probe close "The Swaplin" 0
    wait_for_exit "$pid" 30 || kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
# Every template control's rectangle relative to the client area, one a line.
relative_rects() {
    local id name x y w h
    for id in $template_controls; do
        name="rect_$id"
        read -r x y w h _ <<<"${!name}"
        echo "$id $((x - client_x)) $((y - client_y)) $w $h"
    done
}

# Checks that the pane shows the four-colour picture of W x H pixels ($2, $3)
# drawn as its text says: a screenshot of the pane holds the four colours at
# the centres of the drawn picture's quarters, the picture's proportions
# kept, within the pane, not enlarged beyond the display's scale (dpi $4).
# Sets drawn_w and drawn_h. $1 names the case.
shows_quadrants() {
    local what=$1 w=$2 h=$3 dpi=$4 text px py pw ph found bx by bw bh quarters
    text=$(pane_text)
    if ! [[ $text =~ \\nPicture\ ([0-9]+)x([0-9]+)$ ]]; then
        check "$what: the pane says it drew a picture" false
        echo "  the pane says \"$text\""
        return
    fi
    drawn_w=${BASH_REMATCH[1]} drawn_h=${BASH_REMATCH[2]}
    read -r px py < <(window_probe control "The Swaplin" 2100 | sed -n 's/^screen //p')
    read -r pw ph < <(window_probe control "The Swaplin" 2100 | sed -n 's/^size //p')
    xdotool mousemove 0 1535
    sleep 0.5
    import -window root "$work/shot.png"
    found=$(convert "$work/shot.png" -crop "${pw:-1}x${ph:-1}+${px:-0}+${py:-0}" +repage ppm:- |
        python3 "$e2e_here/find_picture.py" || true)
    read -r _ bx by bw bh <<<"$(grep '^box ' <<<"$found" || true)"
    quarters=$(sed -n 's/^quadrants //p' <<<"$found")
    check "$what: red, green, blue and yellow in their quarters" is "$quarters" "red green blue yellow"
    check "$what: the coloured picture on the screen is the drawn ${drawn_w}x${drawn_h} (within a pixel)" \
        test "${bw:-0}" -ge $((drawn_w - 2)) -a "${bw:-0}" -le "$drawn_w" -a "${bh:-0}" -ge $((drawn_h - 2)) \
        -a "${bh:-0}" -le "$drawn_h"
    check "$what: its proportions kept (${w}x${h} drawn ${drawn_w}x${drawn_h})" \
        at_most $(((drawn_w * h - drawn_h * w) ** 2)) $(((w > h ? w : h) ** 2))
    check "$what: it fits in the pane (${pw:-0}x${ph:-0})" test "$drawn_w" -le "${pw:-0}" -a "$drawn_h" -le "${ph:-0}"
    check "$what: no larger than its size times the display's scale" at_most "$drawn_w" $((w * dpi / 96))
}

# The size of the window's client area without the pane (template 1000 at
# each resolution), measured on the window before the pane existed.
declare -A template_size=([96]="376 419" [192]="699 774")
declare -A small_drawn

for dpi in 96 192; do
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wineserver -w

    # ---- previews=0: the window of the template alone, without the pane ----
    printf '[Swaplin]\r\npreviews=0\r\n' >"$inst/swaplin.ini"
    if ! open_window; then
        check "$dpi DPI, previews=0: the window shows and its geometry can be read" false
        wineserver -k
        continue
    fi
    read -r template_w template_h <<<"${template_size[$dpi]}"
    check "$dpi DPI, previews=0: the window keeps the column beside the rows, for the looks" \
        test "$client_w" -gt "$template_w" -a "$client_h" -eq "$template_h"
    check "$dpi DPI, previews=0: the looks are there" \
        bash -c "timeout 30 wine '$WINDOW_PROBE' control 'The Swaplin' 2111 >/dev/null 2>&1"
    check "$dpi DPI, previews=0: there is no pane" \
        bash -c "! timeout 30 wine '$WINDOW_PROBE' control 'The Swaplin' 2100 >/dev/null 2>&1"
    relative_rects >"$work/rects-without"
    width_without=$client_w height_without=$client_h
    close_window
    rm "$inst/swaplin.ini"

    # ---- the pane ----
    if ! open_window; then
        check "$dpi DPI: the window shows and its geometry can be read" false
        wineserver -k
        continue
    fi
    relative_rects >"$work/rects-with"
    check "$dpi DPI: every control of the template keeps its rectangle" \
        bash -c "diff '$work/rects-without' '$work/rects-with' >&2"
    check "$dpi DPI: the pane takes its place in the column: the window keeps its size" \
        test "$client_w" -eq "$width_without" -a "$client_h" -eq "$height_without"
    read -r pane_x pane_y pane_w pane_h pane_visible <<<"$rect_2100"
    rightmost=0
    for id in $frames; do
        local_rect="rect_$id"
        read -r x _ w _ _ <<<"${!local_rect}"
        ((x + w > rightmost)) && rightmost=$((x + w))
    done
    read -r _ emoticons_top _ _ _ <<<"$rect_3004"
    read -r _ interface_top _ interface_h _ <<<"$rect_3008"
    check "$dpi DPI: the pane shows" is "$pane_visible" 1
    check "$dpi DPI: right of the rows" test "$pane_x" -ge "$rightmost"
    check "$dpi DPI: and inside the window" test $((pane_x + pane_w)) -le $((client_x + client_w))
    check "$dpi DPI: from the Emoticons frame's top" is "$pane_y" "$emoticons_top"
    check "$dpi DPI: to the Interface frame's bottom" is $((pane_y + pane_h)) $((interface_top + interface_h))

    id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
    xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.5

    # The Icons list takes the focus (Alt+I): the pane shows its pack's picture.
    xdotool key --window "$id" alt+i
    check "$dpi DPI: the Icons list's focus brings its picture" pane_says 'Icons\\nDefault Icons\\nPicture [0-9]+x[0-9]+'
    shows_quadrants "$dpi DPI, a 200x120 picture" 200 120 "$dpi"
    small_drawn[$dpi]=${drawn_w:-0}
    default_text=$(pane_text)

    # The list opened, Down: the next pack, its picture scaled down into the pane.
    xdotool key --window "$id" alt+Down
    sleep 0.5
    check "$dpi DPI: Alt+Down opens the list" grep -qx 'dropped 1' <(window_probe combo "The Swaplin" 2007)
    xdotool key --window "$id" Down
    check "$dpi DPI: Down in the open list shows the next pack" pane_says 'Icons\\nNeon\\nPicture [0-9]+x[0-9]+'
    check "$dpi DPI: and selects it" grep -qx 'selected 1' <(window_probe combo "The Swaplin" 2007)
    shows_quadrants "$dpi DPI, a 1200x720 picture" 1200 720 "$dpi"
    check "$dpi DPI: that picture is drawn smaller than its size" test "${drawn_w:-1200}" -lt 1200

    # Escape: the old choice and its picture come back.
    xdotool key --window "$id" Escape
    check "$dpi DPI: Escape brings the old pack back to the pane" pane_says "${default_text//\\/\\\\}"
    check "$dpi DPI: and to the list" grep -qx 'selected 0' <(window_probe combo "The Swaplin" 2007)
    check "$dpi DPI: which is closed" grep -qx 'dropped 0' <(window_probe combo "The Swaplin" 2007)
    shows_quadrants "$dpi DPI, the 200x120 picture again" 200 120 "$dpi"

    # A zipped skin's picture, from its one top folder; a .tsz that is no zip.
    boxed=$(window_probe combo "The Swaplin" 2006 | sed -n 's/^item \([0-9]*\) Boxed$/\1/p')
    retro=$(window_probe combo "The Swaplin" 2006 | sed -n 's/^item \([0-9]*\) Retro$/\1/p')
    window_probe select "The Swaplin" 2006 "${boxed:-0}"
    check "$dpi DPI: a zipped skin's picture" pane_says 'Skin\\nBoxed\\nPicture [0-9]+x[0-9]+'
    shows_quadrants "$dpi DPI, the zipped skin's 160x160 picture" 160 160 "$dpi"
    window_probe select "The Swaplin" 2006 "${retro:-0}"
    check "$dpi DPI: a .tsz that is no zip has no preview" pane_says 'Skin\\nRetro\\nNo preview'

    # A sound pack: the pane says what the > button plays.
    window_probe select "The Swaplin" 2005 "$(window_probe combo "The Swaplin" 2005 |
        sed -n 's/^item \([0-9]*\) Chimes$/\1/p')"
    check "$dpi DPI: a sound pack's preview is told" \
        pane_says 'Sounds\\nChimes\\nThis pack plays preview\.wav with the > button\.'

    # Hostile pictures, while the window is asked for an answer every 20 ms.
    windows_before=$(xdotool search --onlyvisible --class 'swaplin' 2>/dev/null | wc -l || true)
    window_probe responsive "The Swaplin" 6000 >"$work/responsive" &
    responsive_pid=$!
    sleep 0.5
    window_probe select "The Swaplin" 2008 0
    check "$dpi DPI: a damaged PNG shows No preview" pane_says 'Interface\\nDefault Interface\\nNo preview'
    window_probe select "The Swaplin" 2008 1
    check "$dpi DPI: a PNG of 20,000 x 20,000 pixels shows No preview" pane_says 'Interface\\nSlim\\nNo preview'
    wait "$responsive_pid" || true
    check "$dpi DPI: the window answered all the while" grep -qx 'alive 1' "$work/responsive"
    check "$dpi DPI: each time within 500 ms" \
        at_most "$(sed -n 's/^longest //p' "$work/responsive")" 500
    check "$dpi DPI: and no other window showed" \
        is "$(xdotool search --onlyvisible --class 'swaplin' 2>/dev/null | wc -l)" "$windows_before"

    close_window
    check "$dpi DPI: the run ended without a crash" bash -c "! grep -q 'Unhandled' '$work/run.err'"
    wineserver -k
done

# The pane is laid out in dialog units, and the picture follows the display's scale.
check "the 200x120 picture is drawn about twice as wide at 192 DPI as at 96" \
    test $((small_drawn[192] * 10)) -ge $((small_drawn[96] * 18)) -a "${small_drawn[96]}" -gt 0

finish
