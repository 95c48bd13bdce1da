// The rules Windows sets for names in the installation: which names a path
// component may have, which names it takes for the same one, and how long a
// full path may be. The zip reader and the installer both hold names to them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace swaplin {

// Windows' MAX_PATH: a full path of a file in the installation stays below it.
constexpr std::size_t kMostPathChars = 259;
// CreateDirectoryW refuses a folder path of MAX_PATH - 12 characters or more
// (room for an 8.3 name inside it).
constexpr std::size_t kMostFolderPathChars = 247;

// Why a name cannot be a component of a path in the installation: empty,
// "." or "..", a colon, a control character or one of < > " | ? * / \, a
// trailing dot or blank, a device name (namesDevice). True when it is an
// ordinary name.
bool isOrdinaryName(const std::wstring& component);

// A name Windows opens as a device: CON, PRN, AUX, NUL, COM1-9 and LPT1-9
// (the digits ¹ ² ³ count too), in any case, with or without an extension,
// blanks before the dot ignored.
bool namesDevice(const std::wstring& component);

// Folds a character for comparing names as Windows does, without letter
// case: the simple uppercase of every character of the Basic Multilingual
// Plane, as NTFS's case table holds it.
wchar_t foldNameChar(wchar_t c);
std::wstring foldName(const std::wstring& name);

// Two names, or paths, that Windows takes for the same file: equal once
// every character is folded. Wherever the program asks whether two names
// or paths stand for one file, it asks this.
bool sameName(std::wstring_view a, std::wstring_view b);
// `path` begins with `prefix`, characters folded as sameName folds them.
bool startsWithName(std::wstring_view path, std::wstring_view prefix);

}  // namespace swaplin
