#!/usr/bin/env bash
# Packs zipped by the tools people pack with on Linux, installed by the real
# swaplin.exe: bsdtar's "./" names, zip -fz's zip64 records, and zip's UTF-8
# names without the flag; and an archive path that names a device.
source "$(dirname "$0")/lib.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
win=$(winpath "$inst")
downloads="$work/downloads"
packs="$work/packs"
mkdir -p "$downloads" "$packs/dot/img" "$packs/Sixty" "$packs/Piped" "$packs/Brisé"
probe() { wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }

printf 'Dotted\r\nEmoticons\r\n' >"$packs/dot/desc.txt"
printf '<emoticons/>' >"$packs/dot/main.xml"
printf 'png' >"$packs/dot/img/a.png"
printf 'Sixty\nsounds in zip64\n' >"$packs/Sixty/desc.txt"
printf 'RIFF' >"$packs/Sixty/surf.wav"
printf 'Piped\nInterface from a pipe\n' >"$packs/Piped/desc.txt"
printf '<interface/>' >"$packs/Piped/main.xml"
printf 'Bris\xe9\nBroken icons\n' >"$packs/Brisé/desc.txt"
printf 'png' >"$packs/Brisé/café.png"
LC_ALL=C.UTF-8 bsdtar -a -cf "$downloads/Dotted.zip" -C "$packs/dot" .
(cd "$packs" && LC_ALL=C.UTF-8 zip -qr -fz "$downloads/sixty-1.0.zip" Sixty)
(cd "$packs" && LC_ALL=C.UTF-8 zip -qr -fz - Piped | cat >"$downloads/piped.zip")
(cd "$packs" && LC_ALL=C.UTF-8 zip -qr "$downloads/brise.zip" "Brisé")
check "bsdtar wrote names that begin with ./" bash -c "unzip -Z1 '$downloads/Dotted.zip' | grep -qx './desc.txt'"
check "zip -fz wrote a zip64 end record" \
    python3 -c "import sys; sys.exit(b'PK\x06\x06' not in open('$downloads/sixty-1.0.zip','rb').read())"

dtd() { plain "$inst/stixe/trillian.dtd"; }

# What an interrupted install left in plugins holds links to a folder with a
# file (Wine shows a Linux symbolic link as a reparse point): removing the
# leftovers removes no file through them.
mkdir -p "$work/target" "$inst/stixe/plugins/.SWi1/half/sub"
printf 'kept' >"$work/target/kept.txt"
printf 'png' >"$inst/stixe/plugins/.SWi1/half/a.png"
ln -s "$work/target" "$inst/stixe/plugins/.SWi1/half/link"
ln -s "$work/target" "$inst/stixe/plugins/.SWi2"

run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/Dotted.zip")"
check "bsdtar's ./ archive installs" test $? -eq 0
check "its root is the pack, named after the archive" test -f "$inst/stixe/plugins/Dotted/img/a.png"
check "no name beginning with a dot is unpacked" test -z "$(find "$inst/stixe/plugins/Dotted" -mindepth 1 -name ".*")"
check "the DTD names the ./ pack" grep -qF '"../../stixe/plugins/Dotted/main.xml"' <(dtd)
check "the leftovers' links were not followed" test "$(cat "$work/target/kept.txt")" = kept
check "the leftover's own files are gone" test ! -e "$inst/stixe/plugins/.SWi1/half/a.png" -a ! -d "$inst/stixe/plugins/.SWi1/half/sub"

run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/sixty-1.0.zip")"
check "zip -fz's zip64 archive installs" test $? -eq 0
check "the zip64 pack's file is whole" same_file "$inst/stixe/plugins/Sixty/surf.wav" "$packs/Sixty/surf.wav"
check "the DTD names the zip64 pack" grep -qF '"../../stixe/plugins/Sixty/main.xml"' <(dtd)

run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/piped.zip")" /as interface
check "zip -fz into a pipe installs" test $? -eq 0
check "the piped pack's file is whole" same_file "$inst/stixe/interface/Piped/main.xml" "$packs/Piped/main.xml"
check "the DTD names the piped pack" grep -qF '"../../stixe/interface/Piped/main.xml"' <(dtd)

run_swaplin "$inst" /silent /noupdate /install "$(winpath "$downloads/brise.zip")" /as icons
check "zip's UTF-8 names from Linux install" test $? -eq 0
check "the accented folder and file keep their names" test -f "$inst/stixe/icons/Brisé/café.png"
check "the DTD names the accented pack in its 8-bit text" \
    grep -qF "$(printf '"../../stixe/icons/Bris\xe9/main.xml"')" <(dtd)

# A path that names a device is refused at once, with a box and exit 7.
before=$(cd "$inst" && find . | sort)
(cd "$downloads" && run_swaplin "$downloads" /silent /noupdate /trillian "$win" /install Aux.zip) &
pid=$!
check "an archive path naming a device shows the error box" wait_for_window "Swaplin: Error" 30
check "the box says it names a device" \
    grep -qF 'names a device, not a file.' <(probe control "Swaplin: Error" 65535)
answer_box "Swaplin: Error"
rc=0
wait "$pid" || rc=$?
check "it exits with 7" test $rc -eq 7
check "nothing was written" test "$(cd "$inst" && find . | sort)" = "$before"

finish
