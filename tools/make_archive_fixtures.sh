#!/usr/bin/env bash
# Writes the archives of tests/fixtures/archives with the tools people pack
# with on Linux (zip, bsdtar), for the installer's tests. Run it again after
# changing a pack here; the archives are committed.
#   Dotted.zip     bsdtar -a: every name begins with "./", desc.txt at the root
#   Sixty.zip      zip -fz: zip64 end records and extra fields, one top folder
#   Piped.zip      zip -fz into a pipe: data descriptors, zip64 extra fields,
#                  and an end record that leaves the directory's offset to a
#                  Zip64 record it does not write
#   unix_utf8.zip  zip: the top folder "Brisé" and "café.png" as UTF-8, no flag
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/archives"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p dot/wav Sixty Piped "Brisé"
printf 'Piped\nsounds from a pipe\n' >Piped/desc.txt
printf 'RIFF piped' >Piped/a.wav
printf 'Dotted\nsounds of dots\n' >dot/desc.txt
printf 'RIFF wav' >dot/wav/a.wav
printf 'Sixty\nIcons\n' >Sixty/desc.txt
printf 'icon' >Sixty/i.png
printf 'Bris\xe9\r\nEmoticons\r\n' >"Brisé/desc.txt"
printf 'png' >"Brisé/café.png"
touch -d 2024-01-01T00:00:00 dot dot/* dot/wav/* Sixty Sixty/* Piped Piped/* "Brisé" "Brisé"/*
rm -f "$out"/Dotted.zip "$out"/Sixty.zip "$out"/Piped.zip "$out"/unix_utf8.zip
LC_ALL=C.UTF-8 bsdtar -a -cf "$out/Dotted.zip" -C dot .
LC_ALL=C.UTF-8 zip -qrX -fz "$out/Sixty.zip" Sixty
LC_ALL=C.UTF-8 zip -qrX -fz - Piped | cat >"$out/Piped.zip"
LC_ALL=C.UTF-8 zip -qrX "$out/unix_utf8.zip" "Brisé"
