#!/usr/bin/env bash
# Sharing a look with the real swaplin.exe: /exportlook writes a look and
# its packs (an emoticon and a sound pack, an icon pack whose folder name is
# accented and holds subfolders, an interface pack, a zipped skin) into an
# archive that unzip and bsdtar read, the same bytes each time; the archive
# dropped on the window of another installation installs every pack and
# chooses the look, which OK applies; /exportlook's refusals (a pack not
# installed, no such look, a target that cannot be written); and
# /install FILE /look NAME /silent on a third installation.
source "$(dirname "$0")/lib.sh"
start_display

source "$(dirname "$0")/looks.sh"

# ---- installation A: the standard one and the look's packs ----

a="$work/A"
make_standard_installation "$a"
win_a=$(winpath "$a")
cafe='Café'
python3 - "$a" "$cafe" <<'PYTHON'
import os, sys, zipfile
root, cafe = sys.argv[1], sys.argv[2]
def put(path, data):
    path = os.path.join(root, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)
noise = bytes((i * 7919 + i // 13) % 256 for i in range(40000))
put("stixe/plugins/Sunny/desc.txt", "Sunny Faces\r\nEmoticons for summer\r\n")
put("stixe/plugins/Sunny/main.xml", "<emoticons>" + "<e text=':)'/>" * 500 + "</emoticons>")
put("stixe/plugins/Sunny/img/smile.png", noise)
put("stixe/plugins/Rain/desc.txt", "Rain Drops\nsounds of rain\n")
put("stixe/plugins/Rain/main.xml", "<sounds/>")
put("stixe/plugins/Rain/wav/drop.wav", b"RIFF" + noise[:9000])
put(f"stixe/icons/{cafe}/desc.txt", "Terrace Icons\nIcons of a terrace\n")
put(f"stixe/icons/{cafe}/main.xml", "<icons/>")
put(f"stixe/icons/{cafe}/main.dtd", "<!-- icon entities -->")
put(f"stixe/icons/{cafe}/img/cup.png", noise[::3])
put(f"stixe/icons/{cafe}/img/small/spoon.png", noise[::5])
os.makedirs(os.path.join(root, f"stixe/icons/{cafe}/img/unused"))
put("stixe/interface/Glow/desc.txt", "Glow\nA glowing interface\n")
put("stixe/interface/Glow/main.xml", "<interface/>")
with zipfile.ZipFile(os.path.join(root, "skins/Dusk.tsz"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Dusk/desc.txt", "Dusk\nAn evening skin\n")
    z.writestr("Dusk/preview.bmp", noise[:5000])
PYTHON
# The look's packs below the installation, as its archive holds them.
look_packs=(stixe/plugins/Sunny stixe/plugins/Rain "stixe/icons/$cafe" stixe/interface/Glow skins/Dusk.tsz)

# ---- helpers ----

look_text() { tail -c +3 "$1" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r'; }
starts_with_bom() { test "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = fffe; }
# The look file $1 holds exactly the section and the five rows' names given.
look_is() {
    local expected
    expected=$(printf '[Swaplin]\nemotes=%s\nsounds=%s\nicons=%s\ninterface=%s\nskin=%s' "${@:2}")
    [ "$(look_text "$1")" = "$expected" ] || { look_text "$1" | sed 's/^/  file: /' >&2; return 1; }
}
beach_look() { look_is "$1" "Sunny Faces" "Rain Drops" "Terrace Icons" "Glow" "Dusk"; }
# Writes look file $1 by hand: UTF-16LE after its byte-order mark, the
# lines given.
write_look() {
    local file=$1
    shift
    mkdir -p "$(dirname "$file")"
    { printf '\xff\xfe'; printf '%s\r\n' '[Swaplin]' "$@" | iconv -f UTF-8 -t UTF-16LE; } >"$file"
}
# The DTD of installation $1 names the look's packs; the icon pack's
# folder in the DTD's own ISO-8859-1.
dtd_names_look() {
    local line missing=0
    for line in '<!ENTITY Emoticons SYSTEM "../../stixe/plugins/Sunny/main.xml">' \
        '<!ENTITY Sounds SYSTEM "../../stixe/plugins/Rain/main.xml">' \
        "<!ENTITY ICONS SYSTEM \"../../stixe/icons/$(printf 'Caf\xe9')/main.xml\">" \
        '<!ENTITY INTERFACE SYSTEM "../../stixe/interface/Glow/main.xml">'; do
        grep -qaF "$line" <(plain "$1/stixe/trillian.dtd") || {
            echo "  not in the DTD: $line" | iconv -f ISO-8859-1 -t UTF-8 >&2
            missing=1
        }
    done
    return "$missing"
}
# Installation $1's active profile's skin is the zipped skin Dusk.
skin_is_dusk() {
    grep -qxF "skin=$(winpath "$1")\\skins\\Dusk.tsz" <(plain "$1/users/Alice/trillian.ini") ||
        { grep '^skin=' "$1/users/Alice/trillian.ini" | sed 's/^/  profile: /' >&2; return 1; }
}
# Installation $1 holds each of the look's packs byte for byte as A has it.
packs_as_in_a() {
    local pack differ=0
    for pack in "${look_packs[@]}"; do
        [ -e "$1/$pack" ] || { echo "  missing: $pack" >&2; differ=1; continue; }
        diff -r "$a/$pack" "$1/$pack" >&2 || differ=1
    done
    return "$differ"
}
no_look_pack_in() {
    local pack
    for pack in "${look_packs[@]}"; do [ ! -e "$1/$pack" ] || return 1; done
}

# The entries an archive of the look must hold: the look's file, then every
# file of its packs and each folder that holds nothing (as "name/").
expected_entries() {
    {
        echo Beach.ini
        (cd "$a" && find "${look_packs[@]}" -type f && find "${look_packs[@]}" -type d -empty -printf '%p/\n')
    } | LC_ALL=C sort
}
# The entries as unzip -l and bsdtar -tf list them (names in UTF-8).
unzip_entries() {
    LC_ALL=C.UTF-8 unzip -l "$1" | sed -n '/^---------/,/^---------/p' | sed '1d;$d' |
        sed -E 's/^ *[0-9]+ +[0-9-]+ +[0-9:]+ +//'
}
bsdtar_entries() { LC_ALL=C.UTF-8 bsdtar -tf "$1"; }
lists_entries() {  # lists_entries TOOL ARCHIVE: the tool lists exactly the expected entries
    local listed
    listed=$("$1" "$2" | LC_ALL=C sort)
    [ "$listed" = "$(expected_entries)" ] || { diff <(expected_entries) <(echo "$listed") >&2; return 1; }
}
look_file_first() { [ "$(unzip_entries "$1" | head -1)" = Beach.ini ]; }
unzip_tests_clean() { LC_ALL=C.UTF-8 unzip -t "$1" | grep -q '^No errors detected in compressed data of '; }

box_text() { probe control "$1" 65535 | sed -n 's/^text //p'; }
# Runs swaplin.exe with the arguments while the display is watched for an
# error box, answers it; sets $box to its text ("" without a box) and
# $code to the exit code.
run_answering() {
    box="" code=0
    run_swaplin "$work" "$@" >/dev/null 2>&1 &
    local pid=$! deadline=$((SECONDS + 30))
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do
        if xdotool search --onlyvisible --name '^Swaplin: Error$' >/dev/null 2>&1; then
            box=$(box_text "Swaplin: Error")
            answer_box "Swaplin: Error" || true
            break
        fi
        sleep 0.2
    done
    wait_for_exit "$pid" 30 || kill "$pid" 2>/dev/null || true
    wait "$pid" || code=$?
}
box_says() { [ "$box" = "$1" ] || { echo "  box: $box" >&2; return 1; }; }
box_holds() { grep -qF "$1" <<<"$box" || { echo "  box: $box" >&2; return 1; }; }

# Records the windows mapped on the display while a run goes (xev on the
# root): prints the run's exit code; the count is in $work/mapped, "none"
# when the watch was not there all the while.
run_watched() {
    local code=0 watch watched=1
    xev -root -event substructure >"$work/xev.log" 2>/dev/null &
    watch=$!
    sleep 0.5
    run_swaplin "$work" "$@" >/dev/null 2>&1 || code=$?
    sleep 0.5
    kill "$watch" 2>/dev/null || watched=0
    wait "$watch" 2>/dev/null || true
    grep -c '^MapNotify' "$work/xev.log" >"$work/mapped" || true
    ((watched)) || echo none >"$work/mapped"
    echo "$code"
}

# ---- A: the look saved and exported ----

run_swaplin "$work" /trillian "$win_a" /silent /norestart \
    /emote Sunny /sound Rain /iconpack Terrace /interface Glow /skin Dusk >/dev/null 2>&1 || true
check "A is switched to the look's packs" dtd_names_look "$a"
check "A's profile has the zipped skin" skin_is_dusk "$a"
run_swaplin "$work" /trillian "$win_a" /savelook Beach >/dev/null 2>&1 || true
check "/savelook keeps A's packs as the look Beach" beach_look "$looks/Beach.ini"
cp "$looks/Beach.ini" "$work/Beach.saved.ini" 2>/dev/null || true

out="$work/out"
mkdir -p "$out"
archive="$out/Beach.zip"
run_answering /trillian "$win_a" /exportlook Beach "$(winpath "$archive")"
check "/exportlook exits with 0" test "$code" -eq 0
check "and shows no error box" test -z "$box"
check "the archive is written" test -s "$archive"
check "unzip says the archive is whole" unzip_tests_clean "$archive"
check "unzip -l lists the look's file and every file of its packs, accented names in UTF-8" \
    lists_entries unzip_entries "$archive"
check "bsdtar -tf lists the same entries" lists_entries bsdtar_entries "$archive"
check "the look's file comes first, at the root" look_file_first "$archive"
check "there is no other entry than the layout's" \
    bash -c "! LC_ALL=C.UTF-8 bsdtar -tf '$archive' | grep -v -e '^Beach\.ini\$' -e '^stixe/plugins/' -e '^stixe/icons/' -e '^stixe/interface/' -e '^skins/'"
unzip -p "$archive" Beach.ini >"$work/Beach.archived.ini" 2>/dev/null || true
archived_look() { starts_with_bom "$1" && beach_look "$1"; }
check "the archived look names the look's packs, in UTF-16 with its byte-order mark" \
    archived_look "$work/Beach.archived.ini"
check "a file of a pack is archived byte for byte" \
    same_file <(LC_ALL=C.UTF-8 unzip -p "$archive" "stixe/icons/$cafe/img/small/spoon.png") \
    "$a/stixe/icons/$cafe/img/small/spoon.png"
check "the zipped skin is archived as it is" same_file <(unzip -p "$archive" skins/Dusk.tsz) "$a/skins/Dusk.tsz"
run_answering /trillian "$win_a" /exportlook Beach "$(winpath "$out/Again.zip")"
check "a second export of the same look exits with 0" test "$code" -eq 0
check "and gives the same bytes" same_file "$archive" "$out/Again.zip"
check "no temporary file is left beside the archives" no_temporary_files "$out"
check "the export leaves A's DTD switched as it was" dtd_names_look "$a"
check "and the look's file as it was" same_file "$looks/Beach.ini" "$work/Beach.saved.ini"

# ---- /exportlook's refusals ----

write_look "$looks/Broken.ini" "emotes=Sunny Faces" "icons=Nowhere" "skin=Dusk"
run_answering /trillian "$win_a" /exportlook Broken "$(winpath "$out/Broken.zip")"
check "a look naming a pack that is not installed is refused with exit code 11" test "$code" -eq 11
check "its box names the missing pack and no installed one" \
    box_says 'The look "Broken" cannot be shared: it names packs that are not installed:\n\nthe icon pack "Nowhere"'
check "and no archive is written" test ! -e "$out/Broken.zip"

run_answering /trillian "$win_a" /exportlook Gone "$(winpath "$out/Gone.zip")"
check "a look that does not exist ends with exit code 9" test "$code" -eq 9
check "its box names the look" box_holds 'There is no look named "Gone".'
check "and no archive is written for it" test ! -e "$out/Gone.zip"

run_answering /trillian "$win_a" /exportlook Beach "$(winpath "$out/no such folder/Beach.zip")"
check "a target in a folder that does not exist is refused with exit code 11" test "$code" -eq 11
check "its box says the archive could not be written" box_holds 'No archive was written.'
check "and no folder or file is made for it" test ! -e "$out/no such folder"

mkdir -p "$out/Taken.zip"
run_answering /trillian "$win_a" /exportlook Beach "$(winpath "$out/Taken.zip")"
check "a target that is a folder is refused with exit code 11" test "$code" -eq 11
check "its box names the target" box_holds "Unable to write $(winpath "$out/Taken.zip")"
check "the folder stays a folder, empty" test -d "$out/Taken.zip" -a -z "$(ls -A "$out/Taken.zip")"
check "and no temporary file is left beside it" no_temporary_files "$out"
check "the refusals leave the good archive alone" same_file "$archive" "$out/Again.zip"

# ---- B: the archive dropped on the window ----

forget_looks
b="$work/B"
make_standard_installation "$b"
check "B has none of the look's packs" no_look_pack_in "$b"
cp "$b/stixe/trillian.dtd" "$work/B-before.dtd"
run_swaplin "$b" /norestart >"$work/window.out" 2>&1 &
pid=$!
check "B's window shows" wait_for_window '^The Swaplin$' 30
check "with no looks saved" eventually 20 shows 2111 "No looks saved yet"
read -r _ left top < <(probe control "The Swaplin" 2111 | grep '^screen') || true
check "Wine takes the archive dropped on the Looks list" drop_file $((${left:-0} + 20)) $((${top:-0} + 6)) "$archive"
check "the Looks list shows the archive's look chosen" eventually 30 shows 2111 "Beach"
check "the look is saved in the looks folder as archived" eventually 10 cmp -s "$looks/Beach.ini" "$work/Beach.archived.ini"
check "every pack is installed in B byte for byte" packs_as_in_a "$b"
check "the Emoticons row shows the look's pack" eventually 10 shows 2004 "Sunny Faces"
check "the Sounds row too" shows 2005 "Rain Drops"
check "the Icons row too" shows 2007 "Terrace Icons"
check "the Interface row too" shows 2008 "Glow"
check "the Skin row too" shows 2006 "Dusk"
check "no error box came" bash -c '! xdotool search --onlyvisible --name "^Swaplin: Error$" >/dev/null'
check "nothing is written to B's DTD before OK" same_file "$b/stixe/trillian.dtd" "$work/B-before.dtd"
check "and no backup of it is taken" test ! -e "$b/stixe/trillian.dtd.bak"
check "no temporary folder is left in B" bash -c "! find '$b' -name '.SWi*' | grep -q ."
keys alt+o || true
check "OK ends the run" wait_for_exit "$pid" 30
wait "$pid" && code=0 || code=$?
check "with exit code 0" test "$code" -eq 0
check "B's DTD names the look's packs" dtd_names_look "$b"
check "B's profile has the look's zipped skin" skin_is_dusk "$b"

# ---- C: /install FILE /look NAME /silent ----

forget_looks
c="$work/C"
make_standard_installation "$c"
code=$(run_watched /trillian "$(winpath "$c")" /install "$(winpath "$archive")" /look Beach /silent /norestart)
check "/install of the look's archive with /look /silent exits with 0" test "$code" -eq 0
check "and shows no window" test "$(cat "$work/mapped")" = 0
check "every pack is installed in C byte for byte" packs_as_in_a "$c"
check "the look is saved" same_file "$looks/Beach.ini" "$work/Beach.archived.ini"
check "C's DTD names the look's packs" dtd_names_look "$c"
check "C's profile has the look's zipped skin" skin_is_dusk "$c"

finish
