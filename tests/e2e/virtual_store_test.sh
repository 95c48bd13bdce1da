#!/usr/bin/env bash
# A client in a protected folder: the real swaplin.exe under Wine, with an
# installation in the prefix's C:\Program Files\Trillian whose stixe and
# profile folders cannot be written (chattr +i), and VirtualStore twins of
# the DTD and the profile. Wine does not virtualize; the program follows
# the client's view on its own.
source "$(dirname "$0")/lib.sh"
start_display

probe() { timeout 30 wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
box_text() { probe control "$1" 65535 | sed -n 's/^text //p'; }
# Waits (at most 30 s) until a window titled $1 holds a message box whose text contains $2.
wait_for_box_containing() {
    local deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        case "$(box_text "$1")" in *"$2"*) return 0 ;; esac
        sleep 0.3
    done
    return 1
}

# The stand-in clients, 32-bit: without a manifest, and with one asking asInvoker.
cc=i686-w64-mingw32-gcc
windres=i686-w64-mingw32-windres
command -v "$cc" >/dev/null && command -v "$windres" >/dev/null || {
    echo "FAILED: $cc and $windres are needed (scripts/setup installs them)"
    exit 1
}
standin_src="$e2e_here/../standin"
"$windres" -DSTANDIN_VERSION_MAJOR=3 -DSTANDIN_VERSION_MINOR=1 -DSTANDIN_VERSION_THIRD=0 -DSTANDIN_VERSION_FOURTH=0 \
    -i "$standin_src/trillian_standin.rc" -o "$work/version.o"
# A toolchain that links a default manifest in finds this empty one first.
mkdir -p "$work/nomanifest"
"$cc" -c -x c /dev/null -o "$work/nomanifest/default-manifest.o"
mkdir -p "$work/plain" "$work/invoker"
"$cc" -B"$work/nomanifest/" -mwindows -o "$work/plain/Trillian.exe" "$standin_src/client32_standin.c" "$work/version.o"
cat > "$work/invoker.manifest" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3"><security><requestedPrivileges>
    <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
  </requestedPrivileges></security></trustInfo>
</assembly>
XML
printf '1 24 "%s"\n' "$work/invoker.manifest" > "$work/invoker.rc"
"$windres" -i "$work/invoker.rc" -o "$work/invoker.o"
"$cc" -B"$work/nomanifest/" -mwindows -o "$work/invoker/Trillian.exe" "$standin_src/client32_standin.c" \
    "$work/version.o" "$work/invoker.o"
# The machine field of the PE header: 014c is i386.
machine() {
    local header
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}
check "the plain stand-in is a 32-bit image" test "$(machine "$work/plain/Trillian.exe")" = 014c
check "the plain stand-in has no manifest" sh -c "! grep -q requestedExecutionLevel '$work/plain/Trillian.exe'"
check "the other one asks asInvoker" grep -q requestedExecutionLevel "$work/invoker/Trillian.exe"

# The installation in the prefix, and the user's VirtualStore.
program_files="$WINEPREFIX/drive_c/Program Files"
inst="$program_files/Trillian"
windows_inst='C:\Program Files\Trillian'
local_appdata=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
local_unix=$(winepath -u "$local_appdata" 2>/dev/null | tr -d '\r')
store="${local_unix%/}/VirtualStore/Program Files/Trillian"
[ -n "$local_appdata" ] && [ -d "$local_unix" ] || {
    echo "FAILED: no LOCALAPPDATA in the prefix ($local_appdata)"
    exit 1
}
unprotect() { chattr -i "$inst/stixe" "$inst/users/Alice" 2>/dev/null || true; }
reset_installation() {
    unprotect
    rm -rf "$inst" "$store"
    mkdir -p "$inst"
    grep -v '^#' "$e2e_here/installation.lines" |
        sed -e "s|@DIR@|${windows_inst//\\/\\\\}|g" -e "s|@CLIENT@|$work/$1/Trillian.exe|g" |
        "$MAKE_INSTALLATION" "$inst" "$windows_inst"
    # The twins: the client switched to the Yellow emoticons and the Bluebird skin.
    mkdir -p "$store/stixe" "$store/users/Alice"
    sed 's|plugins/Smileys/|plugins/Yellow/|' "$inst/stixe/trillian.dtd" > "$store/stixe/trillian.dtd"
    printf '[General]\r\nskin=%s\\skins\\Bluebird\\\r\n' "$windows_inst" > "$store/users/Alice/trillian.ini"
    cp "$inst/stixe/trillian.dtd" "$work/real.dtd"
    cp "$inst/users/Alice/trillian.ini" "$work/real.ini"
    cp "$store/stixe/trillian.dtd" "$work/twin.dtd"
    cp "$store/users/Alice/trillian.ini" "$work/twin.ini"
    # As a standard user sees it: nothing below the folders can be made or replaced.
    if ! chattr +i "$inst/stixe" "$inst/users/Alice"; then
        echo "FAILED: chattr +i is not permitted here; the protected folder cannot be built"
        exit 1
    fi
}
# Whatever happens, the folders become deletable again, and the installation
# and its twins leave the prefix: the other tests' "no installation" relies
# on an empty C:\Program Files\Trillian.
trap 'unprotect; rm -rf "$inst" "$store"; rmdir "${store%/*}" "${store%/*/*}" 2>/dev/null || true; cleanup' EXIT

swaplin() { (cd "$work" && timeout 120 wine "$SWAPLIN_EXE" /trillian "$windows_inst" "$@"); }

reset_installation plain
check "the protection holds" sh -c "! touch '$inst/stixe/probe' 2>/dev/null"

# The window shows what the client reads: the twin's Yellow emoticons.
swaplin /norestart > /dev/null 2>&1 &
pid=$!
check "the window shows" wait_for_window "The Swaplin" 30
sleep 1
emoticons=$(probe combo "The Swaplin" 2004)
selected=$(sed -n 's/^selected //p' <<<"$emoticons")
check "the Emoticons row shows the twin's current pack" grep -qx "item $selected Yellow Faces" <<<"$emoticons"
main=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
xdotool windowfocus "$main" 2>/dev/null || true
xdotool key --window "$main" alt+c
check "Cancel ends the run" wait_for_exit "$pid" 20 || kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# A silent switch writes the twins, and leaves the real files untouched.
code=0
swaplin /silent /norestart /emote Smileys /skin Whistler > /dev/null 2>&1 || code=$?
check "the silent switch exits with 0" test "$code" -eq 0
check "the twin DTD has the switch" grep -q 'plugins/Smileys/' "$store/stixe/trillian.dtd"
check "its backup holds the twin as it was" same_file "$store/stixe/trillian.dtd.bak" "$work/twin.dtd"
check "its restore copy too" same_file "$store/stixe/trillian.dtd.SWrestore" "$work/twin.dtd"
check "the twin profile has the skin" grep -q 'skins\\Whistler\\' "$store/users/Alice/trillian.ini"
check "the real DTD is untouched" same_file "$inst/stixe/trillian.dtd" "$work/real.dtd"
check "the real profile is untouched" same_file "$inst/users/Alice/trillian.ini" "$work/real.ini"
check "nothing new in the real stixe" test ! -e "$inst/stixe/trillian.dtd.bak" -a ! -e "$inst/stixe/trillian.dtd.SWrestore"
# /restore puts the twin back.
code=0
swaplin /silent /norestart /restore > /dev/null 2>&1 || code=$?
check "/restore exits with 0" test "$code" -eq 0
check "/restore gives the twin its bytes back" same_file "$store/stixe/trillian.dtd" "$work/twin.dtd"

# A client asking asInvoker reads the real files: the twin is ignored, and
# the switch fails for want of administrator rights.
reset_installation invoker
swaplin /silent /norestart /emote Smileys > /dev/null 2>&1 &
pid=$!
check "the silent switch says the folder needs administrator rights" \
    wait_for_box_containing "Swaplin: Error" "can only be written with administrator rights"
check "and names the real DTD" sh -c "case \"\$1\" in *'Unable to write C:\\Program Files\\Trillian\\stixe\\trillian.dtd'*) exit 0;; esac; exit 1" \
    _ "$(box_text "Swaplin: Error")"
while answer_box "Swaplin: Error" 2>/dev/null; do sleep 0.5; done
wait_for_exit "$pid" 30 || kill "$pid" 2>/dev/null || true
code=0
wait "$pid" || code=$?
check "and exits with 5" test "$code" -eq 5
check "the real DTD is untouched" same_file "$inst/stixe/trillian.dtd" "$work/real.dtd"
check "the twin DTD is untouched" same_file "$store/stixe/trillian.dtd" "$work/twin.dtd"

# In the window, OK asks to run again as administrator; Yes starts the
# program again through "runas" with the selection and /silent. The program
# file is replaced by the tool stand-in once the window shows, so that the
# second start writes down its command line instead of switching.
cp "$SWAPLIN_EXE" "$work/swaplin.exe"
(cd "$work" && timeout 120 wine "$work/swaplin.exe" /trillian "$windows_inst" /norestart /caller "Blue Sky") > /dev/null 2>&1 &
pid=$!
check "the window shows" wait_for_window "The Swaplin" 30
sleep 1
cp "$TOOL_STANDIN" "$work/next.exe"
mv -f "$work/next.exe" "$work/swaplin.exe"
emoticons=$(probe combo "The Swaplin" 2004)
selected=$(sed -n 's/^selected //p' <<<"$emoticons")
check "the Emoticons row shows the real DTD's pack" grep -qx "item $selected Smileys" <<<"$emoticons"
main=$(xdotool search --onlyvisible --name '^The Swaplin$' | head -1)
xdotool windowfocus "$main" 2>/dev/null || true
sleep 0.3
xdotool key --window "$main" alt+o
check "OK asks first" wait_for_box_containing "Administrator rights" "Run The Swaplin again as administrator"
answer_box "Administrator rights" y || true
wait_for_exit "$pid" 30 || kill "$pid" 2>/dev/null || true
code=0
wait "$pid" || code=$?
check "the window's run ends with 0" test "$code" -eq 0
for _ in $(seq 50); do [ -s "$work/swaplin.log" ] && break; sleep 0.2; done
started=$(plain "$work/swaplin.log" 2>/dev/null | sed -n 's/^command line: //p' | head -1)
echo "second start: $started"
check "the program started again" test -n "$started"
check "with this run's options" grep -q '/norestart /caller "Blue Sky"' <<<"$started"
check "with the installation" grep -qF '/trillian "C:\Program Files\Trillian"' <<<"$started"
check "with the selection" grep -qF '/emote "Smileys" /sound "Chimes" /iconpack "Default Icons" /interface "Default Interface" /profile "Alice" /skin "Whistler"' <<<"$started"
check "with each entry's path" grep -qF '/entry emoticons "C:\Program Files\Trillian\stixe\plugins\Smileys" /entry sounds "C:\Program Files\Trillian\stixe\plugins\Chimes" /entry icons "C:\Program Files\Trillian\stixe\icons\Default" /entry interface "C:\Program Files\Trillian\stixe\interface\Default"' <<<"$started"
check "and the skin's path" grep -qF '/entry skin "C:\Program Files\Trillian\skins\Whistler"' <<<"$started"
check "and /silent" grep -q ' /silent$' <<<"$started"
check "nothing was written by the first run" same_file "$inst/stixe/trillian.dtd" "$work/real.dtd"

finish
