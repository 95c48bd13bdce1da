// Lays out a client installation in a real folder from a few lines, for the
// unit tests (natively) and the end-to-end tests (under Wine).
//
// Lines, one item each; fields after the verb are separated by "|", and
// texts take the escapes \n \r \t \\ and \xHH:
//   client 3.1.0.0                         Trillian.exe: a PE carrying that product version
//   clientexe /real/path/Trillian.exe      Trillian.exe: a copy of that file
//   pack emoticons|Smileys|Smileys\nEmoticons\n|main.dtd,Settings.ini
//                                          a pack folder (emoticons, sounds, icons, interface, skin)
//                                          with its desc.txt and empty extra files
//   archive Blue.tsz                       a skin archive in skins
//   file stixe/elements/x.dtd|content      any file, path relative to the installation
//   dtd <!ENTITY ...>\n...                 stixe\trillian.dtd
//   profile Alice|Alice A.|skin value      a profile (display name and skin optional);
//                                          its folder is users\Alice with a trillian.ini
//   active 1                               the active profile's number (default 0)
//   globaldir value                        trillian.ini's "Global Directory"
//                                          (default: the installation's users folder)
#pragma once

#include <string>
#include <vector>

#include "support/pe_image.h"

namespace swaplin::testing {

class InstallationBuilder {
public:
    // `realRoot` is the installation's folder on disk, `windowsRoot` the same
    // folder as the program names it (C:\Trillian natively, Z:\... under Wine).
    InstallationBuilder(std::string realRoot, std::wstring windowsRoot);

    InstallationBuilder& apply(const std::string& lines);
    InstallationBuilder& file(const std::string& relative, const std::string& bytes);
    InstallationBuilder& client(VersionQuad version);
    // Writes profiles.ini and trillian.ini; done by apply() whenever profiles were named.
    void writeProfiles();

    const std::string& realRoot() const { return realRoot_; }

private:
    struct Profile {
        std::string name, displayName, skin;
    };
    void applyLine(const std::string& line);

    std::string realRoot_;
    std::wstring windowsRoot_;
    std::vector<Profile> profiles_;
    int active_ = 0;
    std::string globalDirectory_;
};

// Resolves the escapes of the line format.
std::string unescape(const std::string& text);
// A Windows path's bytes as written in an 8-bit file (characters up to U+00FF).
std::string narrow(const std::wstring& text);

}  // namespace swaplin::testing
