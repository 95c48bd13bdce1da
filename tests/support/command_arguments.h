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

// A whole command line split as Windows documents it for a program's
// arguments: the program's name up to the next quote when it begins with
// one, else up to a blank; after it, blanks outside quotes separate
// arguments, a quote opens or closes a quoted part, backslashes stand for
// themselves unless a quote follows them, where each pair gives one and an
// odd one out makes the quote a character of the argument.
inline std::vector<std::wstring> systemArguments(const std::wstring& commandLine) {
    auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    std::vector<std::wstring> arguments;
    std::size_t at = 0;
    std::wstring name;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        const std::size_t end = commandLine.find(L'"', 1);
        name = commandLine.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
        at = end == std::wstring::npos ? commandLine.size() : end + 1;
    }
    while (at < commandLine.size() && !blank(commandLine[at])) name += commandLine[at++];
    arguments.push_back(name);
    for (;;) {
        while (at < commandLine.size() && blank(commandLine[at])) ++at;
        if (at >= commandLine.size()) break;
        std::wstring argument;
        bool quoted = false;
        for (; at < commandLine.size() && (quoted || !blank(commandLine[at])); ++at) {
            std::size_t backslashes = 0;
            while (at < commandLine.size() && commandLine[at] == L'\\') ++backslashes, ++at;
            if (at < commandLine.size() && commandLine[at] == L'"') {
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) argument += L'"';
                else quoted = !quoted;
                continue;
            }
            argument.append(backslashes, L'\\');
            if (at >= commandLine.size()) break;
            if (!quoted && blank(commandLine[at])) break;
            argument += commandLine[at];
        }
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace swaplin::testing
