#!/usr/bin/env bash
# Benchmark, not a test: how soon the real swaplin.exe's window is painted
# and ready under Wine, on installations of 200, 2,000 and 20,000 packs (laid
# out as for bench/wine_bench.sh: bench/wine/common.sh), timed side by side
# with two no-op dialogs of the same size, and the silent run. The plain
# no-op is an empty dialog; the template no-op (bench_template_window.exe)
# is the program's own dialog template, every control of it, with the
# program's manifest, shown empty: the window's least cost. One wineserver
# serves every run, a no-op left running keeps Wine's desktop up, each
# command is warmed up, and the rounds run the four interleaved, in a
# rotating order.
#
# bench_window_open.exe (bench/wine/window_open.cpp) starts the window and
# watches it from outside: mapped, fully painted (nothing left to paint), and
# ready (every list filled and a message answered since); and it sends the
# window WM_NULL every 50 ms, keeping the longest wait for an answer between
# mapped and ready. It then closes the window (exit code 0 expected).
#
#   bench/wine_window_open.sh [ROUNDS]
#
# Prints the medians in ms: the plain no-op's and the template's mappings
# ("no-op", "tmpl") and their own times until painted ("no-op-p",
# "tmpl-p"), the window's mapped, painted and ready times, and the silent
# run's; the ratios against the goals, which are against the template's
# mapping (painted within 1.2 x it; ready within 1.3 x it at 200 packs, and
# within 1.2 x the silent run from 2,000 on); and the longest wait for an
# answer over every round (goal: 100 ms at most): "longest" from mapped to
# ready, "in-read" while the lists were being read.
#
# Environment: BENCH_SIZES (default "200 2000 20000"), BENCH_DISPLAY (an X
# display to use; default: a private Xvfb), SWAPLIN_BENCH_PREFIX (default
# build/wineprefix-bench). Needs the windows preset built and the native
# preset's make_installation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-${BENCH_ROUNDS:-7}}
sizes=${BENCH_SIZES:-200 2000 20000}

source "$root/bench/wine/common.sh"
stopwatch=$windows_build/bench_window_open.exe
template=$windows_build/bench_template_window.exe
bench_require wine_window_open "$swaplin" "$noop" "$template" "$stopwatch" "$make_installation"
bench_start_wine swaplin-window-open

# The window's size, for the no-op dialogs: measured on the first window run.
size="400 300"

# Runs one command (noop, template, window or silent) on installation $2,
# each started by the stopwatch; appends the stopwatch's line to
# $work/<what>.times. A failed run stops the bench.
run_one() {
    local what=$1 dir=$2 line start end code=0
    case $what in
        noop)
            line=$(wine "$stopwatch" "$(winpath "$work")" "bench no-op dialog" \
                "$(winpath "$noop") /dialog $size" 2>>"$work/stderr") || code=$?
            line=${line//$'\r'/}
            ;;
        template)
            # The window's title and lists: watched only until painted.
            line=$(wine "$stopwatch" /painted "$(winpath "$work")" "The Swaplin" \
                "$(winpath "$template") $(winpath "$dir/addons/Swaplin/swaplin.exe") $size" \
                2>>"$work/stderr") || code=$?
            line=${line//$'\r'/}
            ;;
        window)
            line=$(wine "$stopwatch" "$(winpath "$dir/addons/Swaplin")" "The Swaplin" \
                "$(winpath "$dir/addons/Swaplin/swaplin.exe")" 2>>"$work/stderr") || code=$?
            line=${line//$'\r'/}
            read -r _ _ ready _ _ exit_code width height <<<"$line"
            if ((code == 0)) && { ((ready < 0)) || ((exit_code != 0)); }; then code=1; fi
            size="$width $height"
            ;;
        silent)
            line=$(wine "$stopwatch" "$(winpath "$dir/addons/Swaplin")" - \
                "$(winpath "$dir/addons/Swaplin/swaplin.exe") /silent /emote \"Pack5 \" /skin \"Pack9 \"" \
                2>>"$work/stderr") || code=$?
            line=${line//$'\r'/}
            read -r _ exit_code <<<"$line"
            ((code != 0 || exit_code == 0)) || code=1
            ;;
    esac
    if ((code != 0)) || grep -q 'Unhandled' "$work/stderr"; then
        echo "wine_window_open: the $what run failed (code $code): $line" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    echo "$line" >>"$work/$what.times"
}

column() { awk -v c="$1" '{ print $c }' "$2" | median; }

printf 'rounds: %s, interleaved, after one warm-up run of each; medians in ms\n' "$rounds"
printf '%8s %8s %8s %8s %8s %8s %8s %8s %8s %9s %9s %15s %13s %13s\n' packs no-op no-op-p tmpl tmpl-p mapped \
    painted ready silent longest 'in-read' painted/template ready/template ready/silent
commands=(noop template window silent)
for packs in $sizes; do
    dir="$work/inst-$packs"
    lay_out "$dir" "$packs"
    # Warm-up: the window first, for its size.
    for what in window noop template silent; do run_one "$what" "$dir"; done
    for what in "${commands[@]}"; do : >"$work/$what.times"; done
    for ((round = 0; round < rounds; round++)); do
        for ((k = 0; k < 4; k++)); do run_one "${commands[$(((round + k) % 4))]}" "$dir"; done
    done
    noop_mapped=$(column 1 "$work/noop.times") noop_painted=$(column 2 "$work/noop.times")
    template_mapped=$(column 1 "$work/template.times") template_painted=$(column 2 "$work/template.times")
    mapped=$(column 1 "$work/window.times") painted=$(column 2 "$work/window.times")
    ready=$(column 3 "$work/window.times") silent=$(column 1 "$work/silent.times")
    longest=$(awk '{ print $4 }' "$work/window.times" | sort -n | tail -1)
    in_read=$(awk '{ print $5 }' "$work/window.times" | sort -n | tail -1)
    awk -v p="$packs" -v n="$noop_mapped" -v np="$noop_painted" -v t="$template_mapped" -v tp="$template_painted" \
        -v m="$mapped" -v f="$painted" -v r="$ready" -v s="$silent" -v l="$longest" -v i="$in_read" \
        'BEGIN { printf "%8d %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %9.1f %9.1f %15.2f %13.2f %13.2f\n",
                 p, n / 1000, np / 1000, t / 1000, tp / 1000, m / 1000, f / 1000, r / 1000, s / 1000, l / 1000,
                 i / 1000, f / t, r / t, r / s }'
    rm -rf "$dir"
done
echo "goals: painted/template <= 1.2; longest (in-read) <= 100 ms;" \
    "ready/template <= 1.3 at 200 packs, ready/silent <= 1.2 from 2,000"
