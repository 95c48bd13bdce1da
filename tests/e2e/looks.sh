# Shared by the looks' end-to-end tests: the window probe, a poll, and the
# looks' folder in the prefix's roaming application data, which every
# installation shares: the test starts with none and leaves none behind
# for the other tests' windows.
probe() { timeout 30 wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
# Polls (every 0.3 s, at most $1 seconds) until the command succeeds.
eventually() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.3
    done
}
# The entry list $1 shows, and whether it is $2.
shown() { probe choice "The Swaplin" "$1" | sed -n 's/^item [0-9]* //p'; }
shows() { [ "$(shown "$1")" = "$2" ]; }
# The main window, and keys pressed in it as its user does.
main_id() { xdotool search --onlyvisible --name '^The Swaplin$' | head -1; }
keys() {
    local id
    id=$(main_id)
    [ -n "$id" ] || return 1
    xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.2
    xdotool key --window "$id" "$@"
}

appdata=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
appdata_unix=$(winepath -u "$appdata" 2>/dev/null | tr -d '\r')
[ -n "$appdata" ] && [ -d "$appdata_unix" ] || {
    echo "FAILED: no APPDATA in the prefix ($appdata)"
    exit 1
}
looks="${appdata_unix%/}/The Swaplin/Looks"
looks_win="$appdata\\The Swaplin\\Looks"
forget_looks() { rm -rf "${appdata_unix%/}/The Swaplin"; }
forget_looks
trap 'forget_looks; cleanup' EXIT
