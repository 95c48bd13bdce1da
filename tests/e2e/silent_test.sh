#!/usr/bin/env bash
# Silent runs of the real swaplin.exe: the DTD and its copies byte for byte,
# the profile's skin, requests, random rows and the second run.
source "$(dirname "$0")/lib.sh"
start_display

inst="$work/inst"
make_standard_installation "$inst"
mkdir -p "$inst/addons/Swaplin"
original="$work/original.dtd"
cp "$inst/stixe/trillian.dtd" "$original"
win=$(winpath "$inst")

expected="$work/expected.dtd"
printf '%b' \
'<?xml version="1.0" encoding="ISO-8859-1"?>\r\n' \
'<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\r\n' \
'\t<!ENTITY %% stixeEMOTEdtd SYSTEM "../../stixe/plugins/Yellow/settings.ini">%%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\r\n' \
'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Yellow/main.xml">\r\n' \
'\t<!ENTITY %% stixeSOUNDdtd SYSTEM "../../stixe/plugins/Birds/main.dtd">%%stixeSOUNDdtd; <!-- like stixeICONdtd below -->\r\n' \
'\t<!ENTITY Sounds SYSTEM "../../stixe/plugins/Birds/main.xml">\r\n' \
'\t<!ENTITY %% stixeICONdtd SYSTEM "../../stixe/icons/Neon/main.dtd">%%stixeICONdtd;\r\n' \
'\t<!ENTITY ICONS SYSTEM "../../stixe/icons/Neon/main.xml">\r\n' \
'\t<!ENTITY %% stixeICONdtddefault SYSTEM "../../stixe/elements/IconpackEntities.dtd">%%stixeICONdtddefault;\r\n' \
'\t<!ENTITY INTERFACE SYSTEM "../../stixe/interface/Slim/main.xml">\r\n' \
'\t<!ENTITY %% InterfaceMain\tSYSTEM \t"../../stixe/interface/Slim/main.dtd">\r\n' \
'\t<!ENTITY %% ISt\t\t\tSYSTEM \t"../../stixe/interface/Slim/settings.ini">\r\n' \
'<!ENTITY Caf\xe9 "caf\xe9">\r\n' > "$expected"
sed -i 's/%%/%/g' "$expected"

# Started from the add-on folder: the installation is found by walking up.
run_swaplin "$inst/addons/Swaplin" /silent /emote Yellow /sound Birds /iconpack Neon /interface Slim \
    /skin Bluebird /caller Bluebird
check "exit code 0" test $? -eq 0
check "the DTD is rewritten byte for byte" same_file "$inst/stixe/trillian.dtd" "$expected"
check "the backup holds the DTD as it was" same_file "$inst/stixe/trillian.dtd.bak" "$original"
check "the restore copy holds the DTD as it was" same_file "$inst/stixe/trillian.dtd.SWrestore" "$original"
check "no temporary file is left" no_temporary_files "$inst/stixe" "$inst/users/Alice"
check "the active profile's skin is the folder with a backslash" \
    grep -qxF "skin=$win\\skins\\Bluebird\\" <(plain "$inst/users/Alice/trillian.ini")
check "the other profile is untouched" grep -qxF "skin=$win\\skins\\Whistler\\" <(plain "$inst/users/Bob/trillian.ini")

# A second run: the restore copy stays, the backup is the first result.
cp "$inst/stixe/trillian.dtd" "$work/first.dtd"
run_swaplin "$inst" /silent /emote Smileys /trillian "$win"
check "a second run leaves the restore copy alone" same_file "$inst/stixe/trillian.dtd.SWrestore" "$original"
check "a second run backs up the first result" same_file "$inst/stixe/trillian.dtd.bak" "$work/first.dtd"
check "a second run switches the emoticons" \
    grep -qF $'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">' <(plain "$inst/stixe/trillian.dtd")
check "with the emoticon pack's own main.dtd" \
    grep -qF '"../../stixe/plugins/Smileys/main.dtd">%stixeEMOTEdtd;' <(plain "$inst/stixe/trillian.dtd")
check "the current packs stay where nothing was requested" \
    grep -qF '"../../stixe/plugins/Birds/main.xml"' <(plain "$inst/stixe/trillian.dtd")
check "the skin stays the profile's current one" \
    grep -qxF "skin=$win\\skins\\Bluebird\\" <(plain "$inst/users/Alice/trillian.ini")

# A requested profile gets the skin; an archive is written without a backslash.
run_swaplin "$inst" /silent /profile Bob /skin Retro
check "the requested profile gets the archive skin" \
    grep -qxF "skin=$win\\skins\\Retro.tsz" <(plain "$inst/users/Bob/trillian.ini")
check "the active profile keeps its skin" \
    grep -qxF "skin=$win\\skins\\Bluebird\\" <(plain "$inst/users/Alice/trillian.ini")

# A request that matches nothing keeps the current pack.
cp "$inst/stixe/trillian.dtd" "$work/before-missing.dtd"
run_swaplin "$inst" /silent /emote Nonexistent /sound Nothing
check "a missing request changes nothing in the DTD" same_file "$inst/stixe/trillian.dtd" "$work/before-missing.dtd"

# Random rows: each names one of its row's packs.
for _ in 1 2; do
    run_swaplin "$inst" /silent /random esin
    check "random emoticons name an installed pack" \
        grep -qE $'^\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/(Smileys|Yellow)/main.xml">$' \
        <(plain "$inst/stixe/trillian.dtd")
    check "random sounds name an installed pack" \
        grep -qE $'^\t<!ENTITY Sounds SYSTEM "../../stixe/plugins/(Chimes|Birds)/main.xml">$' \
        <(plain "$inst/stixe/trillian.dtd")
    check "random interface names an installed pack" \
        grep -qE $'^\t<!ENTITY INTERFACE SYSTEM "../../stixe/interface/(Default|Slim)/main.xml">$' \
        <(plain "$inst/stixe/trillian.dtd")
done
check "every run left the restore copy alone" same_file "$inst/stixe/trillian.dtd.SWrestore" "$original"

# A read-only DTD is left exactly as it was, and the run says so: an error
# box, and an exit code that is not 0.
cp "$inst/stixe/trillian.dtd" "$work/before-readonly.dtd"
chmod a-w "$inst/stixe/trillian.dtd"
run_swaplin "$inst" /silent /emote Smileys /sound Chimes &
pid=$!
check "the error box shows for a read-only DTD" answer_box "Swaplin: Error"
wait "$pid" && code=0 || code=$?
check "the exit code says nothing was written (5)" test "$code" -eq 5
check "a read-only DTD stays byte for byte" same_file "$inst/stixe/trillian.dtd" "$work/before-readonly.dtd"
check "and no temporary file is left beside it" no_temporary_files "$inst/stixe"
check "its backup is not read-only" test -n "$(find "$inst/stixe/trillian.dtd.bak" -perm -u+w)"
chmod u+w "$inst/stixe/trillian.dtd"

# A read-only backup left by an earlier copy, and a temporary file left by a
# killed run, do not block the next rewrite. The leftover goes once it is
# older than a minute; a younger one may be another run's and stays.
chmod a-w "$inst/stixe/trillian.dtd.bak"
printf 'half a DTD' > "$inst/stixe/SWt1234.tmp"
touch -d '2 minutes ago' "$inst/stixe/SWt1234.tmp"
printf 'another run is writing' > "$inst/stixe/SWt5678.tmp"
cp "$inst/stixe/trillian.dtd" "$work/before-bak.dtd"
run_swaplin "$inst" /silent /emote Yellow
check "exit code 0 over a read-only backup" test $? -eq 0
check "the DTD is rewritten over a read-only backup" \
    grep -qF $'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Yellow/main.xml">' <(plain "$inst/stixe/trillian.dtd")
check "the backup holds the DTD as it was" same_file "$inst/stixe/trillian.dtd.bak" "$work/before-bak.dtd"
check "the backup is writable again" test -n "$(find "$inst/stixe/trillian.dtd.bak" -perm -u+w)"
check "the killed run's leftover is gone" test ! -e "$inst/stixe/SWt1234.tmp"
check "a temporary file written a moment ago stays" test -e "$inst/stixe/SWt5678.tmp"
rm -f "$inst/stixe/SWt5678.tmp"

# A skin whose folder name the profile file's code page cannot hold would
# come back as "?": the profile is left as it was, and the run says so.
mkdir -p "$inst/skins/Łódź"
printf 'Lodz\r\nA skin with a Polish name\r\n' > "$inst/skins/Łódź/desc.txt"
cp "$inst/users/Alice/trillian.ini" "$work/alice-before.ini"
run_swaplin "$inst" /silent /skin Lodz &
pid=$!
check "the error box shows for a skin the profile cannot hold" answer_box "Swaplin: Error"
wait "$pid" && code=0 || code=$?
check "the exit code says the skin was not written (5)" test "$code" -eq 5
check "the profile stays byte for byte" same_file "$inst/users/Alice/trillian.ini" "$work/alice-before.ini"
check "no copy of the profile is left" no_temporary_files "$inst/users/Alice"
rm -r "$inst/skins/Łódź"

# A sound pack whose folder name the 8-bit DTD cannot hold (U+03A9): every
# other row is switched, the box names the pack, and the exit code is 5.
mkdir -p "$inst/stixe/plugins/Ω"
printf 'Omega\r\nSounds of a Greek letter\r\n' > "$inst/stixe/plugins/Ω/desc.txt"
cp "$inst/stixe/trillian.dtd" "$work/before-omega.dtd"
run_swaplin "$inst" /silent /sound Omega /emote Smileys &
pid=$!
check "the error box shows for a pack the DTD cannot name" wait_for_window "Swaplin: Error" 30
box_text=$(timeout 30 wine "$WINDOW_PROBE" control "Swaplin: Error" 65535 2>/dev/null | tr -d '\r' | sed -n 's/^text //p')
check "it names the pack and says why" test "$box_text" = \
    "Unable to switch to the sound pack \"Omega\".\\n\\nIts folder name \"Ω\" holds characters that cannot be written into $win\\stixe\\trillian.dtd. The other packs were switched; this row keeps its current pack."
answer_box "Swaplin: Error"
wait "$pid" && code=0 || code=$?
check "the exit code says the pack was not switched to (5)" test "$code" -eq 5
check "the Sounds row keeps its pack" \
    grep -qF "$(grep -F '<!ENTITY Sounds ' <(plain "$work/before-omega.dtd"))" <(plain "$inst/stixe/trillian.dtd")
check "the other rows are switched" \
    grep -qF $'\t<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">' <(plain "$inst/stixe/trillian.dtd")
rm -r "$inst/stixe/plugins/Ω"

# The settings file beside the program drives a silent run too.
printf '[Swaplin]\r\nsilent=1\r\nskin=Whistler\r\n' > "$inst/swaplin.ini"
run_swaplin "$inst"
check "the settings file's silent run applies its skin" \
    grep -qxF "skin=$win\\skins\\Whistler\\" <(plain "$inst/users/Alice/trillian.ini")
rm "$inst/swaplin.ini"

finish
