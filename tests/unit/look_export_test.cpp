// Sharing a look: the zip writer, and the archive of a look with its packs,
// read back by the program's own reader and by real zip tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "app/looks.h"
#include "app/messages.h"
#include "app/text.h"
#include "catalogue/pack_scan.h"
#include "install/look_export.h"
#include "install/pack_install.h"
#include "install/zip_archive.h"
#include "install/zip_writer.h"
#include "platform/little_endian.h"
#include "support/host_fixture.h"

namespace swaplin::testing {
namespace {

namespace fs = std::filesystem;

// An archive's entries as the program's reader reads them: each name as the
// archive writes it (a folder's with its "/"), and its bytes.
using Entries = std::vector<std::pair<std::wstring, std::string>>;

Entries readBack(const std::string& archive) {
    const ArchiveDirectory directory = readArchiveDirectory(archive);
    EXPECT_EQ(directory.fault, ArchiveFault::None) << host::toUtf8(directory.detail);
    Entries entries;
    for (const ArchiveEntry& entry : directory.entries) {
        if (entry.isFolder) {
            entries.emplace_back(entry.shownName, "");
            continue;
        }
        const UnpackedEntry unpacked = unpackEntry(archive, entry);
        EXPECT_EQ(unpacked.fault, ArchiveFault::None) << host::toUtf8(entry.shownName);
        entries.emplace_back(entry.shownName, unpacked.bytes);
    }
    return entries;
}

// Bytes that deflate cannot shrink, the same every run.
std::string noise(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// ---- the writer ----

TEST(ZipWriter, WhatItWritesTheReaderReadsBackByteForByte) {
    const Entries written = {
        {L"empty.txt", ""},
        {L"desc.txt", "Blue\r\n"},
        {L"noise.bin", noise(300 * 1024)},
        {L"big/zeros.bmp", std::string(3u << 20, '\0')},  // several of the reader's chunks
        {L"\u041d\u043e\u0447\u044c/\u00e9t\u00e9 \u591c.png", "names in three scripts"},
    };
    ZipWriter writer;
    for (const auto& [name, bytes] : written) ASSERT_EQ(writer.addFile(name, bytes), ZipAddFault::None);
    ASSERT_EQ(writer.addFolder(L"nothing inside"), ZipAddFault::None);
    EXPECT_EQ(writer.entryCount(), written.size() + 1);

    Entries expected = written;
    expected.emplace_back(L"nothing inside/", "");
    EXPECT_EQ(readBack(writer.finish()), expected);
    EXPECT_EQ(writer.entryCount(), 0u) << "finish hands the archive over and starts anew";
}

// The records themselves, field by field: what a zip tool other than the
// program's reader relies on.
TEST(ZipWriter, EveryRecordCarriesTheUtf8FlagTheFixedTimeAndItsSizesUpFront) {
    ZipWriter writer;
    ASSERT_EQ(writer.addFile(L"a/\u00e9.txt", "accent"), ZipAddFault::None);
    ASSERT_EQ(writer.addFile(L"b.bin", noise(1000)), ZipAddFault::None);
    ASSERT_EQ(writer.addFolder(L"c"), ZipAddFault::None);
    const std::string archive = writer.finish();

    ASSERT_GE(archive.size(), 22u);
    const std::size_t end = archive.size() - 22;
    ASSERT_EQ(read32(archive, end), 0x06054b50u) << "the end record closes the archive, without a comment";
    ASSERT_EQ(read16(archive, end + 8), 3u);
    ASSERT_EQ(read16(archive, end + 10), 3u);
    std::size_t central = read32(archive, end + 16);
    EXPECT_EQ(central + read32(archive, end + 12), end);
    std::size_t local = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(read32(archive, central), 0x02014b50u);
        ASSERT_EQ(read32(archive, local), 0x04034b50u) << "the local headers follow each other from the start";
        EXPECT_EQ(read32(archive, central + 42), local);
        EXPECT_EQ(read16(archive, central + 4), (11u << 8) | 20u) << "made by Windows NT, format 2.0";
        EXPECT_EQ(read16(archive, central + 8), 0x0800u) << "UTF-8, and no data descriptor";
        EXPECT_EQ(read16(archive, local + 6), 0x0800u);
        const bool folder = i == 2;
        EXPECT_EQ(read16(archive, central + 10), folder ? 0u : 8u);
        EXPECT_EQ(read32(archive, central + 38), folder ? 0x10u : 0u) << "external attributes";
        // 1980-01-01 00:00, in both records.
        EXPECT_EQ(read16(archive, central + 12), 0u);
        EXPECT_EQ(read16(archive, central + 14), 0x21u);
        EXPECT_EQ(read16(archive, local + 10), 0u);
        EXPECT_EQ(read16(archive, local + 12), 0x21u);
        // CRC-32, packed size, size and name: the local header says what the directory says.
        EXPECT_EQ(archive.compare(local + 14, 12, archive, central + 16, 12), 0);
        const std::size_t nameLength = read16(archive, central + 28);
        EXPECT_EQ(read16(archive, local + 26), nameLength);
        EXPECT_EQ(read16(archive, local + 28), 0u) << "no extra field";
        EXPECT_EQ(archive.compare(local + 30, nameLength, archive, central + 46, nameLength), 0);
        local += 30 + nameLength + read32(archive, local + 18);
        central += 46 + nameLength;
    }
    EXPECT_EQ(local, read32(archive, end + 16)) << "the directory follows the last entry's bytes";
    EXPECT_EQ(archive.substr(30, 8), "a/\xC3\xA9.txt");
}

TEST(ZipWriter, RefusesWhatTheReaderWouldRefuseAndKeepsTheRest) {
    const struct {
        std::wstring name;
        bool folder;
        ZipAddFault fault;
    } cases[] = {
        {L"", false, ZipAddFault::BadName},
        {L"/abs.txt", false, ZipAddFault::BadName},
        {L"end/", false, ZipAddFault::BadName},
        {L"a//b.txt", false, ZipAddFault::BadName},
        {L"../up.txt", false, ZipAddFault::BadName},
        {L"a/./b.txt", false, ZipAddFault::BadName},
        {L"a\\b.txt", false, ZipAddFault::BadName},
        {L"con.txt", false, ZipAddFault::BadName},
        {L"a:b", false, ZipAddFault::BadName},
        {L"trailing.", true, ZipAddFault::BadName},
        {std::wstring(L"half") + static_cast<wchar_t>(0xD800), false, ZipAddFault::BadName},
        {std::wstring(1, static_cast<wchar_t>(0x1F600)), false, ZipAddFault::BadName},  // beyond the reader's plane
        {L"Pack/Desc.TXT", false, ZipAddFault::None},
        {L"pack/desc.txt", false, ZipAddFault::NameTaken},  // Windows takes it for the one before
        {L"PACK/\u00c9t\u00e9.txt", false, ZipAddFault::None},
        {L"pack/\u00e9T\u00c9.TXT", false, ZipAddFault::NameTaken},  // folded beyond A-Z too
        {L"pack", false, ZipAddFault::NameTaken},            // a file where a folder is
        {L"pack/desc.txt/inner", false, ZipAddFault::NameTaken},  // a folder where a file is
        {L"pack", true, ZipAddFault::NameTaken},             // a folder entry after its files
        {L"Empty", true, ZipAddFault::None},
        {L"empty", true, ZipAddFault::NameTaken},
    };
    ZipWriter writer;
    Entries kept;
    for (const auto& c : cases) {
        const ZipAddFault fault = c.folder ? writer.addFolder(c.name) : writer.addFile(c.name, "x");
        EXPECT_EQ(fault, c.fault) << host::toUtf8(c.name);
        if (fault == ZipAddFault::None) kept.emplace_back(c.folder ? c.name + L"/" : c.name, c.folder ? "" : "x");
    }
    EXPECT_EQ(writer.entryCount(), kept.size());
    EXPECT_EQ(readBack(writer.finish()), kept) << "a refused entry leaves no trace in the archive";
}

TEST(ZipWriter, TakesAsManyEntriesAsTheReaderAndNoMore) {
    ZipWriter writer;
    for (std::size_t i = 0; i < kMostArchiveEntries; ++i)
        ASSERT_EQ(writer.addFile(L"f" + std::to_wstring(i), ""), ZipAddFault::None) << i;
    EXPECT_EQ(writer.addFile(L"one more", ""), ZipAddFault::TooLarge);
    EXPECT_EQ(writer.addFolder(L"one more"), ZipAddFault::TooLarge);
    const ArchiveDirectory directory = readArchiveDirectory(writer.finish());
    EXPECT_EQ(directory.fault, ArchiveFault::None);
    EXPECT_EQ(directory.entries.size(), kMostArchiveEntries);
}

TEST(Utf8, EncodesEveryPlaneAndRefusesHalfAPair) {
    EXPECT_EQ(utf8Of(L"a\u00e9\u0416\u591c"), std::optional<std::string>("a\xC3\xA9\xD0\x96\xE5\xA4\x9C"));
    const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};  // as Windows holds U+1F600
    EXPECT_EQ(utf8Of(pair), std::optional<std::string>("\xF0\x9F\x98\x80"));
    EXPECT_EQ(utf8Of(std::wstring(1, static_cast<wchar_t>(0xDE00))), std::nullopt);
    EXPECT_EQ(utf8Of(std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"x"), std::nullopt);
}

// ---- the look's packs ----

TEST(LookPacks, ARowTakesItsPackByItsExactNameFirstAndAMissingPackHasNoPath) {
    Catalogue catalogue;
    catalogue.list(PackKind::Icons).addEntry(L"Blue Sky", L"C:\\T\\stixe\\icons\\BlueSky");
    catalogue.list(PackKind::Icons).addEntry(L"Blue", L"C:\\T\\stixe\\icons\\Blue");
    catalogue.list(PackKind::Skin).addEntry(L"Night", L"C:\\T\\skins\\Night.tsz");
    const struct {
        std::wstring icons;
        std::wstring path;
    } cases[] = {
        {L"Blue", L"C:\\T\\stixe\\icons\\Blue"},
        {L"BLUE", L"C:\\T\\stixe\\icons\\Blue"},
        {L"Blue S", L"C:\\T\\stixe\\icons\\BlueSky"},  // no exact name: the first that begins with it
        {L"Green", L""},
    };
    for (const auto& c : cases) {
        Look look;
        look.pack(PackKind::Skin) = L"Night";
        look.pack(PackKind::Icons) = c.icons;
        look.pack(PackKind::Sounds) = L"";  // an empty key leaves its row alone
        const std::vector<LookPack> packs = packsOfLook(catalogue, look);
        ASSERT_EQ(packs.size(), 2u) << host::toUtf8(c.icons);
        EXPECT_EQ(packs[0].kind, PackKind::Icons) << "in the look's row order";
        EXPECT_EQ(packs[0].name, c.icons);
        EXPECT_EQ(packs[0].path, c.path) << host::toUtf8(c.icons);
        EXPECT_EQ(packs[1].kind, PackKind::Skin);
        EXPECT_EQ(packs[1].path, L"C:\\T\\skins\\Night.tsz");
    }
}

// ---- the archive of a look ----

const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n
    pack sounds|Chimes|Chimes\nsounds\n
    pack icons|Blue|Blue\n
    pack icons|BlueSky|Blue Sky\n
    pack interface|Slim|Slim\n
    pack skin|Whistler|Whistler\n
)";

const wchar_t kTwinIcons[] = L"C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Trillian\\stixe\\icons\\Twin";
const wchar_t kOut[] = L"C:\\Out";
const wchar_t kTarget[] = L"C:\\Out\\Night.zip";

class LookExport : public HostFixture {
protected:
    LookExport() {
        install(kInstallation);
        // Every file has bytes of its own, so that no entry can pass for another.
        writeFile(L"C:\\Trillian\\stixe\\plugins\\Smileys\\main.xml", "<smileys/>");
        writeFile(L"C:\\Trillian\\stixe\\plugins\\Chimes\\main.xml", "<chimes/>");
        writeFile(L"C:\\Trillian\\stixe\\icons\\Blue\\main.xml", "<blue/>");
        writeFile(L"C:\\Trillian\\stixe\\icons\\Blue\\a.txt", "first by name");
        writeFile(L"C:\\Trillian\\stixe\\icons\\Blue\\sub\\deep\\\u0451\u0436.png", noise(5000));
        writeFile(L"C:\\Trillian\\stixe\\icons\\Blue\\\u00c9t\u00e9\\caf\u00e9.bmp", std::string(70000, 'B'));
        makeFolder(L"C:\\Trillian\\stixe\\icons\\Blue\\empty");
        writeFile(L"C:\\Trillian\\stixe\\interface\\Slim\\main.xml", "<slim/>");
        writeFile(L"C:\\Trillian\\skins\\Whistler\\skin.xml", "<whistler/>");
        writeFile(L"C:\\Trillian\\skins\\\u041d\u043e\u0447\u044c.tsz", "PK\x03\x04 a zipped skin");
        // An icon pack the client installed into its VirtualStore twin.
        writeFile(std::wstring(kTwinIcons) + L"\\desc.txt", "Twin\r\n");
        writeFile(std::wstring(kTwinIcons) + L"\\main.xml", "<twin/>");
        makeFolder(kOut);

        AppState state;
        state.trillianDir = L"C:\\Trillian";
        scanPacks(platform, state, catalogue);
        catalogue.list(PackKind::Icons).addEntry(L"Twin", kTwinIcons);
    }

    static Look lookOf(std::initializer_list<std::pair<PackKind, std::wstring>> packs) {
        Look look;
        for (const auto& [kind, name] : packs) look.pack(kind) = name;
        return look;
    }
    Status exportLook(const Look& look, const std::wstring& file = kTarget, const std::wstring& name = L"Night") {
        return exportLookArchive(platform, catalogue, name, look, file);
    }
    // The entries expected: each name in the archive with the file its bytes
    // come from (none for a folder).
    Entries expectedEntries(const Look& look, std::initializer_list<std::pair<std::wstring, std::wstring>> files) {
        Entries entries = {{L"Night.ini", lookFileBytes(look)}};
        for (const auto& [name, source] : files) entries.emplace_back(name, source.empty() ? "" : readFile(source));
        return entries;
    }
    // What the folder holds, by name: a failed export leaves it as it was.
    std::vector<std::string> namesIn(const std::wstring& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(realPath(folder))) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    void expectRefused(const Status& status, const std::wstring& message, std::uint32_t systemError = 0) {
        ASSERT_FALSE(status);
        EXPECT_EQ(status.failure().exitCode, ExitCode::ExportFailed);
        EXPECT_EQ(status.failure().message, message);
        EXPECT_EQ(status.failure().systemError, systemError);
    }

    Catalogue catalogue;
    const Look fullLook = lookOf({{PackKind::Emoticons, L"Smileys"},
                                  {PackKind::Sounds, L"Chimes"},
                                  {PackKind::Icons, L"Blue"},
                                  {PackKind::Interface, L"Slim"},
                                  {PackKind::Skin, L"\u041d\u043e\u0447\u044c"}});
};

TEST_F(LookExport, TheArchiveHoldsTheLookAndEveryPackAsTheInstallationLaysItOut) {
    const std::wstring blue = L"C:\\Trillian\\stixe\\icons\\Blue\\";
    const struct {
        const char* what;
        Look look;
        Entries expected;
    } cases[] = {
        {"every row, a zipped skin",
         fullLook,
         expectedEntries(
             fullLook,
             {{L"stixe/plugins/Smileys/desc.txt", L"C:\\Trillian\\stixe\\plugins\\Smileys\\desc.txt"},
              {L"stixe/plugins/Smileys/main.xml", L"C:\\Trillian\\stixe\\plugins\\Smileys\\main.xml"},
              {L"stixe/plugins/Chimes/desc.txt", L"C:\\Trillian\\stixe\\plugins\\Chimes\\desc.txt"},
              {L"stixe/plugins/Chimes/main.xml", L"C:\\Trillian\\stixe\\plugins\\Chimes\\main.xml"},
              // Names in order without letter case, files and folders alike, whatever order the system lists.
              {L"stixe/icons/Blue/a.txt", blue + L"a.txt"},
              {L"stixe/icons/Blue/desc.txt", blue + L"desc.txt"},
              {L"stixe/icons/Blue/empty/", L""},
              {L"stixe/icons/Blue/main.xml", blue + L"main.xml"},
              {L"stixe/icons/Blue/sub/deep/\u0451\u0436.png", blue + L"sub\\deep\\\u0451\u0436.png"},
              {L"stixe/icons/Blue/\u00c9t\u00e9/caf\u00e9.bmp", blue + L"\u00c9t\u00e9\\caf\u00e9.bmp"},
              {L"stixe/interface/Slim/desc.txt", L"C:\\Trillian\\stixe\\interface\\Slim\\desc.txt"},
              {L"stixe/interface/Slim/main.xml", L"C:\\Trillian\\stixe\\interface\\Slim\\main.xml"},
              {L"skins/\u041d\u043e\u0447\u044c.tsz", L"C:\\Trillian\\skins\\\u041d\u043e\u0447\u044c.tsz"}})},
        {"a skin folder; the rows the look leaves alone are not there",
         lookOf({{PackKind::Skin, L"Whistler"}}),
         expectedEntries(lookOf({{PackKind::Skin, L"Whistler"}}),
                         {{L"skins/Whistler/desc.txt", L"C:\\Trillian\\skins\\Whistler\\desc.txt"},
                          {L"skins/Whistler/skin.xml", L"C:\\Trillian\\skins\\Whistler\\skin.xml"}})},
        {"a pack in the VirtualStore twin is named by its kind's folder",
         lookOf({{PackKind::Icons, L"Twin"}}),
         expectedEntries(lookOf({{PackKind::Icons, L"Twin"}}),
                         {{L"stixe/icons/Twin/desc.txt", std::wstring(kTwinIcons) + L"\\desc.txt"},
                          {L"stixe/icons/Twin/main.xml", std::wstring(kTwinIcons) + L"\\main.xml"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Status status = exportLook(c.look);
        ASSERT_TRUE(status) << host::toUtf8(status.failure().message);
        EXPECT_EQ(readBack(readFile(kTarget)), c.expected);
        EXPECT_EQ(namesIn(kOut), std::vector<std::string>{"Night.zip"}) << "no temporary file is left";
    }
}

TEST_F(LookExport, TheSamePacksGiveTheSameBytesWhateverTheirFilesTimes) {
    ASSERT_TRUE(exportLook(fullLook, L"C:\\Out\\first.zip"));
    for (const wchar_t* file : {L"C:\\Trillian\\stixe\\icons\\Blue\\main.xml", L"C:\\Trillian\\skins\\\u041d\u043e\u0447\u044c.tsz"})
        setAge(file, 3 * 365 * 24 * 3600);
    host.process.clockSeconds += 86400;
    ASSERT_TRUE(exportLook(fullLook, L"C:\\Out\\second.zip"));
    const std::string first = readFile(L"C:\\Out\\first.zip");
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, readFile(L"C:\\Out\\second.zip"));
}

TEST_F(LookExport, AnArchiveThatWasThereIsReplacedWhole) {
    writeFile(kTarget, std::string(200000, 'o'));  // longer than the new one
    ASSERT_TRUE(exportLook(fullLook));
    EXPECT_EQ(readBack(readFile(kTarget)).size(), 14u);
    EXPECT_EQ(namesIn(kOut), std::vector<std::string>{"Night.zip"});
}

// Real zip tools list the same names, in UTF-8, and find every CRC-32 right.
TEST_F(LookExport, RealZipToolsListTheLayoutAndTestTheArchiveSound) {
    ASSERT_TRUE(exportLook(fullLook));
    std::string expected;
    for (const auto& [name, bytes] : expectedEntries(fullLook, {})) expected += host::toUtf8(name) + "\n";
    for (const char* name : {"stixe/plugins/Smileys/desc.txt", "stixe/plugins/Smileys/main.xml",
                             "stixe/plugins/Chimes/desc.txt", "stixe/plugins/Chimes/main.xml",
                             "stixe/icons/Blue/a.txt", "stixe/icons/Blue/desc.txt", "stixe/icons/Blue/empty/",
                             "stixe/icons/Blue/main.xml", "stixe/icons/Blue/sub/deep/\xD1\x91\xD0\xB6.png",
                             "stixe/icons/Blue/\xC3\x89t\xC3\xA9/caf\xC3\xA9.bmp", "stixe/interface/Slim/desc.txt",
                             "stixe/interface/Slim/main.xml", "skins/\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.tsz"})
        expected += std::string(name) + "\n";
    const std::string archive = realPath(kTarget);
    const auto run = [](const std::string& command, std::string& output) {
        FILE* pipe = ::popen(("LC_ALL=C.UTF-8 " + command + " 2>/dev/null").c_str(), "r");
        if (!pipe) return -1;
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
        return ::pclose(pipe);
    };
    int tools = 0;
    if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
        ++tools;
        std::string listed, tested;
        EXPECT_EQ(run("unzip -Z1 '" + archive + "'", listed), 0);
        EXPECT_EQ(listed, expected) << "unzip";
        EXPECT_EQ(run("unzip -tq '" + archive + "'", tested), 0) << tested;
    }
    if (std::system("command -v bsdtar >/dev/null 2>&1") == 0) {
        ++tools;
        std::string listed, extracted;
        EXPECT_EQ(run("bsdtar -tf '" + archive + "'", listed), 0);
        EXPECT_EQ(listed, expected) << "bsdtar";
        EXPECT_EQ(run("bsdtar -xOf '" + archive + "' 'stixe/icons/Blue/\xC3\x89t\xC3\xA9/caf\xC3\xA9.bmp'", extracted), 0);
        EXPECT_EQ(extracted, std::string(70000, 'B'));
    }
    if (tools == 0) GTEST_SKIP() << "neither unzip nor bsdtar is installed (scripts/setup installs them)";
}

// What one installation shares, another installs: every pack lands byte for
// byte where the first has it, and the look is saved under its name. (The
// installer takes only pack names the client's 8-bit files can hold: the
// skin is the folder one here; names inside a pack may be any.)
TEST_F(LookExport, AnotherInstallationInstallsTheArchiveAsTheFirstHasThePacks) {
    Look look = fullLook;
    look.pack(PackKind::Skin) = L"Whistler";
    ASSERT_TRUE(exportLook(look));
    InstallationBuilder(root + "/Other", L"C:\\Other").apply("client 3.1.0.0\n");
    host.process.environment[L"APPDATA"] = L"C:\\AppData";
    makeFolder(L"C:\\AppData");
    const auto installed = installArchive(platform, L"C:\\Other", InstallRequest{kTarget, std::nullopt, false, {}});
    ASSERT_TRUE(installed) << host::toUtf8(installed.failure().message);
    ASSERT_TRUE(*installed);
    ASSERT_TRUE((*installed)->look);
    EXPECT_EQ((*installed)->look->name, L"Night");
    EXPECT_EQ((*installed)->look->look, look);
    EXPECT_EQ((*installed)->packs.size(), 5u);
    for (const auto& [name, bytes] : readBack(readFile(kTarget))) {
        if (name == L"Night.ini") continue;
        std::wstring path = name;
        std::replace(path.begin(), path.end(), L'/', L'\\');
        SCOPED_TRACE(host::toUtf8(path));
        if (path.back() == L'\\') {
            EXPECT_TRUE(fs::is_directory(realPath(L"C:\\Other\\" + path)));
            continue;
        }
        EXPECT_EQ(readFile(L"C:\\Other\\" + path), readFile(L"C:\\Trillian\\" + path));
        EXPECT_EQ(readFile(L"C:\\Other\\" + path), bytes);
    }
}

// ---- refusals: nothing under the archive's name, no temporary file ----

TEST_F(LookExport, AMissingPackRefusesTheExportNamingEveryMissingPack) {
    const Look look = lookOf({{PackKind::Emoticons, L"Nowhere"},
                              {PackKind::Icons, L"Blue"},
                              {PackKind::Interface, L"Gone"},
                              {PackKind::Skin, L"Lost"}});
    expectRefused(exportLook(look),
                  fillFormat(kLookExportMissingFormat,
                             {L"Night", L"the emoticon pack \"Nowhere\"\nthe interface pack \"Gone\"\nthe skin \"Lost\""}));
    EXPECT_TRUE(namesIn(kOut).empty());
}

TEST_F(LookExport, APackThatCannotBeReadRefusesTheExportNamingIt) {
    const std::wstring blue = L"C:\\Trillian\\stixe\\icons\\Blue";
    const struct {
        host::FileOperation operation;
        std::wstring pathEnd;
        std::wstring named;
    } cases[] = {
        {host::FileOperation::ReadFile, L"\\caf\u00e9.bmp", blue + L"\\\u00c9t\u00e9\\caf\u00e9.bmp"},
        {host::FileOperation::ListDirectory, L"\\deep", blue + L"\\sub\\deep"},
        {host::FileOperation::ListDirectory, L"\\skins", L"C:\\Trillian\\skins\\\u041d\u043e\u0447\u044c.tsz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(host::toUtf8(c.named));
        host.files.failNext(c.operation, host::HostFileSystem::kEveryTime, kErrorAccessDenied, c.pathEnd);
        expectRefused(exportLook(fullLook), fillFormat(kLookExportUnreadableFormat, {L"Night", c.named}),
                      kErrorAccessDenied);
        EXPECT_TRUE(namesIn(kOut).empty());
        host.files.releaseHolds();
    }
}

TEST_F(LookExport, ALinkInAPackIsRefusedNeverFollowed) {
    // A link back up the installation: followed, it would never end.
    fs::create_directory_symlink(realPath(L"C:\\Trillian"), realPath(L"C:\\Trillian\\stixe\\icons\\Blue") + "/loop");
    expectRefused(exportLook(fullLook),
                  fillFormat(kLookExportLinkFormat, {L"Night", L"C:\\Trillian\\stixe\\icons\\Blue\\loop"}));
    EXPECT_TRUE(namesIn(kOut).empty());
}

TEST_F(LookExport, MoreThanTheInstallerTakesIsRefusedBeforeItIsRead) {
    const std::wstring tooLarge = fillFormat(kLookExportTooLargeFormat, {L"Night", L"10,000", L"256 MiB"});
    // A file one byte over the limit, sparse on disk; were it read, its
    // reading would fail first.
    const std::wstring big = L"C:\\Trillian\\stixe\\icons\\Blue\\big.bin";
    writeFile(big, "");
    fs::resize_file(realPath(big), kMostUnpackedBytes + 1);
    host.files.failNext(host::FileOperation::ReadFile, host::HostFileSystem::kEveryTime, kErrorAccessDenied, L"big.bin");
    expectRefused(exportLook(fullLook), tooLarge);
    EXPECT_TRUE(namesIn(kOut).empty());
    host.files.releaseHolds();
    fs::remove(realPath(big));

    // The look's file and a pack of as many more files as the reader takes;
    // then one file more.
    const std::string many = realPath(L"C:\\Trillian\\stixe\\icons\\BlueSky");
    for (std::size_t i = 1; i < kMostArchiveEntries - 1; ++i) std::ofstream(many + "/f" + std::to_string(i));
    const Look look = lookOf({{PackKind::Icons, L"Blue Sky"}});  // its desc.txt, and the files
    ASSERT_TRUE(exportLook(look));
    EXPECT_EQ(readArchiveDirectory(readFile(kTarget)).entries.size(), kMostArchiveEntries);
    std::ofstream(many + "/one more");
    expectRefused(exportLook(look, L"C:\\Out\\more.zip"), tooLarge);
    EXPECT_EQ(namesIn(kOut), std::vector<std::string>{"Night.zip"});
}

TEST_F(LookExport, AnArchiveThatCannotBeWrittenLeavesNothingAndTheOldOneAsItWas) {
    const struct {
        const char* what;
        std::function<void(host::HostFileSystem&)> fault;
        std::uint32_t systemError;
    } cases[] = {
        {"a folder that takes no new file",
         [](host::HostFileSystem& files) {
             files.failWhen = [](const std::string& operation, const std::wstring& path) {
                 return operation == "temp" && path == kOut;
             };
         },
         kErrorAccessDenied},
        {"a full disk",
         [](host::HostFileSystem& files) {
             files.failNext(host::FileOperation::WriteFile, host::HostFileSystem::kEveryTime, kErrorDiskFull, L".tmp");
         },
         kErrorDiskFull},
        {"bytes that cannot be read back",
         [](host::HostFileSystem& files) {
             files.failNext(host::FileOperation::ReadFile, host::HostFileSystem::kEveryTime, kErrorIoDevice, L".tmp");
         },
         kErrorIoDevice},
        {"a name that cannot be taken",
         [](host::HostFileSystem& files) {
             files.failNext(host::FileOperation::ReplaceFile, host::HostFileSystem::kEveryTime, kErrorAccessDenied);
         },
         kErrorAccessDenied},
    };
    writeFile(kTarget, "the old archive");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault(host.files);
        expectRefused(exportLook(fullLook), fillFormat(kLookExportNotWrittenFormat, {kTarget}), c.systemError);
        EXPECT_EQ(readFile(kTarget), "the old archive");
        EXPECT_EQ(namesIn(kOut), std::vector<std::string>{"Night.zip"}) << "no temporary file is left";
        host.files.failWhen = nullptr;
        host.files.releaseHolds();
    }
}

TEST_F(LookExport, ANameThatCannotBeALookOrAFileIsRefusedBeforeAnythingIsRead) {
    host.files.failNext(host::FileOperation::ListDirectory, host::HostFileSystem::kEveryTime, kErrorAccessDenied);
    expectRefused(exportLook(fullLook, kTarget, L"a/b"),
                  fillFormat(kLookNameRefusedFormat, {L"a/b", kLookNameBadCharacter}));
    expectRefused(exportLook(fullLook, L"C:\\Out\\Con.zip"), fillFormat(kLookExportDeviceFormat, {L"C:\\Out\\Con.zip"}));
    host.files.releaseHolds();
    EXPECT_TRUE(namesIn(kOut).empty());
}

}  // namespace
}  // namespace swaplin::testing
