# Shared helpers of the end-to-end tests: the Wine prefix of the build tree,
# a private X display, fixture installations and checks.
#
# Environment (set by CTest): SWAPLIN_EXE, STANDIN_DIR (folder holding
# <version>/Trillian.exe), MAKE_INSTALLATION (the native fixture builder).
set -euo pipefail

e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX="${SWAPLIN_WINEPREFIX:-$e2e_here/../../build/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
"$e2e_here/../wine/ensure-prefix"

work=$(mktemp -d /tmp/swaplin-e2e-XXXXXX)
xvfb_pid=""
failures=0
checks=0

cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Starts a private X server so that windows can exist; its screen is $1
# (default 1024x768) pixels.
start_display() {
    local n size=${1:-1024x768}
    for n in $(seq 90 140); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && return 0
            sleep 0.1
        done
    done
    echo "cannot start Xvfb" >&2
    exit 1
}

# The Windows name of a real path (Wine maps Z: onto /).
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Lays out an installation at $1 from fixture lines on standard input.
make_installation() { "$MAKE_INSTALLATION" "$1" "$(winpath "$1")"; }

check() {  # check "what" command...
    local what=$1
    shift
    checks=$((checks + 1))
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

same_file() { cmp -s "$1" "$2" || { diff <(od -c "$1") <(od -c "$2") | head -20 >&2; return 1; }; }

# Waits (at most $2 seconds) until a window titled $1 exists.
wait_for_window() {
    local deadline=$((SECONDS + ${2:-30}))
    while ((SECONDS < deadline)); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    return 1
}

# Waits (at most $2 seconds) until no window titled exactly $1 shows. Under
# Wine a box answered may stay on the screen for a second or two, where it
# would take a click meant for the window below it.
wait_for_window_gone() {
    local deadline=$((SECONDS + ${2:-10}))
    while ((SECONDS < deadline)); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    return 1
}

# Waits (at most $2 seconds) until process $1 has ended.
wait_for_exit() {
    local deadline=$((SECONDS + ${2:-30}))
    while ((SECONDS < deadline)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}

finish() {
    echo "$((checks - failures)) passed, $failures failed"
    ((failures == 0))
}

# Lays out the standard test installation at $1 with the stand-in of
# version $2 (default 3.1.0.0).
make_standard_installation() {
    local dir=$1 version=${2:-3.1.0.0}
    mkdir -p "$dir"
    local windows
    windows=$(winpath "$dir")
    grep -v '^#' "$e2e_here/installation.lines" |
        sed -e "s|@DIR@|${windows//\\/\\\\}|g" -e "s|@CLIENT@|$STANDIN_DIR/$version/Trillian.exe|g" |
        make_installation "$dir"
}

# Runs swaplin.exe from folder $1 with the remaining arguments; waits for it.
run_swaplin() {
    local from=$1
    shift
    (cd "$from" && timeout 120 wine "$SWAPLIN_EXE" "$@")
}

# Presses a key (default Return) in the visible window titled $1, once it appears.
answer_box() {
    local title=$1 key=${2:-Return} id
    wait_for_window "$title" 30 || return 1
    id=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
    [ -n "$id" ] || return 1
    xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.3
    xdotool key --window "$id" "$key"
}

# Drops file $3 at the screen point $1, $2 through the X drag-and-drop
# protocol, which Wine turns into WM_DROPFILES (the drag source uses Debian's
# python3-xlib, which belongs to /usr/bin/python3); tried three times, as
# Wine may not yet take drops when the window has just shown.
drop_file() {
    local try
    for try in 1 2 3; do
        /usr/bin/python3 "$e2e_here/xdnd_drop.py" "$1" "$2" "$3" && return 0
        sleep 1
    done
    return 1
}

# True when none of the folders holds a temporary file of the program.
no_temporary_files() { ! find "$@" -maxdepth 1 -iname 'SWt*.tmp' | grep -q .; }

# The lines of a file without carriage returns, for grep.
plain() { tr -d '\r' < "$1"; }
