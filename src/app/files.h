// Directory chains, existence tests and version comparison.
#pragma once

#include <string>

#include "platform/platform.h"

namespace swaplin {

// Creates every directory of the chain in turn, from the first backslash
// on, stopping at the first creation that fails for another reason than
// "already exists". Callers do not look at the outcome.
void createDirectoryChain(FileSystem& files, const std::wstring& path);

// True when at least one file or directory matches (wildcards allowed).
bool fileExists(FileSystem& files, const std::wstring& path);

// -2 when the file is missing, -1 when its product version is lower than
// a.b.c.d, 0 when equal, 1 when higher. A file without readable version
// information counts as -1 (older).
int compareFileVersion(FileSystem& files, const std::wstring& path, int a, int b, int c, int d);

}  // namespace swaplin
