# The window with a row of each status, shared by the end-to-end test of the
# window's face and by scripts/screenshot. Source after lib.sh.
#
# Emoticons: Requested (Yellow is there), Sounds: Missing (no such pack),
# Icons: Randomized, Profile: Requested (Bob), Interface and Skin unchanged.
status_window_options=(/emote Yellow /sound Nowhere /random i /profile Bob /caller Demo)

# Starts swaplin.exe on installation $1 with those rows and waits (at most
# 30 s) for its window; sets status_window_pid.
open_status_window() {
    run_swaplin "$1" "${status_window_options[@]}" &
    status_window_pid=$!
    wait_for_window "The Swaplin" 30
}

# Runs the probe (WINDOW_FACE_PROBE) in the prefix with the arguments given.
probe() { timeout 30 wine "$WINDOW_FACE_PROBE" "$@" | tr -d '\r'; }

# Reads the window's geometry: client_x, client_y, client_w, client_h, and
# for each control id given, rect_<id>="X Y W H VISIBLE" in screen pixels.
read_geometry() {
    local kind id x y w h visible
    while read -r kind id x y w h visible; do
        case $kind in
            client) client_x=$id client_y=$x client_w=$y client_h=$w ;;
            control) printf -v "rect_$id" '%s %s %s %s %s' "$x" "$y" "$w" "$h" "$visible" ;;
        esac
    done < <(probe geometry "$@")
    [ -n "${client_w:-}" ]
}

# Gives the installation at $1 a preview picture for the pack the pane shows
# when the window opens (the Emoticons row's Yellow Faces): six faces, drawn
# by a script in whole pixels so that the picture is the same everywhere.
lay_out_status_preview() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/preview_pictures.py" smileys "$1/stixe/plugins/Yellow/preview.bmp" 192 128
}

# Waits (at most 10 s) until the preview pane has drawn its picture.
wait_for_status_preview() {
    local deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
        timeout 30 wine "$WINDOW_PROBE" control "The Swaplin" 2100 2>/dev/null | tr -d '\r' |
            grep -q '^text .*\\nPicture ' && return 0
        sleep 0.2
    done
    return 1
}
