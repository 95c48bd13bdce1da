#!/usr/bin/env bash
# The window at 100, 125, 150 and 200 % (96, 120, 144 and 192 dots per
# inch): the white band reaches below the subtitle, and the banner picture
# has its size and place, drawn from the artwork made for that size. At 100 %
# the window is, pixel for pixel, the README's picture. The icon has the
# images Windows asks for at those scales.
#
# The resolution is a setting of the Wine prefix, so the test works on a copy
# of it and leaves the shared prefix as it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/status_window.sh"
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX="$work/prefix"
start_display 2048x1536  # the whole window at 192 DPI, preview pane and all

res="$e2e_here/../../res"
inst="$work/inst"
make_standard_installation "$inst"
lay_out_status_preview "$inst"  # as scripts/screenshot does for the README's picture

# How many pixels of the screenshot's rectangle X Y W H are white.
white_count() {
    convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -format %c histogram:info:- |
        awk '$0 ~ /#FFFFFF / { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
is() { [ "$1" = "$2" ] || { echo "  got $1, expected $2" >&2; return 1; }; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# dpi, band height, picture's x and y, picture's size, the artwork drawn for it
while read -r dpi band at size artwork; do
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    wineserver -w
    unset client_w
    if ! open_status_window "$inst"; then
        check "the window shows at $dpi DPI" false
        wineserver -k
        continue
    fi
    check "$dpi DPI: the preview pane draws its picture" wait_for_status_preview
    sleep 1  # let it paint
    if ! read_geometry 1200 1201 2007; then
        check "the window's geometry can be read at $dpi DPI" false
        wineserver -k
        continue
    fi
    xdotool mousemove 0 1535  # no hover, no tip
    sleep 0.5
    import -window root "$work/shot.png"
    read -r _ sub_y _ sub_h _ <<<"$rect_1201"
    below_subtitle=$((sub_y + sub_h - client_y))  # the first row under the subtitle control
    right=$((at + size))                           # the first column right of the picture

    check "$dpi DPI: the subtitle ends above the band's last row" test "$below_subtitle" -lt "$band"
    check "$dpi DPI: the left column is white from the top down the band" \
        is "$(white_count "$client_x" "$client_y" 1 "$band")" "$band"
    check "$dpi DPI: so is the column right of the picture" \
        is "$(white_count $((client_x + right)) "$client_y" 1 "$band")" "$band"
    check "$dpi DPI: and the right column" \
        is "$(white_count $((client_x + client_w - 1)) "$client_y" 1 "$band")" "$band"
    check "$dpi DPI: every row from below the subtitle to the band's end is white, right of the picture" \
        is "$(white_count $((client_x + right)) $((client_y + below_subtitle)) $((client_w - right)) \
            $((band - below_subtitle)))" $(((client_w - right) * (band - below_subtitle)))
    check "$dpi DPI: the band ends after $band rows" \
        is "$(white_count "$client_x" $((client_y + band)) "$client_w" 1)" 0

    convert "$work/shot.png" -crop "${size}x${size}+$((client_x + at))+$((client_y + at))" +repage "$work/picture.png"
    convert "$work/shot.png" -crop "${size}x${size}+$((client_x + at - 1))+$((client_y + at - 1))" +repage \
        "$work/beside.png"
    check "$dpi DPI: the picture at ($at, $at) is $artwork, pixel for pixel" \
        is "$(differing "$work/picture.png" "$res/$artwork")" 0
    check "$dpi DPI: and not a pixel up and left of there" test "$(differing "$work/beside.png" "$res/$artwork")" != 0

    if [ "$dpi" = 96 ]; then
        # The Icons row is drawn at random: its list is left out on both sides.
        read -r ix iy iw ih _ <<<"$rect_2007"
        random_list="rectangle $((ix - client_x)),$((iy - client_y)) $((ix - client_x + iw - 1)),$((iy - client_y + ih - 1))"
        convert "$work/shot.png" -crop "${client_w}x${client_h}+${client_x}+${client_y}" +repage \
            -fill black -draw "$random_list" "$work/window.png"
        convert "$e2e_here/../../docs/window.png" -fill black -draw "$random_list" "$work/readme.png"
        check "96 DPI: the window is the README's picture, pixel for pixel (but the random row's list)" \
            is "$(differing "$work/window.png" "$work/readme.png")" 0
    fi

    wineserver -k  # the copy's programs only: this window
    wait "$status_window_pid" 2>/dev/null || true
done <<'EOF'
96 65 1 64 banner.bmp
120 81 1 80 banner80.bmp
144 98 2 96 banner96.bmp
192 130 2 128 banner128.bmp
EOF

# The program file's icon has an image for each size Windows asks for at these
# scales, and Windows, reading it, picks that image for that size; the one of
# 256 pixels is a PNG image, as Windows expects.
icon=$(probe icons "$(winpath "$SWAPLIN_EXE")" 1101 || true)
for size in 16 20 24 32 40 48 64 256; do
    check "the icon's $size-pixel image is the one picked for $size pixels" grep -qx "picks $size $size" <<<"$icon"
done
for size in 20 40 64; do
    check "the icon's $size-pixel image has 32 bits" grep -qx "image $size $size 32 dib" <<<"$icon"
done
check "the icon's 256-pixel image is PNG" grep -qx "image 256 256 32 png" <<<"$icon"

finish
