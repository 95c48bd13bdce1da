#!/usr/bin/env bash
# Work off the window's thread, in the real swaplin.exe: a 200 MiB archive
# dropped on the window installs whole while the window answers; OK while
# another program holds the DTD for 1.5 s shows "Switching...", answers
# throughout, and switches once the hold ends; and in the build whose
# install waits at each step, the install shows its name and a progress bar
# that moves, the lists and OK disabled, and Cancel halfway ends it with
# nothing placed and the window open.
#
# A frozen window fails here by seconds; how fast it answers to the
# millisecond is the bench's figure (bench/wine_window_jobs.sh), not a check.
source "$(dirname "$0")/lib.sh"
start_display

holder_pid=""
stop_holder() {
    [ -n "$holder_pid" ] || return 0
    kill "$holder_pid" 2>/dev/null || true
    wait "$holder_pid" 2>/dev/null || true
    holder_pid=""
}
trap 'stop_holder; cleanup' EXIT

inst="$work/inst"
make_standard_installation "$inst"
downloads="$work/downloads"
mkdir -p "$downloads"
probe() { timeout 30 wine "$WINDOW_PROBE" "$@" 2>/dev/null | tr -d '\r'; }
# The longest a window waits to answer is well under this when it works off
# its thread; one that works on it waits seconds.
slowest_answer_ms=750

# An Icons pack of one 200 MiB picture, packed fast but not to nothing; and
# one of 24 MiB, for the install that is cancelled.
python3 - "$downloads" <<'PYTHON'
import sys, zipfile, random
out = sys.argv[1]
rng = random.Random(7)
block = bytes(rng.randrange(40) for _ in range(1 << 16))
with zipfile.ZipFile(f"{out}/Huge.zip", "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr("Huge/desc.txt", "Huge Icons\nOne large picture\n")
    with z.open("Huge/huge.bmp", "w", force_zip64=True) as f:
        for i in range(200 * 16):
            f.write(bytes([i & 0xFF]) + block[1:])
with zipfile.ZipFile(f"{out}/Slow.zip", "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr("Slow/desc.txt", "Slow Icons\nCancelled halfway\n")
    z.writestr("Slow/slow.bmp", bytes(i % 251 for i in range(24 << 20)))
PYTHON

listing() { (cd "$inst/stixe/icons" && find . | sort); }
# Waits until the window's lists are filled; prints the Icons list.
lists_filled() {
    local deadline=$((SECONDS + 30))
    until probe combo "The Swaplin" 2007 | grep -q '^item 1 ' || ((SECONDS > deadline)); do sleep 0.3; done
    probe combo "The Swaplin" 2007
}

(cd "$inst" && timeout 300 wine "$SWAPLIN_EXE" /noupdate) &
pid=$!
check "the window opens" wait_for_window "The Swaplin" 60
lists_filled >/dev/null

# Dropped on the Icons list: the window answers WM_NULL, sent every 20 ms,
# all through the install (its face and progress are watched below, in the
# build whose install waits at each step: this one may end within a second).
read -r _ left top < <(probe control "The Swaplin" 2007 | grep '^screen')
probe responsive "The Swaplin" 2500 >"$work/answers" &
answers_pid=$!
check "Wine takes the drop on the Icons list" drop_file $((left + 20)) $((top + 6)) "$downloads/Huge.zip"
wait "$answers_pid" || true
cat "$work/answers"
longest=$(awk '/^longest/ { print $2 }' "$work/answers")
check "the window answers during the install (longest wait ${longest} ms)" \
    test -n "$longest" -a "${longest:-99999}" -lt "$slowest_answer_ms"
deadline=$((SECONDS + 30))
until probe combo "The Swaplin" 2007 | grep -q 'Huge Icons' || ((SECONDS > deadline)); do sleep 0.3; done
check "the installed pack is listed" grep -q '^item [0-9]* Huge Icons$' <(probe combo "The Swaplin" 2007)
check "its picture is whole" test "$(stat -c %s "$inst/stixe/icons/Huge/huge.bmp")" -eq $((200 << 20))
check "the lists are usable again" grep -qx 'enabled 1' <(probe progress "The Swaplin" 2007)
check "no box came" bash -c '! xdotool search --onlyvisible --name "^Swaplin: Error$" >/dev/null'

# OK while another program holds the DTD for 1.5 s from just before OK is
# pressed (the switch waits about 2 s for a held file).
probe select "The Swaplin" 2004 1 >/dev/null
check "another emoticon pack is chosen" grep -qx 'selected 1' <(probe combo "The Swaplin" 2004)
probe responsive "The Swaplin" 2500 >"$work/answers" &
answers_pid=$!
ready="$work/held.ready"
wine "$FILE_HOLDER" "$(winpath "$inst/stixe/trillian.dtd")" 1500 --ready-file "$(winpath "$ready")" &
holder_pid=$!
deadline=$((SECONDS + 30))
until [ -e "$ready" ] || ((SECONDS > deadline)); do sleep 0.02; done
check "the DTD is held" test -e "$ready"
probe click "The Swaplin" 2000
texts=""
deadline=$((SECONDS + 10))
while ((SECONDS < deadline)) && kill -0 "$pid" 2>/dev/null; do
    texts+=$(probe control "The Swaplin" 2102 | grep '^text' || true)$'\n'
    [[ $texts == *"Switching..."* ]] && break
    sleep 0.1
done
check "the window says it is switching" grep -q 'text Switching...' <<<"$texts"
wait "$answers_pid" || true
cat "$work/answers"
longest=$(awk '/^longest/ { print $2 }' "$work/answers")
check "the window answers while the DTD is held (longest wait ${longest} ms)" \
    test -n "$longest" -a "${longest:-99999}" -lt "$slowest_answer_ms"
check "the window closes once the switch is done" wait_for_exit "$pid" 30
wait "$holder_pid" 2>/dev/null || true
holder_pid=""
check "the switch succeeded after the hold" \
    grep -qF '"../../stixe/plugins/Yellow/main.xml"' <(plain "$inst/stixe/trillian.dtd")
check "no error box came" bash -c '! xdotool search --onlyvisible --name "^Swaplin: Error$" >/dev/null'
check "no temporary file is left" no_temporary_files "$inst/stixe"

# In the build whose install waits at each step: the install's face and its
# progress, and Cancel halfway.
before=$(listing)
(cd "$inst" && SWAPLIN_TEST_JOB_STEP_PAUSE_MS=400 timeout 300 wine "$SWAPLIN_PACED_EXE" /noupdate) &
pid=$!
check "the paced window opens" wait_for_window "The Swaplin" 60
icons_before=$(lists_filled)
read -r _ left top < <(probe control "The Swaplin" 2007 | grep '^screen')
check "Wine takes the second drop" drop_file $((left + 20)) $((top + 6)) "$downloads/Slow.zip"
deadline=$((SECONDS + 20))
until probe progress "The Swaplin" 2103 | grep -q '^position [1-9]' || ((SECONDS > deadline)); do sleep 0.05; done
check "the second install is under way" grep -q '^position [1-9]' <(probe progress "The Swaplin" 2103)
check "the install says what it does" grep -qx 'text Installing Slow.zip...' <(probe control "The Swaplin" 2102)
check "its progress bar shows" grep -qx 'visible 1' <(probe progress "The Swaplin" 2103)
check "the lists are disabled meanwhile" grep -qx 'enabled 0' <(probe progress "The Swaplin" 2007)
check "and OK" grep -qx 'enabled 0' <(probe progress "The Swaplin" 2000)
check "but Cancel is not" grep -qx 'enabled 1' <(probe progress "The Swaplin" 2001)
positions=()
for _ in 1 2 3 4 5 6; do
    positions+=("$(probe progress "The Swaplin" 2103 | awk '/^position/ { print $2 }')")
    sleep 0.2
done
echo "positions seen: ${positions[*]}"
moved=$(printf '%s\n' "${positions[@]}" | sort -un | awk '$1 > 0' | wc -l)
check "the progress moves" test "$moved" -ge 2
check "its temporary folder is there" bash -c "find '$inst/stixe/icons' -maxdepth 1 -name '.SWi*' | grep -q ."
probe click "The Swaplin" 2001
deadline=$((SECONDS + 20))
until grep -qx 'visible 0' <(probe progress "The Swaplin" 2103) || ((SECONDS > deadline)); do sleep 0.05; done
check "Cancel ends the install" grep -qx 'visible 0' <(probe progress "The Swaplin" 2103)
check "the window stays open" kill -0 "$pid"
check "nothing is placed and no temporary folder is left" test "$(listing)" = "$before"
check "the Icons list is as it was" test "$(probe combo "The Swaplin" 2007)" = "$icons_before"
check "the lists are usable again after Cancel" grep -qx 'enabled 1' <(probe progress "The Swaplin" 2007)
check "no box came after Cancel" bash -c '! xdotool search --onlyvisible --name "^Swaplin: Error$" >/dev/null'
probe click "The Swaplin" 2001
check "Cancel, once nothing runs, closes the window" wait_for_exit "$pid" 30

finish
