# What the preview pane says, for the end-to-end tests of the pane. Source
# after lib.sh.

window_probe() { timeout 30 wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
pane_text() { window_probe control "The Swaplin" 2100 | sed -n 's/^text //p' || true; }

# Waits (at most 10 s) until the pane's text, its lines joined by "\n", is
# the extended regular expression $1 as a whole.
pane_says() {
    local deadline=$((SECONDS + 10)) text
    while ((SECONDS < deadline)); do
        text=$(pane_text)
        grep -qxE -- "$1" <<<"$text" && return 0
        sleep 0.2
    done
    echo "  the pane says \"$text\"" >&2
    return 1
}
