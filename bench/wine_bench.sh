#!/usr/bin/env bash
# Benchmark, not a test: the real swaplin.exe /silent under Wine, on
# installations of 200, 2,000 and 20,000 packs, timed side by side with two
# yardsticks built beside it (not part of the product):
#   - the no-op (bench_noop_window.exe): creates one hidden window and exits,
#     what any windowed program pays under Wine;
#   - the floor (bench_wine_floor.exe): lists the pack folders, reads every
#     desc.txt, writes and flushes one file of the DTD's size and one of the
#     profile's, each renamed into place: the work a switch cannot avoid.
# One wineserver serves every run (wineserver -p), a no-op left running in
# the background keeps Wine's desktop up (as the client does when a skin
# starts the program), each command is warmed up, and the rounds run the
# three interleaved, in a rotating order. Prints the
# medians, the ratios, and the silent run's peak memory.
#
#   bench/wine_bench.sh [ROUNDS]
#   bench/wine_bench.sh --lay-out DIR PACKS   (the installation alone)
#
# Environment: BENCH_SIZES (default "200 2000 20000"), BENCH_DISPLAY (an X
# display to use; default: a private Xvfb), SWAPLIN_BENCH_PREFIX (default
# build/wineprefix-bench). Needs the windows preset built and the native
# preset's make_installation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-${BENCH_ROUNDS:-9}}
sizes=${BENCH_SIZES:-200 2000 20000}

source "$root/bench/wine/common.sh"
floor=$windows_build/bench_wine_floor.exe

# "--lay-out DIR PACKS" only lays out such an installation, for a closer look.
if [ "${1:-}" = "--lay-out" ]; then
    bench_require wine_bench "$swaplin" "$make_installation"
    lay_out "$2" "$3"
    exit 0
fi

bench_require wine_bench "$swaplin" "$noop" "$floor" "$make_installation"
bench_start_wine swaplin-wine-bench

# Runs one command of the bench (noop, floor or silent) on installation $2;
# prints its wall time in microseconds. A failed run stops the bench.
run_one() {
    local what=$1 dir=$2 windows start end code=0
    windows=$(winpath "$dir")
    start=$(date +%s%N)
    case $what in
        noop) wine "$noop" 2>>"$work/stderr" || code=$? ;;
        floor) wine "$floor" "$windows" "$windows\\users\\Alice" 2>>"$work/stderr" || code=$? ;;
        silent) (cd "$dir/addons/Swaplin" && wine swaplin.exe /silent /emote "Pack5 " /skin "Pack9 ") \
                    2>>"$work/stderr" || code=$? ;;
    esac
    end=$(date +%s%N)
    if ((code != 0)) || grep -q 'Unhandled' "$work/stderr"; then
        echo "wine_bench: the $what run failed (exit code $code)" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    echo $(((end - start) / 1000))
}

printf 'rounds: %s, interleaved, after one warm-up run of each; medians in ms\n' "$rounds"
printf '%8s %10s %10s %10s %12s %12s %12s %16s\n' packs no-op floor silent silent/no-op silent/floor floor/no-op \
    'silent peak KiB'
commands=(noop floor silent)
for packs in $sizes; do
    dir="$work/inst-$packs"
    lay_out "$dir" "$packs"
    for what in "${commands[@]}"; do run_one "$what" "$dir" >/dev/null; done
    # The warm-up run switched: the DTD names the requested pack now.
    grep -q 'plugins/Pack5/main.xml' "$dir/stixe/trillian.dtd" ||
        { echo "wine_bench: the silent run did not switch" >&2; exit 1; }
    : >"$work/noop.times"; : >"$work/floor.times"; : >"$work/silent.times"
    for ((round = 0; round < rounds; round++)); do
        for ((k = 0; k < 3; k++)); do
            what=${commands[$(((round + k) % 3))]}
            run_one "$what" "$dir" >>"$work/$what.times"
        done
    done
    peak=$( (cd "$dir/addons/Swaplin" && /usr/bin/time -f '%M' wine swaplin.exe /silent /emote "Pack5 " /skin "Pack9 ") \
        2>&1 >/dev/null | tail -1)
    n=$(median <"$work/noop.times") f=$(median <"$work/floor.times") s=$(median <"$work/silent.times")
    awk -v p="$packs" -v n="$n" -v f="$f" -v s="$s" -v m="$peak" \
        'BEGIN { printf "%8d %10.1f %10.1f %10.1f %12.2f %12.2f %12.2f %16s\n", p, n / 1000, f / 1000, s / 1000, s / n, s / f, f / n, m }'
    rm -rf "$dir"
done
