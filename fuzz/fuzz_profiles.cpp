// Fuzz target: profiles.ini and a profile's trillian.ini, as the profile
// discovery reads them and the apply writes the skin, with read-back checks.
// Input, parts cut at bytes 0: the installation's trillian.ini; profiles.ini
// (found where the first part's "Global Directory" says, C:\Trillian\users\
// in the seeds); the trillian.ini of the profile folder C:\Trillian\users\Alice;
// the name of the skin folder written into it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/ini.h"
#include "apply/apply_selection.h"
#include "catalogue/pack_rules.h"
#include "client/profiles.h"
#include "scratch.h"

namespace {

using swaplin::fuzzing::broken;

// Section and key names that the bytes of an ini file seem to hold (a rough
// reading: the host layer's own parse is what is under test).
std::vector<std::pair<std::wstring, std::wstring>> namesIn(const std::string& bytes) {
    std::vector<std::pair<std::wstring, std::wstring>> names;
    std::wstring section;
    for (const std::string& raw : swaplin::fuzzing::splitParts(bytes, '\n', 64)) {
        std::wstring line = swaplin::widenLatin1(raw);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (!line.empty() && line[0] == L'[') {
            section = line.substr(1, line.find(L']') == std::wstring::npos ? std::wstring::npos : line.find(L']') - 1);
        } else if (std::size_t eq = line.find(L'='); eq != std::wstring::npos) {
            names.emplace_back(section, line.substr(0, eq));
        }
    }
    names.emplace_back(L"General", L"other");
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace swaplin;
    const auto parts = fuzzing::splitParts(std::string(reinterpret_cast<const char*>(data), size), '\0', 4);
    fuzzing::Scratch scratch;
    ProfileFiles& profiles = scratch.platform.profiles;
    const std::wstring profileFolder = L"C:\\Trillian\\users\\Alice";
    const std::wstring profileIni = profileFolder + L"\\trillian.ini";
    scratch.put(L"C:\\Trillian\\trillian.ini", parts[0]);
    scratch.put(L"C:\\Trillian\\users\\profiles.ini", parts[1]);
    scratch.put(profileIni, parts[2]);
    scratch.host.files.setCurrentDirectoryUnchecked(L"C:\\Trillian");
    if (size % 3 == 0) scratch.host.process.environment[L"USERPROFILE"] = L"C:\\Home";

    AppState state;
    state.trillianDir = L"C:\\Trillian";
    state.clientVersion.mostSignificant = (size % 2 ? 3u : 2u) << 16;
    // Thousands of profiles only repeat the same reads, slowly: the count
    // the discovery reads first is kept small here.
    const std::wstring globalDirectory =
        readIniTextWhole(profiles, L"C:\\Trillian\\trillian.ini", L"General", L"Global Directory", L"");
    if (readIniInt(profiles, globalDirectory + L"profiles.ini", L"Profiles", L"num", 0) <= 64) {
        const ProfileListing listing = discoverProfiles(scratch.platform, state);
        const auto& active = listing.activeName;
        bool activeListed = !active;
        for (const Profile& profile : listing.profiles) activeListed = activeListed || profile.displayName == *active;
        if (!activeListed) broken("the active profile is in the list", *active);
    }

    // The skin write changes the skin and nothing else of the profile's file.
    const auto names = namesIn(parts[2]);
    std::vector<std::wstring> before;
    for (const auto& [section, key] : names) before.push_back(profiles.readString(profileIni, section, key, L"-", 1 << 17).text);
    const std::wstring skin = packFolder(L"C:\\Trillian", PackKind::Skin) + L"\\" + fuzzing::folderName(parts[3], L"Blue");
    const std::optional<std::string> fileBefore = scratch.host.files.readFile(profileIni);
    if (!writeProfileSkin(scratch.platform, profileFolder, skin)) {
        // A write that does not read back as written is not swapped in.
        if (scratch.host.files.readFile(profileIni) != fileBefore) broken("a refused skin write changes nothing");
        return 0;
    }
    const std::wstring expected = isSkinArchiveName(skin) ? skin : skin + L'\\';
    const std::wstring written = profiles.readString(profileIni, L"General", L"skin", L"-", 1 << 17).text;
    if (written != expected) broken("the skin reads back as written", expected, written);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& [section, key] = names[i];
        // The first section and key of a name win: the written one may be any
        // spelling of General and skin.
        std::wstring sectionName = section, keyName = key;
        while (!sectionName.empty() && sectionName.front() == L' ') sectionName.erase(0, 1);
        while (!sectionName.empty() && sectionName.back() == L' ') sectionName.pop_back();
        while (!keyName.empty() && keyName.front() == L' ') keyName.erase(0, 1);
        while (!keyName.empty() && keyName.back() == L' ') keyName.pop_back();
        if (equalsNoCase(sectionName, L"General") && equalsNoCase(keyName, L"skin")) continue;
        const std::wstring after = profiles.readString(profileIni, section, key, L"-", 1 << 17).text;
        if (after != before[i]) broken("a key other than the skin keeps its value", before[i], after);
    }
    return 0;
}
