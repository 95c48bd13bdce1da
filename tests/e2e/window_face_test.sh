#!/usr/bin/env bash
# The window's face under Wine: the white band and the banner, the status
# colours of the rows, the icon, the hand over the title, the tooltips, the
# manifest, and Escape doing nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/status_window.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
cp "$inst/stixe/trillian.dtd" "$work/original.dtd"

check "the window shows" open_status_window "$inst"
sleep 1  # let it paint
check "its geometry can be read" read_geometry 3004 3005 3006 3007 3008 3009 2000 1200 2005
xdotool mousemove 0 767  # away from the window: no hover, no tip
sleep 0.5
import -window root "$work/shot.png"

# How many pixels of colour "r,g,b" ($1) the screen rectangle X Y W H holds.
count_colour() {
    local hex
    IFS=, read -r r g b <<<"$1"
    printf -v hex '#%02X%02X%02X' "$r" "$g" "$b"
    convert "$work/shot.png" -crop "$4x$5+$2+$3" +repage -format %c histogram:info:- |
        awk -v hex="$hex" '$0 ~ hex" " { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
is() { [ "$1" = "$2" ] || { echo "  got $1, expected $2" >&2; return 1; }; }
at_least() { (($1 >= $2)) || { echo "  got $1, expected at least $2" >&2; return 1; }; }

# The band: white across the whole client width and down to row 64; the
# title texts end above row 53, the banner leaves columns 0 and 65 free.
white=255,255,255
check "the band's rows 53 to 64 are white across the window, right of the banner" \
    is "$(count_colour $white $((client_x + 65)) $((client_y + 53)) $((client_w - 65)) 12)" $(((client_w - 65) * 12))
check "its left column and the column right of the banner are white from the top" \
    is "$(($(count_colour $white "$client_x" "$client_y" 1 65) + $(count_colour $white $((client_x + 65)) "$client_y" 1 65)))" 130
check "its right column is white from the top" \
    is "$(count_colour $white $((client_x + client_w - 1)) "$client_y" 1 65)" 65
check "row 65 is no longer the band" is "$(count_colour $white "$client_x" $((client_y + 65)) "$client_w" 1)" 0

# The banner picture, unscaled at (1, 1): the 64 x 64 pixels there are the bitmap's.
banner="$(dirname "$0")/../../res/banner.bmp"
convert "$work/shot.png" -crop "64x64+$((client_x + 1))+$((client_y + 1))" +repage "$work/at11.png"
convert "$work/shot.png" -crop "64x64+$((client_x))+$((client_y))" +repage "$work/at00.png"
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
check "the banner sits at (1, 1), pixel for pixel" is "$(differing "$work/at11.png" "$banner")" 0
check "and not at (0, 0)" test "$(differing "$work/at00.png" "$banner")" != 0

# A frame shows its colour behind its caption (Wine draws no more of a group
# box with it, and its caption in its own text colour), the Profile label
# behind its whole text, in its text colour.
caption_count() {  # colour, control rectangle: the caption strip along the top
    local x y w h v
    read -r x y w h v <<<"$2"
    count_colour "$1" "$x" "$y" $((w / 2)) 14
}
status_colours=(0,255,0 255,0,0 0,0,255)
no_status_colour() {
    local colour
    for colour in "${status_colours[@]}"; do is "$(caption_count "$colour" "$1")" 0 || return 1; done
}
check "Emoticons (Requested) is green" at_least "$(caption_count 0,255,0 "$rect_3004")" 100
check "Sounds (Missing) is red" at_least "$(caption_count 255,0,0 "$rect_3005")" 100
check "Icons (Randomized) is blue" at_least "$(caption_count 0,0,255 "$rect_3007")" 100
check "Interface (Unchanged) keeps the default colours" no_status_colour "$rect_3008"
check "Skin (Unchanged) keeps the default colours, whatever the Profile row's" no_status_colour "$rect_3006"
read -r px py pw ph _ <<<"$rect_3009"
check "the Profile label (Requested) is green" at_least "$(count_colour 0,255,0 "$px" "$py" "$pw" "$ph")" $((pw * ph / 3))
check "with navy text" at_least "$(count_colour 0,0,128 "$px" "$py" "$pw" "$ph")" 10

# The window's icon is ours: Wine hands it to X, where its blue and orange
# pixels (0xAARRGGBB) can be counted.
id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
icon_pixels() {
    xprop -id "$id" -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | tr -d ' ' | tr '=,' '\n\n' | grep -cx "$1" || true
}
check "the window's icon shows the blue pack" at_least "$(icon_pixels $((0xff265ccc)))" 50
check "and the orange one" at_least "$(icon_pixels $((0xfff28e1c)))" 50

# The pointer: a hand over the title link, the arrow again elsewhere.
pointer_over() {  # x y: moves there and prints the pointer's name once it settles
    xdotool mousemove "$1" "$2" sleep 0.3 mousemove $(($1 + 1)) "$2" sleep 0.5
    python3 "$(dirname "$0")/pointer_name.py"
}
read -r tx ty tw th _ <<<"$rect_1200"
check "the pointer is a hand over the title" is "$(pointer_over $((tx + tw / 2)) $((ty + th / 2)))" hand2
# The Sounds list's middle (the window's middle is the preview pane's edge).
read -r sx sy sw sh _ <<<"$rect_2005"
check "and an arrow again over a list" is "$(pointer_over $((sx + sw / 2)) $((sy + sh / 2)))" left_ptr

# Tooltips: the pointer leaves the control and comes back until the tip
# shows (a tip may take seconds to appear under Wine).
tip_shows() {  # x y text
    local deadline=$((SECONDS + 20)) waited
    while ((SECONDS < deadline)); do
        xdotool mousemove $((client_x + 3)) $((client_y + client_h / 2)) sleep 0.3 \
            mousemove "$1" "$2" sleep 0.2 mousemove $(($1 + 1)) "$2"
        for waited in 1 2 3 4 5 6 7 8; do
            sleep 0.5
            if probe tips | grep -qxF "tip $3"; then return 0; fi
        done
    done
    probe tips >&2
    return 1
}
read -r ok_x ok_y ok_w ok_h _ <<<"$rect_2000"
check "pointing at OK shows \"Save settings and exit Swaplin\"" \
    tip_shows $((ok_x + ok_w / 2)) $((ok_y + ok_h / 2)) "Save settings and exit Swaplin"
check "pointing at the title shows \"Visit The Swaplin's webpage\"" \
    tip_shows $((tx + tw / 2)) $((ty + th / 2)) "Visit The Swaplin's webpage"

# The program carries its manifest: common controls 6, under which the
# tooltips above showed, and the supported systems from Vista to 11.
check "the manifest is embedded" grep -qa 'Microsoft.Windows.Common-Controls' "$SWAPLIN_EXE"
check "with five supported systems" is "$(grep -ao 'supportedOS Id' "$SWAPLIN_EXE" | wc -l)" 5

# Escape does nothing; Cancel then ends the run without writing.
xdotool windowfocus "$id" 2>/dev/null || true
xdotool key --window "$id" Escape
sleep 1
check "Escape leaves the window open" kill -0 "$status_window_pid"
xdotool key --window "$id" alt+c
check "Cancel ends the run" wait_for_exit "$status_window_pid" 30
check "and wrote nothing" same_file "$inst/stixe/trillian.dtd" "$work/original.dtd"

finish
