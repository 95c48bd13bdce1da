// What the fuzz targets share: a host platform whose drive C: is a scratch
// folder, the input cut into parts, and a way to report a broken rule.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/text.h"
#include "platform/host/host_platform.h"

namespace swaplin::fuzzing {

inline std::string& madeScratchFolder() {
    static std::string folder;
    return folder;
}

inline void removeScratchFolder() {
    if (!madeScratchFolder().empty()) std::system(("rm -rf '" + madeScratchFolder() + "'").c_str());
}

// The real folder behind drive C:, made once per process and removed at exit
// (and before a broken rule stops the run).
inline const std::string& scratchFolder() {
    std::string& folder = madeScratchFolder();
    if (folder.empty()) {
        std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        pattern += "/swaplin-fuzz-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) std::abort();
        folder = name.data();
        std::atexit(removeScratchFolder);
    }
    return folder;
}

// A fresh host platform per input: C: on the scratch folder, the Windows
// directory C:\windows, the current directory C:\.
struct Scratch {
    Scratch() {
        host.files.mapDrive(L'C', scratchFolder());
        host.files.setWindowsDirectory(L"C:\\windows");
        host.files.setCurrentDirectoryUnchecked(L"C:\\");
        makeFolder(L"C:\\windows");
    }

    // Folders stay for the whole run: each is made once.
    void makeFolder(const std::wstring& path) {
        static std::set<std::wstring> made;
        if (!made.insert(path).second) return;
        for (std::size_t at = path.find(L'\\', 3);; at = path.find(L'\\', at + 1)) {
            host.files.createDirectory(path.substr(0, at));
            if (at == std::wstring::npos) break;
        }
    }

    // Writes a file, making its folders first.
    void put(const std::wstring& path, const std::string& bytes) {
        makeFolder(path.substr(0, path.rfind(L'\\')));
        if (!host.files.writeFile(path, bytes)) std::abort();
    }

    host::HostPlatform host;
    Platform& platform = host.platform;
};

// The input cut at `separator` into at most `most` parts; the last part
// keeps the rest, separators included. Missing parts are empty.
inline std::vector<std::string> splitParts(const std::string& input, char separator, std::size_t most) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() + 1 < most) {
        std::size_t at = input.find(separator, start);
        if (at == std::string::npos) break;
        parts.push_back(input.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(input.substr(std::min(start, input.size())));
    parts.resize(most);
    return parts;
}

// A name a folder can have on Windows, made from any bytes: no control
// characters, none of \ / : * ? " < > |, no trailing blank or dot.
inline std::wstring folderName(const std::string& bytes, const wchar_t* whenEmpty) {
    std::wstring name;
    for (unsigned char b : bytes)
        if (b >= 0x20 && std::wstring(L"\\/:*?\"<>|").find(static_cast<wchar_t>(b)) == std::wstring::npos)
            name += static_cast<wchar_t>(b);
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.')) name.pop_back();
    return name.empty() ? std::wstring(whenEmpty) : name;
}

// A broken rule: says which, with the texts involved, and stops the run so
// that the fuzzer keeps the input.
[[noreturn]] inline void broken(const char* rule, const std::wstring& expected = {},
                                const std::wstring& got = {}) {
    std::fprintf(stderr, "broken rule: %s\n  expected: %s\n  got:      %s\n", rule,
                 host::toUtf8(expected).c_str(), host::toUtf8(got).c_str());
    removeScratchFolder();
    std::abort();
}

}  // namespace swaplin::fuzzing
