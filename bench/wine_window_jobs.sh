#!/usr/bin/env bash
# Benchmark, not a test: how long the real swaplin.exe's window goes without
# answering under Wine while it does a long job, on an installation of 200
# packs laid out as for the other Wine benches (bench/wine/common.sh):
#
# - install: a pack archive of 200 MiB (one Icons pack: a top folder with its
#   desc.txt and one file of 200 MiB of random bytes, deflated) dropped on
#   the Icons row through the X drag-and-drop protocol
#   (tests/e2e/xdnd_drop.py), timed from the drop until the pack's folder is
#   in place and the window answers; and the same archive installed by the
#   command line (/silent /install FILE /as icons, which also switches to
#   it), from the start until the program ended;
# - OK: the window opened with another emoticon pack requested, the DTD
#   (stixe\trillian.dtd) held by another program for 1.5 s (tests/holder,
#   as a virus scanner holds a file just written; the switch waits for a
#   hold of up to two seconds), and OK pressed as the hold begins; timed
#   from the press until the window is hidden or gone, and the DTD checked
#   to name the new pack;
# - Cancel: the same archive dropped, and Cancel clicked once the progress
#   bar has passed a tenth; timed from the click until the window is back
#   (the bar gone, the lists usable, no temporary folder and no pack).
#
# bench_window_jobs.exe (bench/wine/window_jobs.cpp) starts the window,
# waits until its lists are filled, and from the drop (or the press) sends
# the window WM_NULL every 20 ms, keeping the longest wait for an answer.
# Once the window is hidden the watch ends: under Wine without a window
# manager, its thread then waits inside the system for up to two seconds for
# the window to be withdrawn, which is not the program's time.
# The command-line install is timed by bench_window_open.exe. Every run has
# a fresh copy of the installation; the three run interleaved, in a
# rotating order, after one warm-up run of each.
#
#   bench/wine_window_jobs.sh [ROUNDS]
#
# Prints the medians in ms and the ratio against the goals: the window's
# install within 1.1 x the command line's, never more than 100 ms without
# answering ("longest": the median over the rounds; "worst": the largest),
# and the window back within 300 ms of Cancel.
#
# Environment: BENCH_DISPLAY (an X display to use; default: a private Xvfb),
# SWAPLIN_BENCH_PREFIX (default build/wineprefix-bench). Needs the windows
# preset built, the native preset's make_installation, and Debian's
# python3-xlib for /usr/bin/python3 (the drop).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-${BENCH_ROUNDS:-3}}

source "$root/bench/wine/common.sh"
watcher=$windows_build/bench_window_jobs.exe
stopwatch=$windows_build/bench_window_open.exe
holder=$windows_build/file_holder.exe
dropper=$root/tests/e2e/xdnd_drop.py
bench_require wine_window_jobs "$swaplin" "$noop" "$watcher" "$stopwatch" "$holder" "$make_installation"
/usr/bin/python3 -c 'import Xlib' 2>/dev/null ||
    { echo "wine_window_jobs: /usr/bin/python3 has no Xlib; install python3-xlib (scripts/setup)" >&2; exit 2; }
bench_start_wine swaplin-window-jobs

# The installation, laid out once where every run finds it, and kept as it
# was: each run starts from a fresh copy, written out to the disk first.
inst=$work/inst
lay_out "$inst" 200
cp -a "$inst" "$work/pristine"
fresh() {
    rm -rf "$inst"
    cp -a "$work/pristine" "$inst"
    sync
}
addon=$(winpath "$inst/addons/Swaplin")
program=$(winpath "$inst/addons/Swaplin/swaplin.exe")
dtd=$inst/stixe/trillian.dtd

archive=$work/Heavy.zip
python3 - "$archive" <<'EOF'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr("Heavy/desc.txt", "Heavy Icons\r\nIcons\r\n")
    z.writestr("Heavy/main.xml", "<icons/>")
    with z.open("Heavy/heavy.bin", "w") as f:
        for _ in range(200):
            f.write(os.urandom(1 << 20))
EOF
pack=$inst/stixe/icons/Heavy

fail() {
    echo "wine_window_jobs: $*" >&2
    cat "$work/stderr" >&2 2>/dev/null || true
    exit 1
}

# Waits (at most 60 s) for file $1 while process $2 runs.
wait_for_file() {
    local deadline=$((SECONDS + 60))
    until [ -e "$1" ]; do
        ((SECONDS < deadline)) && kill -0 "$2" 2>/dev/null || return 1
        sleep 0.02
    done
}

# Each run appends its line to $work/<what>.times.
run_window_install() {
    local pid code=0 line point try
    fresh
    rm -f "$work/ready" "$work/mark"
    wine "$watcher" install "$addon" "$program" "$(winpath "$work/ready")" "$(winpath "$work/mark")" \
        "$(winpath "$pack")" "Heavy Icons" >"$work/line" 2>>"$work/stderr" &
    pid=$!
    wait_for_file "$work/ready" "$pid" || fail "the window did not get ready"
    read -r -a point <"$work/ready"
    # Tried again only while no drop was sent: Wine may not take drops the
    # moment the window is ready.
    for try in 1 2 3; do
        /usr/bin/python3 "$dropper" --mark "$work/mark" "${point[0]}" "${point[1]}" "$archive" && break
        [ -e "$work/mark" ] && fail "the drop was sent but not finished"
        ((try < 3)) || fail "the window took no drop at ${point[*]}"
        sleep 1
    done
    wait "$pid" || code=$?
    line=$(tr -d '\r' <"$work/line")
    ((code == 0)) || fail "the window install failed (code $code): $line"
    read -r _ _ _ exit_code <<<"$line"
    ((exit_code == 0)) || fail "the window ended with exit code $exit_code"
    [ -f "$pack/heavy.bin" ] && (($(stat -c %s "$pack/heavy.bin") == 200 << 20)) ||
        fail "the dropped pack is not whole in $pack"
    echo "$line" >>"$work/window.times"
}

run_cancel() {
    local pid code=0 line try
    fresh
    rm -f "$work/ready" "$work/mark"
    wine "$watcher" cancel "$addon" "$program" "$(winpath "$work/ready")" "$(winpath "$work/mark")" \
        "$(winpath "$pack")" >"$work/line" 2>>"$work/stderr" &
    pid=$!
    wait_for_file "$work/ready" "$pid" || fail "the window did not get ready"
    read -r -a point <"$work/ready"
    for try in 1 2 3; do
        /usr/bin/python3 "$dropper" --mark "$work/mark" "${point[0]}" "${point[1]}" "$archive" && break
        [ -e "$work/mark" ] && fail "the drop was sent but not finished"
        ((try < 3)) || fail "the window took no drop at ${point[*]}"
        sleep 1
    done
    wait "$pid" || code=$?
    line=$(tr -d '\r' <"$work/line")
    ((code == 0)) || fail "the cancelled install failed (code $code): $line"
    [ ! -e "$pack" ] || fail "a cancelled install left its pack"
    echo "$line" >>"$work/cancel.times"
}

run_command_line_install() {
    local code=0 line
    fresh
    line=$(wine "$stopwatch" "$addon" - "$program /silent /install \"$(winpath "$archive")\" /as icons" \
        2>>"$work/stderr") || code=$?
    line=${line//$'\r'/}
    read -r _ exit_code <<<"$line"
    ((code == 0 && exit_code == 0)) || fail "the command-line install failed (code $code): $line"
    [ -f "$pack/heavy.bin" ] && (($(stat -c %s "$pack/heavy.bin") == 200 << 20)) ||
        fail "the installed pack is not whole in $pack"
    tr -d '\r' <"$dtd" | grep -qF '"../../stixe/icons/Heavy/main.xml"' ||
        fail "the command-line install did not switch to the pack"
    echo "$line" >>"$work/command.times"
}

run_ok() {
    local pid holder_pid code=0 held=0 line
    fresh
    rm -f "$work/ready" "$work/mark"
    wine "$watcher" ok "$addon" "$program /emote \"Pack5 \"" "$(winpath "$work/ready")" "$(winpath "$work/mark")" \
        >"$work/line" 2>>"$work/stderr" &
    pid=$!
    wait_for_file "$work/ready" "$pid" || fail "the window did not get ready"
    # The mark: the DTD is held. OK is pressed at once, and meets the hold.
    wine "$holder" "$(winpath "$dtd")" 1500 --ready-file "$(winpath "$work/mark")" 2>>"$work/stderr" &
    holder_pid=$!
    wait "$pid" || code=$?
    wait "$holder_pid" || held=$?
    line=$(tr -d '\r' <"$work/line")
    ((code == 0)) || fail "the OK run failed (code $code): $line"
    read -r _ _ _ exit_code <<<"$line"
    ((exit_code == 0)) || fail "the window ended with exit code $exit_code after OK"
    ((held == 0)) || fail "the holder could not hold the DTD (code $held)"
    tr -d '\r' <"$dtd" | grep -qF '"../../stixe/plugins/Pack5/main.xml"' ||
        fail "OK did not switch the DTD to the requested emoticons"
    echo "$line" >>"$work/ok.times"
}

column() { awk -v c="$1" '{ print $c }' "$2" | median; }
largest() { awk -v c="$1" '{ print $c }' "$2" | sort -n | tail -1; }

commands=(run_window_install run_command_line_install run_ok run_cancel)
for run in "${commands[@]}"; do "$run"; done
: >"$work/window.times"; : >"$work/command.times"; : >"$work/ok.times"; : >"$work/cancel.times"
for ((round = 0; round < rounds; round++)); do
    for ((k = 0; k < ${#commands[@]}; k++)); do "${commands[$(((round + k) % ${#commands[@]}))]}"; done
done

printf 'rounds: %s, interleaved, after one warm-up run of each; medians in ms\n' "$rounds"
printf '%-34s %9s %9s %9s %9s %17s\n' job window 'cmd-line' longest worst 'window/cmd-line'
awk -v w="$(column 1 "$work/window.times")" -v c="$(column 1 "$work/command.times")" \
    -v l="$(column 2 "$work/window.times")" -v x="$(largest 2 "$work/window.times")" \
    'BEGIN { printf "%-34s %9.1f %9.1f %9.1f %9.1f %17.2f\n", "install, 200 MiB archive dropped", w / 1000, c / 1000,
             l / 1000, x / 1000, w / c }'
awk -v w="$(column 1 "$work/ok.times")" -v l="$(column 2 "$work/ok.times")" -v x="$(largest 2 "$work/ok.times")" \
    'BEGIN { printf "%-34s %9.1f %9s %9.1f %9.1f %17s\n", "OK, the DTD held 1.5 s", w / 1000, "-", l / 1000, x / 1000,
             "-" }'
awk -v b="$(column 1 "$work/cancel.times")" -v x="$(largest 1 "$work/cancel.times")" \
    'BEGIN { printf "%-34s %9.1f %9s %9s %9s %17s   (worst %.1f)\n", "Cancel during the install", b / 1000, "-", "-", "-",
             "-", x / 1000 }'
echo "window: from the drop until the pack is in place and the window answers; from OK until the window is hidden;"
echo "        from Cancel until the window is back with nothing placed"
echo "goals: window/cmd-line <= 1.1; longest (and worst) <= 100 ms without answering; Cancel <= 300 ms"
