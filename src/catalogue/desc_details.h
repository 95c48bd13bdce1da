// What a pack's or skin's desc.txt says beyond its display name (line 1):
// the description, which is line 2 however long, and for a skin folder the
// tool line that names its configuration program.
//
// Layout of a skin's desc.txt:
//   1            display name
//   2            description
//   3            a count N
//   N pairs      skipped (all of the first line of each pair, the first
//                piece of the second)
//   one line     skipped (its first piece)
//   next line    the tool line: "stixe", a program path, or empty
//
// Lines are read in pieces of at most 255 characters, as one read with a
// buffer of 256 yields them; a read past the end of the text leaves the
// buffer as it was (so a file of one line describes itself with line 1).
// Every step stops at the end of the text, whatever N says.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace swaplin {

struct DescDetails {
    std::wstring description;  // without its final line feed
    std::wstring toolLine;     // without its line feed; empty when the file ends before it
};

// The details of a desc.txt from its bytes (8-bit text, carriage returns
// dropped, a byte 26 ends it).
DescDetails readDescDetails(const std::string& bytes);

// The details of the desc.txt at `path`; none when it cannot be opened.
std::optional<DescDetails> readDescDetails(FileSystem& files, const std::wstring& path);

}  // namespace swaplin
