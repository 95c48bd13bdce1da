// Fuzz target: the command line and the settings file, as the start-up
// reads them, over the host layer's profile-file emulation.
// Input: the arguments after the program's name, one a line; a byte 0; the
// bytes of swaplin.ini in the current directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ini.h"
#include "app/startup.h"
#include "scratch.h"

namespace {

const wchar_t* const kTextKeys[] = {L"icons", L"interface", L"emotes", L"sounds", L"skin", L"profile", L"caller"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace swaplin;
    const auto parts = fuzzing::splitParts(std::string(reinterpret_cast<const char*>(data), size), '\0', 2);
    std::vector<std::wstring> arguments{L"swaplin.exe"};
    for (const std::string& line : fuzzing::splitParts(parts[0], '\n', 64))
        if (!line.empty()) arguments.push_back(widenLatin1(line));

    fuzzing::Scratch scratch;
    const std::wstring settings = L"C:\\Work\\swaplin.ini";
    scratch.put(settings, parts[1]);
    scratch.host.files.setCurrentDirectoryUnchecked(L"C:\\Work");

    AppState state;
    bool dialogRan = false;
    runStartup(scratch.platform, arguments, state, [&](AppState&) { dialogRan = true; });
    if (!dialogRan) fuzzing::broken("the dialog runs on a supported system");
    for (wchar_t c : state.randomLetters)
        if (c >= L'A' && c <= L'Z') fuzzing::broken("the random letters are lower-cased", L"", state.randomLetters);

    // A read of any length gives what one read with room for the longest
    // value the system reads gives.
    ProfileFiles& profiles = scratch.platform.profiles;
    for (const wchar_t* key : kTextKeys) {
        const std::wstring whole = readIniTextWhole(profiles, settings, L"Swaplin", key, L"");
        const std::wstring once = profiles.readString(settings, L"Swaplin", key, L"", 1 << 17).text;
        if (whole != once) fuzzing::broken("a read of any length gives the whole value", once, whole);
    }
    return 0;
}
