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
