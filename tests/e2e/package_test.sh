#!/usr/bin/env bash
# The package a person downloads: packed twice it is the same bytes; it holds
# the stripped swaplin.exe, README.txt and LICENSE.txt with Windows line ends;
# and the program unpacked from it switches packs under Wine.
source "$(dirname "$0")/lib.sh"
start_display

root="$e2e_here/../.."
pack() { python3 "$root/tools/package.py" --exe "$1" --out "$2" >/dev/null; }
is() { [ "$1" = "$2" ] || { echo "  got $1, expected $2" >&2; return 1; }; }

# The second packing takes a copy of the program with another date: nothing
# of the machine's clock or the files' dates may reach the zip.
mkdir -p "$work/other"
cp "$SWAPLIN_EXE" "$work/other/swaplin.exe"
touch -d '2001-02-03 04:05:06' "$work/other/swaplin.exe"
check "the package is made" pack "$SWAPLIN_EXE" "$work/first"
sleep 2  # past the zip format's two-second clock
check "and made again" pack "$work/other/swaplin.exe" "$work/second"
version=$(sed -n 's/^#define SWAPLIN_VERSION_\(MAJOR\|MINOR\|THIRD\|FOURTH\) \([0-9]*\)$/\2/p' \
    "$root/src/app/version.h" | paste -sd.)
zip="$work/first/swaplin-$version-win64.zip"
check "it is named for the version, swaplin-$version-win64.zip" test -f "$zip"
check "packing twice gives the same bytes" same_file "$zip" "$work/second/swaplin-$version-win64.zip"

# Python reads the zip for the checks below: the names in order, each
# entry's date, and the entries themselves unpacked.
check "it holds swaplin.exe, README.txt and LICENSE.txt, in that order" \
    is "$(python3 -c 'import sys, zipfile; print(*zipfile.ZipFile(sys.argv[1]).namelist())' "$zip")" \
    "swaplin.exe README.txt LICENSE.txt"
# The entries are dated by SOURCE_DATE_EPOCH or the last commit (the zip's
# clock has two-second steps: compared to the minute).
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
check "its entries are dated by the last commit, not by the clock" \
    is "$(python3 -c 'import sys, zipfile
print(*sorted({"%04d-%02d-%02d %02d:%02d" % i.date_time[:5] for i in zipfile.ZipFile(sys.argv[1]).infolist()}))' "$zip")" \
    "$(date -u -d "@$stamp" '+%Y-%m-%d %H:%M')"
mkdir -p "$work/unpacked"
python3 -m zipfile -e "$zip" "$work/unpacked"
exe="$work/unpacked/swaplin.exe"

sections() { x86_64-w64-mingw32-objdump -h "$1" | awk '$2 ~ /^\./ { print $2 }'; }
check "the program is the windows preset's swaplin.exe" same_file "$exe" "$SWAPLIN_EXE"
check "without debug sections" test -z "$(sections "$exe" | grep '^\.debug')"
check "with its resources" grep -qx '\.rsrc' <(sections "$exe")
check "its version resource" grep -qaP 'F\x00i\x00l\x00e\x00V\x00e\x00r\x00s\x00i\x00o\x00n\x00' "$exe"
check "and its manifest" grep -qa 'Microsoft.Windows.Common-Controls' "$exe"
unstripped="$(dirname "$SWAPLIN_EXE")/swaplin.unstripped.exe"
check "the image with its debug sections stays in the build folder" grep -qx '\.debug_info' <(sections "$unstripped")
check "and is the same program" is "$(sections "$unstripped" | grep -v '^\.debug' | paste -sd' ')" \
    "$(sections "$exe" | paste -sd' ')"

# The texts: Windows line ends only, plain text, the user's part.
crlf_only() { ! tr -d '\r' <"$1" | cmp -s - "$1" && ! grep -q $'[^\r]$' "$1" && ! grep -q '^$' "$1"; }
check "README.txt has Windows line ends only" crlf_only "$work/unpacked/README.txt"
check "LICENSE.txt has Windows line ends only" crlf_only "$work/unpacked/LICENSE.txt"
readme=$(tr -d '\r' <"$work/unpacked/README.txt")
check "README.txt names the program and its version" is "$(head -1 <<<"$readme")" "The Swaplin $version"
for part in "Options" "Exit codes" "Safe writes" "Licence"; do
    check "README.txt has the part \"$part\"" grep -qx "$part" <<<"$readme"
done
for word in /silent /restore /noupdate swaplin.ini trillian.dtd.SWrestore "MIT licence"; do
    check "README.txt tells of $word" grep -qF -- "$word" <<<"$readme"
done
check "README.txt is plain text (no table rules, code quotes or marks)" \
    test -z "$(grep -E '^\||`|<!--|^#' <<<"$readme")"
check "README.txt leaves out the developer's part" test -z "$(grep -E 'scripts/|build/|kill_test|Layout' <<<"$readme")"
check "README.txt's lines fit in 80 columns" test -z "$(awk 'length > 80' <<<"$readme")"
licence=$(tr -d '\r' <"$work/unpacked/LICENSE.txt")
check "LICENSE.txt is the MIT licence" is "$(head -1 <<<"$licence")" "MIT License"
check "in the project's name" grep -qx 'Copyright (c) [0-9]* The Swaplin authors' <<<"$licence"
check "and is the repository's LICENSE" is "$licence" "$(cat "$root/LICENSE")"

# The program from the package, run from its own folder, switches packs; it
# also leaves its copy in the add-on folder.
inst="$work/inst"
make_standard_installation "$inst"
win=$(winpath "$inst")
(cd "$work/unpacked" && timeout 120 wine ./swaplin.exe /silent /trillian "$win" /emote Yellow /skin Bluebird) \
    2>"$work/stderr" && code=0 || code=$?
check "the unpacked program's silent run exits with 0" is "$code" 0
check "without a crash" test -z "$(grep -E 'Unhandled (page fault|exception)' "$work/stderr")"
check "it switched the emoticons" \
    grep -qF $'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Yellow/main.xml">' <(plain "$inst/stixe/trillian.dtd")
check "and the active profile's skin" grep -qxF "skin=$win\\skins\\Bluebird\\" <(plain "$inst/users/Alice/trillian.ini")
check "its add-on copy is the packed program" same_file "$inst/addons/Swaplin/swaplin.exe" "$exe"

finish
