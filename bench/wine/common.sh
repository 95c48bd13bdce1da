# Sourced by the Wine benches (bench/wine_bench.sh, bench/wine_window_open.sh,
# bench/wine_preview_pane.sh, bench/wine_window_jobs.sh):
# the builds they use, the installations they time, and the Wine set-up they
# share: one private prefix, one wineserver for every run, a display, and a
# no-op left running that keeps Wine's desktop up (as the client does when a
# skin starts the program), so that the start of either is outside every
# timing. Expects $root (the source tree) to be set.

windows_build=$root/build/windows
swaplin=$windows_build/swaplin.exe
noop=$windows_build/bench_noop_window.exe
make_installation=$root/build/native/make_installation

winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Stops the bench unless every file given is there: $1 names the bench.
bench_require() {
    local name=$1 file
    shift
    for file in "$@"; do
        [ -x "$file" ] || { echo "$name: $file is missing; build the windows preset and make_installation" >&2; exit 2; }
    done
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# An installation of $2 packs at $1, laid out as the native bench lays it
# out: the packs spread over the four pack folders and the skins, a DTD of a
# few hundred declarations, two profiles, and swaplin.exe as its own add-on
# copy (a skin starts it there).
lay_out() {
    local dir=$1 packs=$2 windows
    windows=$(winpath "$dir")
    mkdir -p "$dir"
    # The folder's name through the environment: awk would read escapes in -v.
    BENCH_HOME="${windows//\\/\\\\}" awk -v packs="$packs" 'BEGIN {
        home = ENVIRON["BENCH_HOME"]
        print "client 3.1.0.0"
        split("emoticons sounds icons interface skin", kinds, " ")
        for (i = 0; i < packs; i++) {
            kind = kinds[i % 5 + 1]
            second = kind == "emoticons" ? "Emoticons" : kind == "sounds" ? "Sounds" : "A pack of " kind
            printf "pack %s|Pack%d|Pack%d %s\\n%s\\nmore text\\n%s\n", kind, i, i, kind, second, i % 7 == 0 ? "|main.dtd" : ""
        }
        dtd = "<!-- Generated via Trillian Pro. -->\\r\\n"
        for (i = 0; i < 300; i++)
            dtd = dtd sprintf("<!ENTITY %% element%d SYSTEM \"../../stixe/elements/e%d.dtd\">%%element%d;\\r\\n", i, i, i)
        dtd = dtd "<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/Pack0/main.xml\">\\r\\n"
        dtd = dtd "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Pack1/main.xml\">\\r\\n"
        dtd = dtd "<!ENTITY ICONS SYSTEM \"../../stixe/icons/Pack2/main.xml\">\\r\\n"
        dtd = dtd "<!ENTITY INTERFACE SYSTEM \"../../stixe/interface/Pack3/main.xml\">\\r\\n"
        print "dtd " dtd
        print "profile Alice|Alice|" home "\\\\skins\\\\Pack4\\\\"
        print "profile Bob"
        print "active 0"
    }' | "$make_installation" "$dir" "$windows"
    mkdir -p "$dir/addons/Swaplin"
    cp "$swaplin" "$dir/addons/Swaplin/swaplin.exe"
}

# The prefix (SWAPLIN_BENCH_PREFIX, default build/wineprefix-bench), a work
# folder $work removed at the end, a display (BENCH_DISPLAY, default a
# private Xvfb), the one wineserver and the no-op that keeps the desktop up.
# $1 names the work folder.
bench_start_wine() {
    export WINEPREFIX=${SWAPLIN_BENCH_PREFIX:-$root/build/wineprefix-bench}
    export SWAPLIN_WINEPREFIX=$WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    "$root/tests/wine/ensure-prefix"

    work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
    xvfb_pid=""
    trap bench_cleanup EXIT

    if [ -n "${BENCH_DISPLAY:-}" ]; then
        export DISPLAY=$BENCH_DISPLAY
    else
        local n
        for n in $(seq 200 260); do
            [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
            Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
            xvfb_pid=$!
            export DISPLAY=":$n"
            for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
            break
        done
    fi

    wineserver -p
    wine "$noop" /stay 2>/dev/null &
    sleep 2
}

bench_cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
