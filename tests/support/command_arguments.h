// A command line for the start-up tests: the program name, then the words
// of `line` split at blanks (no quoting).
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace swaplin::testing {

inline std::vector<std::wstring> commandArguments(const std::wstring& line) {
    std::vector<std::wstring> arguments{L"swaplin.exe"};
    std::wistringstream in(line);
    for (std::wstring word; in >> word;) arguments.push_back(word);
    return arguments;
}

}  // namespace swaplin::testing
