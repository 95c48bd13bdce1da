#!/usr/bin/env bash
# Benchmark, not a test: how soon the real swaplin.exe's preview pane draws
# each pack's picture as the arrow keys move through an open drop-down list,
# under Wine. The installation holds PACKS (default 100) Icons packs, each
# with a preview.png of 256 x 256 pixels (noise over a tint of its own, so
# that none compresses away or comes from another's cache).
#
# bench_preview_pane.exe (bench/wine/preview_pane.cpp) presses Down through
# the open Icons list and then Up back to its top, and times each key until
# the pane's text names the key's pack with "Picture ...": the picture drawn.
# Two runs, each in a fresh window: the keys as fast as the pane draws them,
# and the keys of an arrow key held down (one every PERIOD ms, default 33:
# some 30 a second). Going down, each picture is decoded for the first time
# (cold); going back up, the pane's last few pictures are still decoded
# (warm: the first 8 keys up, as many as the pane keeps; further up they
# are decoded again).
#
#   bench/wine_preview_pane.sh [PACKS]
#
# Prints, per run and pass, the median, the 90th percentile and the largest
# time per change in ms, how many changes were drawn within the goal of
# 30 ms, and how many packs the pane passed over while keys came faster than
# it drew.
#
# Environment: BENCH_PERIOD (default 33), BENCH_RAW (a path: each run's
# stopwatch lines are kept as PATH.PERIOD), BENCH_DISPLAY (an X display to use;
# default: a private Xvfb), SWAPLIN_BENCH_PREFIX (default build/wineprefix-bench).
# Needs the windows preset built and the native preset's make_installation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
packs=${1:-100}
period=${BENCH_PERIOD:-33}

source "$root/bench/wine/common.sh"
stopwatch=$windows_build/bench_preview_pane.exe
probe=$windows_build/window_probe.exe
bench_require wine_preview_pane "$swaplin" "$noop" "$stopwatch" "$probe" "$make_installation"
bench_start_wine swaplin-preview-pane

# The installation: PACKS Icons packs named Pack000 on (so that the sorted
# list keeps their order), the DTD on the first, one profile.
inst=$work/inst
mkdir -p "$inst"
windows=$(winpath "$inst")
BENCH_HOME="${windows//\\/\\\\}" awk -v packs="$packs" 'BEGIN {
    print "client 3.1.0.0"
    for (i = 0; i < packs; i++)
        printf "pack icons|Pack%03d|Pack%03d\\nA pack of icons\\n\n", i, i
    print "pack emoticons|Smileys|Smileys\\nEmoticons\\n"
    print "pack sounds|Chimes|Chimes\\nSounds\\n"
    print "pack interface|Default|Default Interface\\nThe stock interface\\n"
    print "pack skin|Whistler|Whistler\\nThe stock skin\\n"
    dtd = "<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Smileys/main.xml\">\\r\\n"
    dtd = dtd "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Chimes/main.xml\">\\r\\n"
    dtd = dtd "<!ENTITY ICONS SYSTEM \"../../stixe/icons/Pack000/main.xml\">\\r\\n"
    dtd = dtd "<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Default/main.xml\">\\r\\n"
    print "dtd " dtd
    print "profile Alice|Alice|" ENVIRON["BENCH_HOME"] "\\\\skins\\\\Whistler\\\\"
    print "active 0"
}' | "$make_installation" "$inst" "$windows"
python3 "$root/tests/e2e/preview_pictures.py" shades 256 256 "$inst"/stixe/icons/Pack*

median_p90_max() {  # microseconds, one a line -> "median p90 max" in ms
    sort -n | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "- - -"; exit }
        p90 = int(NR * 0.9 + 0.999); if (p90 < 1) p90 = 1
        med = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f %.1f %.1f\n", med / 1000, v[p90] / 1000, v[NR] / 1000 }'
}

# Opens the window, puts the Icons list in front and open, runs the stopwatch
# with key period $1 (0: as fast as the pane draws) into $work/keys-$1.
run_once() {
    local keys_period=$1 pid id
    (cd "$inst" && wine "$swaplin" >/dev/null 2>>"$work/stderr") &
    pid=$!
    wine "$probe" answers "The Swaplin" 60 2>/dev/null | tr -d '\r' | grep -qx 'ready 1' ||
        { sleep 2; wine "$probe" answers "The Swaplin" 60 2>/dev/null | tr -d '\r' | grep -qx 'ready 1'; } ||
        { echo "wine_preview_pane: the window did not get ready" >&2; exit 1; }
    id=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
    # The pointer out of the way: an open list follows it.
    xdotool mousemove 0 0
    xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.5
    xdotool key --window "$id" alt+i
    sleep 1  # the first pack's picture: outside the timing
    xdotool key --window "$id" alt+Down
    sleep 0.5
    wine "$stopwatch" "The Swaplin" 2007 $((packs - 1)) "$keys_period" 2>"$work/stopwatch.err" | tr -d '\r' \
        >"$work/keys-$keys_period" || { echo "wine_preview_pane: the stopwatch failed" >&2; exit 1; }
    grep '^list ' "$work/stopwatch.err" | tr -d '\r' >&2 || true
    xdotool key --window "$id" Escape
    wine "$probe" close "The Swaplin" 0 >/dev/null 2>&1 || true
    wait "$pid" 2>/dev/null || true
    if grep -q 'Unhandled' "$work/stderr"; then
        echo "wine_preview_pane: swaplin.exe crashed" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
}

printf '%d Icons packs, 256 x 256 PNG previews; ms from the key to the picture drawn (goal: 30)\n' "$packs"
printf '%-26s %-20s %4s %8s %8s %8s %12s %8s %8s\n' run pass keys median p90 max 'within 30' skipped timeouts
for keys_period in 0 "$period"; do
    run_once "$keys_period"
    label="as fast as drawn"
    [ "$keys_period" = 0 ] || label="held key (1 per $keys_period ms)"
    # The down pass, then the up pass: "skipped" closes each.
    awk '/^skipped/ { print $2 > (FILENAME ".skipped" pass + 0); pass++; next } { print > (FILENAME "." pass + 0) }' \
        "$work/keys-$keys_period"
    [ -z "${BENCH_RAW:-}" ] || cp "$work/keys-$keys_period" "$BENCH_RAW.$keys_period"
    for part in "0 cold (down)" "1 warm (up, first 8)" "1 up, all"; do
        read -r index name <<<"$part"
        file="$work/keys-$keys_period.$index"
        [ -f "$file" ] || continue
        if [ "$name" = "warm (up, first 8)" ]; then lines=$(head -8 "$file"); else lines=$(cat "$file"); fi
        times=$(awk '$4 != "timeout" { print $4 }' <<<"$lines")
        changes=$(grep -c . <<<"$lines" || true)
        timeouts=$(awk '$4 == "timeout"' <<<"$lines" | grep -c . || true)
        within=$(awk '$4 != "timeout" && $4 <= 30000' <<<"$lines" | grep -c . || true)
        read -r med p90 most < <(median_p90_max <<<"$times")
        skipped=$(cat "$work/keys-$keys_period.skipped$index" 2>/dev/null || echo -)
        [ "$name" = "warm (up, first 8)" ] && skipped=-
        printf '%-26s %-20s %4d %8s %8s %8s %7d/%-4d %8s %8s\n' "$label" "$name" "$changes" "$med" "$p90" "$most" \
            "$within" "$changes" "$skipped" "$timeouts"
    done
done
