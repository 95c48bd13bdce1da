#!/usr/bin/env python3
"""Packs the program for download: swaplin-<version>-win64.zip holding

- swaplin.exe, the program as built (given with --exe);
- README.txt, the user's part of README.md (what lies between the marks
  "<!-- README.txt" and "<!-- end of README.txt") as plain text;
- LICENSE.txt, the licence;

both texts with Windows line ends. The same inputs give the same bytes: the
entries come in that order, each dated by SOURCE_DATE_EPOCH, else by the last
commit, with no owner or permissions of this machine. Only the standard
library is used.

    package.py --exe build/windows/swaplin.exe --out build/release
"""
import argparse
import datetime
import os
import re
import subprocess
import sys
import textwrap
import zipfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
WIDTH = 76
START_MARK = "<!-- README.txt"
END_MARK = "<!-- end of README.txt"


def version(root):
    """The version of src/app/version.h, as its resource shows it: "3.1.5.591"."""
    with open(os.path.join(root, "src", "app", "version.h"), encoding="utf-8") as f:
        text = f.read()
    parts = []
    for name in ("MAJOR", "MINOR", "THIRD", "FOURTH"):
        found = re.search(r"^#define SWAPLIN_VERSION_%s (\d+)\s*$" % name, text, re.M)
        if not found:
            sys.exit("package: no SWAPLIN_VERSION_%s in version.h" % name)
        parts.append(found.group(1))
    return ".".join(parts)


def inline(text):
    """Markdown's inline marks off: code quotes, links and emphasis."""
    text = re.sub(r"!\[[^\]]*\]\([^)]*\)", "", text)
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    # A letter marked inside a word (the letters of /random): "i(n)terface".
    text = re.sub(r"`(\w)`(?=\w)", r"(\1)", text)
    return text.replace("`", "")


def user_part(markdown):
    """The lines between the marks, the marks left out."""
    lines, inside = [], False
    for line in markdown.splitlines():
        if line.startswith(START_MARK):
            inside = True
        elif line.startswith(END_MARK):
            inside = False
            lines.append("")
        elif inside:
            lines.append(line)
    return lines


def table(rows):
    """A two-column table as a list: each first cell, its second wrapped beneath or beside it."""
    cells = [[inline(cell.strip()) for cell in row.strip().strip("|").split("|")] for row in rows]
    body = [row for row in cells[2:] if row]  # past the header and its rule
    first = max(len(row[0]) for row in body)
    out = []
    for row in body:
        rest = " ".join(row[1:])
        if first <= 8:
            # Short keys (exit codes): the text beside them.
            out += textwrap.wrap(rest, WIDTH, initial_indent=row[0].ljust(first + 2),
                                 subsequent_indent=" " * (first + 2))
        else:
            out.append(row[0])
            out += textwrap.wrap(rest, WIDTH, initial_indent="    ", subsequent_indent="    ")
    return out


def plain_text(markdown, title):
    """README.md's user part as plain text lines, under `title`."""
    out = [title, "=" * len(title), ""]
    lines = user_part(markdown)
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            if out and out[-1] != "":
                out.append("")
            i += 1
        elif line.startswith("#"):
            heading = inline(line.lstrip("#").strip())
            if out and out[-1] != "":
                out.append("")
            out += [heading, ("=" if line.startswith("# ") else "-") * len(heading), ""]
            i += 1
        elif line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(lines[i])
                i += 1
            out += table(rows)
        else:
            # A paragraph or a list item, with the lines that continue it.
            item = re.match(r"(\s*)([-*]|\d+\.) ", line)
            words = [line[item.end():] if item else line]
            i += 1
            while i < len(lines) and lines[i].strip() and not re.match(r"\s*([-*]|\d+\.) |#|\|", lines[i]):
                words.append(lines[i].strip())
                i += 1
            text = inline(" ".join(words))
            if not text.strip():
                continue
            if item:
                indent = item.group(1) + item.group(2) + " "
                out += textwrap.wrap(text, WIDTH, initial_indent=indent, subsequent_indent=" " * len(indent),
                                     break_long_words=False, break_on_hyphens=False)
            else:
                out += textwrap.wrap(text, WIDTH, break_long_words=False, break_on_hyphens=False)
    while out and out[-1] == "":
        out.pop()
    return out


def windows_text(lines):
    text = "\r\n".join(lines) + "\r\n"
    # Notepad takes UTF-8 without a byte-order mark for the system's code page.
    return text.encode("ascii") if text.isascii() else b"\xef\xbb\xbf" + text.encode("utf-8")


def package_time(root):
    """The entries' date: SOURCE_DATE_EPOCH, else the last commit's, else the zip format's first day."""
    stamp = os.environ.get("SOURCE_DATE_EPOCH")
    if not stamp:
        try:
            stamp = subprocess.run(["git", "-C", root, "log", "-1", "--format=%ct"], capture_output=True,
                                   text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            stamp = ""
    if not stamp:
        return (1980, 1, 1, 0, 0, 0)
    when = datetime.datetime.fromtimestamp(int(stamp), datetime.timezone.utc)
    return max((when.year, when.month, when.day, when.hour, when.minute, when.second), (1980, 1, 1, 0, 0, 0))


def entry(name, date_time):
    info = zipfile.ZipInfo(name, date_time)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS: no owner or mode of the machine that packed it
    info.external_attr = 0
    return info


def main():
    parser = argparse.ArgumentParser(description="Packs swaplin.exe with its README and licence.")
    parser.add_argument("--exe", required=True, help="the swaplin.exe to pack")
    parser.add_argument("--out", required=True, help="the folder the zip is written to")
    parser.add_argument("--root", default=ROOT, help="the source tree (README.md, LICENSE, src/app/version.h)")
    args = parser.parse_args()

    number = version(args.root)
    with open(os.path.join(args.root, "README.md"), encoding="utf-8") as f:
        readme = windows_text(plain_text(f.read(), "The Swaplin " + number))
    with open(os.path.join(args.root, "LICENSE"), encoding="utf-8") as f:
        licence = windows_text(f.read().splitlines())
    with open(args.exe, "rb") as f:
        program = f.read()

    os.makedirs(args.out, exist_ok=True)
    target = os.path.join(args.out, "swaplin-%s-win64.zip" % number)
    date_time = package_time(args.root)
    temporary = target + ".tmp"
    with zipfile.ZipFile(temporary, "w") as archive:
        for name, data in (("swaplin.exe", program), ("README.txt", readme), ("LICENSE.txt", licence)):
            archive.writestr(entry(name, date_time), data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    os.replace(temporary, target)
    print(target)


if __name__ == "__main__":
    main()
