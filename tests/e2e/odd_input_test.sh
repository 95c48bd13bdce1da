#!/usr/bin/env bash
# Odd input as a user gives it: a skin whose name begins with "Swaplin",
# requested on the command line, and an installation at the root of a drive
# (a drive letter of the Wine prefix mapped onto a fixture folder), found by
# the walk up from a folder below it.
source "$(dirname "$0")/lib.sh"
start_display

# Runs swaplin.exe from folder $1 with the remaining arguments in the
# background and waits for it (at most 60 s). A message box it raises
# instead of ending is answered, and the run counts as failed.
run_bounded() {
    local from=$1
    shift
    (cd "$from" && exec wine "$SWAPLIN_EXE" "$@") &
    local pid=$!
    if wait_for_exit "$pid" 60; then
        wait "$pid"
        return
    fi
    answer_box "Swaplin: Error" Return || true
    wait_for_exit "$pid" 10 || kill "$pid" 2>/dev/null || true
    return 1
}

# A skin named SwaplinBlue, requested silently.
inst="$work/inst"
make_standard_installation "$inst"
mkdir -p "$inst/addons/Swaplin"
printf 'pack skin|SwaplinBlue|SwaplinBlue\\nA skin named after the program\\n\n' | make_installation "$inst"
win=$(winpath "$inst")
check "/skin SwaplinBlue /silent ends without showing the window" \
    run_bounded "$inst/addons/Swaplin" /skin SwaplinBlue /silent
check "the skin SwaplinBlue is selected" \
    grep -qxF "skin=$win\\skins\\SwaplinBlue\\" <(plain "$inst/users/Alice/trillian.ini")

# An installation at the root of drive letter $letter.
letter=""
for l in t u v w x y s r q p; do
    if [ ! -e "$WINEPREFIX/dosdevices/$l:" ]; then
        letter=$l
        break
    fi
done
[ -n "$letter" ] || { echo "no free drive letter in the prefix" >&2; exit 1; }
drive="$work/drive"
mkdir -p "$drive"
grep -v '^#' "$e2e_here/installation.lines" |
    sed -e "s|@DIR@|${letter^^}:|g" -e "s|@CLIENT@|$STANDIN_DIR/3.1.0.0/Trillian.exe|g" |
    "$MAKE_INSTALLATION" "$drive" "${letter^^}:"
mkdir -p "$drive/addons/Swaplin"
ln -s "$drive" "$WINEPREFIX/dosdevices/$letter:"
unmap() { rm -f "$WINEPREFIX/dosdevices/$letter:"; cleanup; }
trap unmap EXIT
wineserver -k 2>/dev/null || true  # the drive map is read when the server starts

check "started below the root of ${letter^^}:, the run finds the installation there" \
    run_bounded "$drive/addons/Swaplin" /silent /skin Bluebird /emote Yellow
check "the profile's skin names the root's skins folder with single backslashes" \
    grep -qxF "skin=${letter^^}:\\skins\\Bluebird\\" <(plain "$drive/users/Alice/trillian.ini")
check "the DTD names the selected emoticons" \
    grep -qF $'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Yellow/main.xml">' <(plain "$drive/stixe/trillian.dtd")
check "a backup of the DTD was made at the root" test -f "$drive/stixe/trillian.dtd.bak"

finish
