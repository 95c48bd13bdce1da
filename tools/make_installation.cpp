// Lays out a client installation from fixture lines on standard input:
//   make_installation REAL_FOLDER WINDOWS_NAME_OF_THAT_FOLDER < lines
// Used by the end-to-end tests and the demo run.
#include <iostream>
#include <iterator>
#include <string>

#include "support/installation.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_installation REAL_FOLDER WINDOWS_FOLDER < fixture-lines\n";
        return 2;
    }
    std::wstring windowsFolder;
    for (const char* c = argv[2]; *c; ++c) windowsFolder += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    std::string lines((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    try {
        swaplin::testing::InstallationBuilder(argv[1], windowsFolder).apply(lines);
    } catch (const std::exception& error) {
        std::cerr << "make_installation: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
