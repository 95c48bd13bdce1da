// Installing pack archives on the host layer: each accepted form lands
// where the scan lists it, every refusal leaves the installation as it was,
// a pack of the same name is replaced only when the user says so, and the
// window shows the new pack at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "catalogue/pack_rules.h"
#include "install/pack_install.h"
#include "install/zip_archive.h"
#include "support/host_fixture.h"
#include "support/listed_rows.h"
#include "support/recording_view.h"
#include "support/zip_builder.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

ZipItem utf8(ZipItem item) {
    item.flags |= 0x0800;
    return item;
}

class PackInstall : public HostFixture {
protected:
    PackInstall() {
        install("client 3.1.0.0\n"
                "pack emoticons|Smileys|Smileys\\nEmoticons\\n\n"
                "pack icons|Flat|Flat\\n\n"
                "pack skin|Whistler|Whistler\\n\n");
    }
    std::wstring archive(const std::wstring& name, const std::string& bytes) {
        writeFile(L"C:\\Downloads\\" + name, bytes);
        return L"C:\\Downloads\\" + name;
    }
    // What an install gave: the pack, the user's "No", or why it was
    // refused (the box's text after its "Unable to install" line).
    struct Outcome {
        std::optional<InstalledPack> installed;
        bool declined = false;
        std::wstring refusal;
    };
    Outcome run(const std::wstring& path, std::optional<PackKind> row, bool mayAsk = false) {
        auto result = installPack(platform, L"C:\\Trillian", InstallRequest{path, row, mayAsk});
        Outcome outcome;
        if (!result) {
            const std::wstring lead = L"Unable to install " + path + L"\n\n";
            EXPECT_EQ(result.failure().exitCode, ExitCode::InstallRefused);
            EXPECT_EQ(result.failure().message.substr(0, lead.size()), lead);
            outcome.refusal = result.failure().message.substr(lead.size());
        } else if (*result) {
            outcome.installed = **result;
        } else {
            outcome.declined = true;
        }
        return outcome;
    }
    // Every file and folder of the installation with its bytes.
    std::map<std::string, std::string> snapshot() {
        std::map<std::string, std::string> all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/Trillian")) {
            std::string relative = entry.path().string().substr(root.size());
            all[relative] = entry.is_directory() ? "<folder>" : readFile(L"C:" + std::wstring(relative.begin(), relative.end()));
        }
        return all;
    }
};

TEST_F(PackInstall, EachFormLandsWhereTheScanListsIt) {
    std::string big(70000, 'q');
    struct Case {
        const char* what;
        std::wstring archiveName;
        std::string bytes;
        std::optional<PackKind> row;
        PackKind kind;
        std::wstring path;
        std::wstring display;
        std::vector<std::pair<std::wstring, std::string>> files;  // inside the pack, "<folder>" for a folder
    } cases[] = {
        {"desc.txt at the root names the folder after the archive", L"Happy Faces.zip",
         makeZip({zipFile("desc.txt", "Happy\r\nEmoticons\r\n"), zipFile("main.xml", "<x/>", true)}), std::nullopt,
         PackKind::Emoticons, L"C:\\Trillian\\stixe\\plugins\\Happy Faces", L"Happy",
         {{L"desc.txt", "Happy\r\nEmoticons\r\n"}, {L"main.xml", "<x/>"}}},
        {"one top folder keeps its name, nested and empty folders", L"download.zip",
         makeZip({zipFolder("Birds"), zipFile("Birds/desc.txt", "Birds\nsounds of nature\n"), zipFolder("Birds/wav"),
                  zipFile("Birds/wav/a/chirp.wav", big, true), zipFolder("Birds/empty")}),
         PackKind::Icons, PackKind::Sounds, L"C:\\Trillian\\stixe\\plugins\\Birds", L"Birds",
         {{L"wav\\a\\chirp.wav", big}, {L"empty", "<folder>"}}},
        {"an icon pack on the Icons row", L"Neon.zip", makeZip({zipFile("desc.txt", "Neon Icons\nBright\n")}),
         PackKind::Icons, PackKind::Icons, L"C:\\Trillian\\stixe\\icons\\Neon", L"Neon Icons", {}},
        {"an interface pack on the Interface row", L"Slim.ZIP", makeZip({zipFile("Slim/DESC.TXT", "Slim\n", true)}),
         PackKind::Interface, PackKind::Interface, L"C:\\Trillian\\stixe\\interface\\Slim", L"Slim", {}},
        {"a skin folder on the Skin row, code page 437 names", L"x.zip",
         makeZip({zipFile("Caf\x82/desc.txt", "Caf\xe9 skin\n"), zipFile("Caf\x82/r\x94sti.bmp", "bmp")}),
         PackKind::Skin, PackKind::Skin, L"C:\\Trillian\\skins\\Caf\u00e9", L"Caf\u00e9 skin",
         {{L"r\u00f6sti.bmp", "bmp"}}},
        {"UTF-8 names where the flag says so", L"x.zip",
         makeZip({utf8(zipFile("Gr\xc3\xbcn/desc.txt", "Green\n")), utf8(zipFile("Gr\xc3\xbcn/\xd0\x96.png", "png"))}),
         PackKind::Icons, PackKind::Icons, L"C:\\Trillian\\stixe\\icons\\Gr\u00fcn", L"Green", {{L"\u0416.png", "png"}}},
        {"an emoticon pack goes to plugins wherever it was dropped", L"Wink.zip",
         makeZip({zipFile("desc.txt", "Wink\nEMOTE pack\n")}), PackKind::Sounds, PackKind::Emoticons,
         L"C:\\Trillian\\stixe\\plugins\\Wink", L"Wink", {}},
        {"a zipped skin named like the skins folders the scan passes over", L"Skins Pro.tsz", "tsz",
         std::nullopt, PackKind::Skin, L"C:\\Trillian\\skins\\Skins Pro.tsz", L"Skins Pro", {{L"", "tsz"}}},
        {"a zipped skin is copied under its own name", L"Blue.TSZ", "any bytes: the client unpacks it",
         PackKind::Icons, PackKind::Skin, L"C:\\Trillian\\skins\\Blue.TSZ", L"Blue",
         {{L"", "any bytes: the client unpacks it"}}},
        // Archives the packing tools wrote (tools/make_archive_fixtures.sh).
        {"bsdtar's names that begin with ./", L"Dotted.zip", readFixtureArchive("Dotted.zip"), std::nullopt,
         PackKind::Sounds, L"C:\\Trillian\\stixe\\plugins\\Dotted", L"Dotted", {{L"wav\\a.wav", "RIFF wav"}}},
        {"zip -fz's zip64 records", L"Sixty.zip", readFixtureArchive("Sixty.zip"), PackKind::Icons, PackKind::Icons,
         L"C:\\Trillian\\stixe\\icons\\Sixty", L"Sixty", {{L"i.png", "icon"}}},
        {"zip -fz into a pipe", L"Piped.zip", readFixtureArchive("Piped.zip"), PackKind::Icons, PackKind::Sounds,
         L"C:\\Trillian\\stixe\\plugins\\Piped", L"Piped", {{L"a.wav", "RIFF piped"}}},
        {"zip's UTF-8 names on Linux, without the flag", L"unix_utf8.zip", readFixtureArchive("unix_utf8.zip"),
         std::nullopt, PackKind::Emoticons, L"C:\\Trillian\\stixe\\plugins\\Bris\u00e9", L"Bris\u00e9",
         {{L"caf\u00e9.png", "png"}}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(archive(c.archiveName, c.bytes), c.row);
        ASSERT_TRUE(outcome.installed) << c.what << ": " << std::string(outcome.refusal.begin(), outcome.refusal.end());
        EXPECT_TRUE(outcome.refusal.empty()) << c.what;
        EXPECT_EQ(outcome.installed->kind, c.kind) << c.what;
        EXPECT_EQ(outcome.installed->path, c.path) << c.what;
        EXPECT_EQ(outcome.installed->displayText, c.display) << c.what;
        EXPECT_FALSE(outcome.installed->replacedInstalled) << c.what;
        for (const auto& [name, bytes] : c.files) {
            const std::wstring path = name.empty() ? c.path : c.path + L"\\" + name;
            if (bytes == "<folder>") EXPECT_TRUE(host.files.listDirectory(path + L"\\*.*")) << c.what;
            else EXPECT_EQ(readFile(path), bytes) << c.what;
        }
        // The scan lists it in its row under the same text and path.
        const auto rows = listedRows(platform);
        const auto& row = rows.at(c.kind);
        EXPECT_TRUE(lists(row, c.display, c.path)) << c.what;
    }
    // No temporary folder or file is left anywhere.
    for (const auto& [path, bytes] : snapshot()) {
        EXPECT_EQ(path.find("/.SWi"), std::string::npos) << path;
        EXPECT_EQ(path.find("/SWt"), std::string::npos) << path;
    }
}

TEST_F(PackInstall, RefusalsSayWhyAndLeaveNothingBehind) {
    const ZipItem desc = zipFile("Pack/desc.txt", "Pack\nEmoticons\n");
    ZipItem badCrc = zipFile("Pack/main.xml", std::string(3000, 'x'), true);
    badCrc.claimedCrc = 7;
    ZipItem encrypted = zipFile("Pack/main.xml", "x");
    encrypted.flags = 1;
    ZipItem huge = zipFile("Pack/main.xml", "x", true);
    huge.claimedSize = 0x10000001;
    const std::string longName(240, 'n');
    writeFile(L"C:\\Trillian\\skins\\Whistler.tsz", "installed");
    struct Case {
        const char* what;
        std::wstring archiveName;
        std::string bytes;
        std::optional<PackKind> row;
        std::wstring says;
    } cases[] = {
        {"no desc.txt", L"a.zip", makeZip({zipFile("Pack/readme.txt", "x")}), PackKind::Icons,
         L"It is not a pack: there is no desc.txt at its root or in a top folder."},
        {"a desc.txt two folders down", L"a.zip", makeZip({zipFile("a/Pack/desc.txt", "x\n")}), PackKind::Icons,
         L"It is not a pack"},
        {"two candidate packs", L"a.zip", makeZip({zipFile("One/desc.txt", "1\n"), zipFile("Two/desc.txt", "2\n")}),
         PackKind::Icons, L"It is not one pack: 2 top folders hold a desc.txt (One, Two)."},
        {"an entry outside the pack", L"a.zip", makeZip({desc, zipFile("Pack/../../evil.txt", "x")}), std::nullopt,
         L"It holds the unsafe entry \"Pack/../../evil.txt\"."},
        {"an unsafe entry beside the pack", L"a.zip", makeZip({desc, zipFile("__MACOSX/CON", "x")}), std::nullopt,
         L"It holds the unsafe entry \"__MACOSX/CON\"."},
        {"a symbolic link", L"a.zip", makeZip({desc, zipLink("Pack/etc", "/etc")}), std::nullopt,
         L"It holds the unsafe entry \"Pack/etc\"."},
        {"a damaged entry after good ones", L"a.zip", makeZip({desc, zipFile("Pack/a.txt", "fine"), badCrc}), std::nullopt,
         L"It is damaged: the bytes of \"Pack/main.xml\" are not the ones its archive declares."},
        {"a damaged desc.txt", L"a.zip", [] { ZipItem d = zipFile("desc.txt", "P\nEmoticons\n"); d.claimedCrc = 1; return makeZip({d}); }(),
         std::nullopt, L"It is damaged: the bytes of \"desc.txt\" are not the ones its archive declares."},
        {"not a zip at all", L"a.zip", "just some text", std::nullopt,
         L"It is damaged: it is not a zip archive, or it is cut short."},
        {"a local header of another name", L"a.zip",
         makeZip({desc, [] { ZipItem i = zipFile("Pack/a", "x"); i.localName = "Pack/b"; return i; }()}), std::nullopt,
         L"It is damaged: \"Pack/a\" is stored under another name."},
        {"encrypted", L"a.zip", makeZip({desc, encrypted}), std::nullopt, L"It is encrypted (\"Pack/main.xml\")."},
        {"another method", L"a.zip", makeZip({desc, [] { ZipItem i = zipFile("Pack/a", "x"); i.method = 12; return i; }()}),
         std::nullopt, L"It is packed with BZip2, a method other than stored or deflate (\"Pack/a\")."},
        {"a name of code page 437 from DOS that is UTF-8 too", L"a.zip",
         makeZip({[] { ZipItem i = zipFile("Bris\xc3\xa9/desc.txt", "B\nEmoticons\n"); i.madeBy = 0x0014; return i; }()}),
         std::nullopt, L"The client cannot use the name \"Bris\u251c\u2310\"."},
        {"a port with a superscript digit", L"a.zip", makeZip({desc, zipFile("Pack/COM\xfd", "x")}), std::nullopt,
         L"It holds the unsafe entry \"Pack/COM\u00b2\"."},
        {"a pack folder named like a port with a superscript digit", L"a.zip",
         makeZip({utf8(zipFile("LPT\xc2\xb9.txt/desc.txt", "L\nEmoticons\n"))}), std::nullopt,
         L"It holds the unsafe entry \"LPT\u00b9.txt/desc.txt\"."},
        {"two names one on disk: a Latin Extended-A letter in another case", L"a.zip",
         makeZip({desc, utf8(zipFile("Pack/\xc5\x8d.png", "1")), utf8(zipFile("Pack/\xc5\x8c.PNG", "2"))}), std::nullopt,
         L"It holds the unsafe entry \"Pack/\u014c.PNG\"."},
        {"too large", L"a.zip", makeZip({desc, huge}), std::nullopt,
         L"It is too large: more than 10,000 entries or 256 MiB unpacked."},
        {"no row and no kind of its own", L"a.zip", makeZip({zipFile("Pack/desc.txt", "Pack\nIcons of all sorts\n")}),
         std::nullopt, L"Its kind is unknown: drop it on its row in the window (or press Ctrl+O in that row), or name the row with /as."},
        {"not an emoticon pack on the Emoticons row", L"a.zip", makeZip({zipFile("Pack/desc.txt", "Pack\nIcons\n")}),
         PackKind::Emoticons, L"It is not an emoticon pack: line 2 of its desc.txt does not begin with \"emot\"."},
        {"not a sound pack on the Sounds row", L"a.zip", makeZip({zipFile("Pack/desc.txt", "Pack\nsound\n")}),
         PackKind::Sounds, L"It is not a sound pack: line 2 of its desc.txt does not begin with \"sounds\"."},
        {"a folder name the DTD cannot hold", L"a.zip",
         makeZip({utf8(zipFile("\xd0\x96/desc.txt", "Zhe\nEmoticons\n"))}), std::nullopt,
         L"The client cannot use the name \"\u0416\"."},
        {"an archive name the DTD cannot hold", L"\u0416.zip", makeZip({zipFile("desc.txt", "Zhe\nEmoticons\n")}),
         std::nullopt, L"The client cannot use the name \"\u0416\"."},
        {"an archive path that names a device", L"aux.zip", makeZip({zipFile("desc.txt", "Aux\nEmoticons\n")}), std::nullopt,
         L"\"aux.zip\" names a device, not a file."},
        {"an archive path that names a port with a superscript digit", L"Com\u00b3.tsz", "x", std::nullopt,
         L"\"Com\u00b3.tsz\" names a device, not a file."},
        {"a skin folder the scan passes over", L"a.zip", makeZip({zipFile("Skins2/desc.txt", "S\n")}), PackKind::Skin,
         L"The client cannot use the name \"Skins2\"."},
        {"a path of 260 characters", L"a.zip", makeZip({desc, zipFile("Pack/" + longName, "x")}), std::nullopt,
         L"It holds the unsafe entry \"Pack/" + std::wstring(longName.begin(), longName.end()) +
             L"\": the path of a file in the installation would be 260 characters or longer."},
        {"a zipped skin whose path would be 260 characters", std::wstring(238, L'n') + L".tsz", "x", std::nullopt,
         L"Its path in the installation would be 260 characters or longer."},
        {"an emoticon pack of an installed name", L"a.zip", makeZip({zipFile("SMILEYS/desc.txt", "New\nEmoticons\n")}),
         std::nullopt, L"A pack named \"Smileys\" is already installed in C:\\Trillian\\stixe\\plugins."},
        {"a zipped skin whose name is taken", L"WHISTLER.tsz", "x", std::nullopt,
         L"A pack named \"Whistler.tsz\" is already installed in C:\\Trillian\\skins."},
    };
    for (const Case& c : cases) {
        const std::wstring path = archive(c.archiveName, c.bytes);
        const auto before = snapshot();
        const Outcome outcome = run(path, c.row);
        EXPECT_FALSE(outcome.installed) << c.what;
        EXPECT_FALSE(outcome.declined) << c.what;
        EXPECT_EQ(outcome.refusal.substr(0, c.says.size()), c.says) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
    EXPECT_EQ(run(L"C:\\Downloads\\missing.zip", PackKind::Icons).refusal, L"The file cannot be read.");
    EXPECT_TRUE(host.desktop.messageBoxes.empty());  // the caller shows the box
}

TEST_F(PackInstall, AFullPathStaysBelow260Characters) {
    // C:\Trillian\stixe\icons\Eight123\ is 33 characters; the temporary
    // folder's name is no longer than the pack's here.
    for (std::size_t length : {226u, 227u}) {
        const std::string name(length, 'n');
        const Outcome outcome =
            run(archive(L"a.zip", makeZip({zipFile("Eight123/desc.txt", "E\n"), zipFile("Eight123/" + name, "x")})), PackKind::Icons);
        EXPECT_EQ(outcome.installed.has_value(), 33 + length < 260) << length;
        if (outcome.installed) {
            EXPECT_EQ(outcome.installed->path.size() + 1 + length, 259u);
        }
    }
}

TEST_F(PackInstall, AFolderPathStaysBelow248Characters) {
    // C:\\Trillian\\stixe\\icons\\Eight123\\ is 33 characters: a folder of 214
    // makes a path of 247, the longest CreateDirectoryW takes.
    for (std::size_t length : {214u, 215u}) {
        const std::string folder(length, 'd');
        for (const ZipItem& entry : {zipFile("Eight123/" + folder + "/a", "x"), zipFolder("Eight123/" + folder)}) {
            const Outcome outcome =
                run(archive(L"a.zip", makeZip({zipFile("Eight123/desc.txt", "E\n"), entry})), PackKind::Icons);
            EXPECT_EQ(outcome.installed.has_value(), length == 214u) << length << " " << entry.name.back();
            if (outcome.installed) {
                EXPECT_TRUE(host.files.listDirectory(outcome.installed->path + L"\\" + std::wstring(length, L'd')));
                std::filesystem::remove_all(host.files.resolve(outcome.installed->path));
            } else {
                EXPECT_EQ(outcome.refusal, L"It holds the unsafe entry \"" + host::fromUtf8(entry.name) +
                                               L"\": the path of a folder in the installation would be 248 characters "
                                               L"or longer.");
            }
        }
    }
    // The pack's own folder too.
    EXPECT_EQ(run(archive(L"a.zip", makeZip({zipFile(std::string(224, 'p') + "/desc.txt", "P\n")})), PackKind::Icons).refusal,
              L"Its folder's path in the installation would be 248 characters or longer.");
}

TEST_F(PackInstall, AnArchiveOverTheLimitIsRefusedBeforeItIsRead) {
    // Every read of an archive is counted and refused: one at the limit is
    // read, and so cannot be read; one over it is never read.
    std::vector<std::wstring> reads;
    host.files.failWhen = [&reads](const std::string& operation, const std::wstring& path) {
        if (operation != "read" || path.find(L"Downloads") == std::wstring::npos) return false;
        reads.push_back(path);
        return true;
    };
    const auto before = snapshot();
    for (const wchar_t* name : {L"Big.zip", L"Big.tsz"}) {
        const std::wstring path = archive(name, "");
        std::filesystem::resize_file(host.files.resolve(path), kMostArchiveBytes + 1);  // sparse: nothing written
        EXPECT_EQ(run(path, PackKind::Skin).refusal, L"It is too large: more than 272 MiB.") << path.size();
        EXPECT_TRUE(reads.empty());
        std::filesystem::resize_file(host.files.resolve(path), kMostArchiveBytes);
        EXPECT_EQ(run(path, PackKind::Skin).refusal, L"The file cannot be read.") << path.size();
        EXPECT_FALSE(reads.empty());  // each attempt of the wait for a hold asks
        reads.clear();
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PackInstall, ANameTheSystemTakesForAnotherRefusesTheArchiveAtOnce) {
    // What the fold does not see, the system does: a short 8.3 name, say.
    // Every file is created new, every folder too, and a name already
    // taken is an unsafe entry.
    const std::wstring path = archive(L"a.zip", makeZip({zipFile("Pack/desc.txt", "Pack\nEmoticons\n"),
                                                         zipFile("Pack/LONGNA~1.TXT", "a"), zipFile("Pack/sub/b.txt", "b")}));
    const auto before = snapshot();
    host.files.failNext(host::FileOperation::WriteFile, 1, kErrorFileExists, L"\\LONGNA~1.TXT");
    EXPECT_EQ(run(path, std::nullopt).refusal,
              L"It holds the unsafe entry \"Pack/LONGNA~1.TXT\": Windows takes its name for another entry's.");
    EXPECT_EQ(snapshot(), before);
    host.files.failNext(host::FileOperation::CreateDirectory, 1, kErrorAlreadyExists, L"\\sub");
    EXPECT_EQ(run(path, std::nullopt).refusal,
              L"It holds the unsafe entry \"Pack/sub/b.txt\": Windows takes its name for another entry's.");
    EXPECT_EQ(snapshot(), before);
    // Any other failure to make a folder is a failed write, no longer passed over.
    host.files.failNext(host::FileOperation::CreateDirectory, 1, kErrorAccessDenied, L"\\sub");
    EXPECT_EQ(run(path, std::nullopt).refusal,
              L"It could not be written into C:\\Trillian\\stixe\\plugins; nothing was left there.");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(run(path, std::nullopt).installed);
}

TEST_F(PackInstall, ALinkInALeftoverIsRemovedWithoutFollowingIt) {
    // Symbolic links to folders play the junctions of Windows here.
    writeFile(L"C:\\Kept\\inside\\precious.txt", "keep");
    writeFile(L"C:\\Kept2\\precious.txt", "keep");
    writeFile(L"C:\\Trillian\\stixe\\icons\\.SWi1\\half\\a.png", "x");
    const std::string icons = host.files.resolve(L"C:\\Trillian\\stixe\\icons");
    std::filesystem::create_directory_symlink(host.files.resolve(L"C:\\Kept"), icons + "/.SWi1/half/junction");
    std::filesystem::create_symlink(host.files.resolve(L"C:\\Kept\\inside\\precious.txt"), icons + "/.SWi1/file-link");
    std::filesystem::create_directory_symlink(host.files.resolve(L"C:\\Kept2"), icons + "/.SWi2");
    ASSERT_TRUE(run(archive(L"Neon.zip", makeZip({zipFile("desc.txt", "Neon\n")})), PackKind::Icons).installed);
    for (const char* gone : {"/.SWi1", "/.SWi2"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(icons + gone))) << gone;
    EXPECT_EQ(readFile(L"C:\\Kept\\inside\\precious.txt"), "keep");
    EXPECT_EQ(readFile(L"C:\\Kept2\\precious.txt"), "keep");
}

TEST_F(PackInstall, MemoryRefusedIsARefusalThatLeavesNothingBehind) {
    const std::wstring path =
        archive(L"a.zip", makeZip({zipFile("Pack/desc.txt", "Pack\nEmoticons\n"), zipFile("Pack/b.txt", "b")}));
    const auto before = snapshot();
    // The memory for the archive's bytes, then for an entry's, is refused.
    for (const char* step : {"read", "write"}) {
        host.files.failWhen = [step](const std::string& operation, const std::wstring&) -> bool {
            if (operation == step) throw std::bad_alloc();
            return false;
        };
        EXPECT_EQ(run(path, std::nullopt).refusal, L"There is not enough memory to install it.") << step;
        host.files.failWhen = nullptr;
        EXPECT_EQ(snapshot(), before) << step;
    }
}

TEST_F(PackInstall, AFailedWriteLeavesNoTemporaryFolder) {
    const std::wstring path =
        archive(L"a.zip", makeZip({zipFile("Pack/desc.txt", "Pack\nEmoticons\n"), zipFile("Pack/b.txt", "b")}));
    const auto before = snapshot();
    host.files.failWhen = [](const std::string& operation, const std::wstring& at) {
        return operation == "write" && at.find(L"b.txt") != std::wstring::npos;
    };
    EXPECT_EQ(run(path, std::nullopt).refusal,
              L"It could not be written into C:\\Trillian\\stixe\\plugins; nothing was left there.");
    EXPECT_EQ(snapshot(), before);
    // The last step, the rename, refused: still nothing left.
    host.files.failWhen = [](const std::string& operation, const std::wstring&) { return operation == "move"; };
    EXPECT_FALSE(run(path, std::nullopt).installed);
    EXPECT_EQ(snapshot(), before);
}

// An install's progress, stopping it at word `stopAt` (counted from 0).
class StopAt final : public WorkProgress {
public:
    explicit StopAt(std::size_t stopAt) : stopAt_(stopAt) {}
    bool advanced(std::uint64_t done, std::uint64_t) override {
        said.push_back(done);
        return said.size() - 1 != stopAt_;
    }
    std::vector<std::uint64_t> said;

private:
    std::size_t stopAt_;
};

TEST_F(PackInstall, AnEntryOfManyChunksCutShortOrStoppedHalfwayLeavesNothing) {
    std::string big;
    for (std::uint32_t i = 0; big.size() < 4 * kUnpackChunkBytes; i = i * 1103515245u + 12345u) big += std::to_string(i);
    const std::string desc = "Pack\nEmoticons\n";
    const std::wstring path =
        archive(L"big.zip", makeZip({zipFile("Pack/desc.txt", desc), zipFile("Pack/big.txt", big, true),
                                     zipFile("Pack/after.txt", "after")}));
    const auto before = snapshot();

    // The disk is full when the big file's first chunk comes, desc.txt
    // written before it: refused with the system's reason, nothing left.
    host.files.failNext(host::FileOperation::WriteChunk, 1, kErrorDiskFull, L"\\big.txt");
    const auto full = installPack(platform, L"C:\\Trillian", InstallRequest{path, std::nullopt, false});
    ASSERT_FALSE(full);
    EXPECT_EQ(full.failure().message,
              L"Unable to install " + path +
                  L"\n\nIt could not be written into C:\\Trillian\\stixe\\plugins; nothing was left there.");
    EXPECT_EQ(full.failure().systemError, kErrorDiskFull);
    EXPECT_EQ(snapshot(), before);

    // Stopped at each word in turn; a word past the last finds the pack installed.
    const std::uint64_t bigStart = desc.size();
    bool stoppedInsideBig = false;
    for (std::size_t stopAt = 0;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        StopAt progress(stopAt);
        const auto result =
            installPack(platform, L"C:\\Trillian", InstallRequest{path, std::nullopt, false}, ClientView(), &progress);
        ASSERT_TRUE(result);
        if (progress.said.size() <= stopAt) {
            ASSERT_TRUE(*result);
            EXPECT_TRUE(readFile(L"C:\\Trillian\\stixe\\plugins\\Pack\\big.txt") == big);
            break;
        }
        EXPECT_FALSE(*result);
        EXPECT_EQ(progress.said.size(), stopAt + 1);  // not a word after the stop
        const std::uint64_t at = progress.said.back();
        stoppedInsideBig = stoppedInsideBig || (at > bigStart && at < bigStart + big.size());
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_TRUE(stoppedInsideBig);
}

TEST_F(PackInstall, AnInstalledPackIsReplacedOnlyWhenTheUserSaysSo) {
    writeFile(L"C:\\Trillian\\stixe\\plugins\\Smileys\\old.png", "old");
    const std::wstring path = archive(L"smileys.zip", makeZip({zipFile("desc.txt", "Smileys 2\nEmoticons\n")}));
    const auto before = snapshot();

    host.desktop.answers = {MessageBoxAnswer::No};
    Outcome no = run(path, std::nullopt, true);
    EXPECT_TRUE(no.declined);
    EXPECT_FALSE(no.installed);
    EXPECT_TRUE(no.refusal.empty());
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].text,
              L"A pack named \"Smileys\" is already installed in C:\\Trillian\\stixe\\plugins.\n\nReplace it? The "
              L"installed one is kept, no longer listed, as \".Smileys.SWold\".");
    EXPECT_EQ(host.desktop.messageBoxes[0].title, L"The Swaplin");
    EXPECT_EQ(host.desktop.messageBoxes[0].buttons, MessageBoxButtons::YesNo);

    for (const wchar_t* aside : {L".Smileys.SWold", L".Smileys.SWold2"}) {
        host.desktop.answers = {MessageBoxAnswer::Yes};
        Outcome yes = run(path, std::nullopt, true);
        ASSERT_TRUE(yes.installed);
        EXPECT_EQ(yes.installed->path, L"C:\\Trillian\\stixe\\plugins\\Smileys");
        EXPECT_TRUE(yes.installed->replacedInstalled);
        EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\plugins\\Smileys\\desc.txt"), "Smileys 2\nEmoticons\n");
        EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\plugins\\Smileys\\old.png"), "<missing>");
        // Nothing is deleted: the old pack is kept under a name the scan passes over.
        EXPECT_TRUE(exists(std::wstring(L"C:\\Trillian\\stixe\\plugins\\") + aside + L"\\desc.txt")) << aside;
        const auto emoticons = listedRows(platform)[PackKind::Emoticons];
        ASSERT_EQ(emoticons.size(), 1u);
        EXPECT_EQ(emoticons[0].displayText, L"Smileys 2");
    }
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\plugins\\.Smileys.SWold\\old.png"), "old");

    // A zipped skin is kept aside under a name without its extension at the end.
    writeFile(L"C:\\Trillian\\skins\\Blue.tsz", "old skin");
    host.desktop.answers = {MessageBoxAnswer::Yes};
    ASSERT_TRUE(run(archive(L"blue.TSZ", "new skin"), std::nullopt, true).installed);
    EXPECT_EQ(readFile(L"C:\\Trillian\\skins\\Blue.tsz"), "new skin");
    EXPECT_EQ(readFile(L"C:\\Trillian\\skins\\.Blue.tsz.SWold"), "old skin");
    EXPECT_EQ(listedRows(platform)[PackKind::Skin].size(), 2u);  // Blue and Whistler
}

TEST_F(PackInstall, LeftoversOfAnInterruptedInstallGoOnlyUnderTheProgramsNames) {
    for (const wchar_t* name : {L".SWi1", L".SWiFFFF", L".SWi2A"}) writeFile(std::wstring(L"C:\\Trillian\\stixe\\icons\\") + name + L"\\half\\a.png", "x");
    for (const wchar_t* name : {L".SWi12345", L".SWiX", L".swi3", L"SWi4"}) writeFile(std::wstring(L"C:\\Trillian\\stixe\\icons\\") + name + L"\\keep", "x");
    writeFile(L"C:\\Trillian\\stixe\\icons\\.SWi5", "a file, not a folder of the program");
    ASSERT_TRUE(run(archive(L"Neon.zip", makeZip({zipFile("desc.txt", "Neon\n")})), PackKind::Icons).installed);
    for (const wchar_t* name : {L".SWi1", L".SWiFFFF", L".SWi2A"})
        EXPECT_FALSE(exists(std::wstring(L"C:\\Trillian\\stixe\\icons\\") + name)) << name;
    for (const wchar_t* name : {L".SWi12345\\keep", L".SWiX\\keep", L".swi3\\keep", L"SWi4\\keep", L".SWi5"})
        EXPECT_TRUE(exists(std::wstring(L"C:\\Trillian\\stixe\\icons\\") + name)) << name;
}

TEST(RowNamedBy, APrefixOfAtLeastTwoLetters) {
    struct Case {
        const wchar_t* text;
        std::optional<PackKind> row;
    } cases[] = {
        {L"emoticons", PackKind::Emoticons}, {L"EM", PackKind::Emoticons}, {L"so", PackKind::Sounds},
        {L"Sounds", PackKind::Sounds},       {L"ic", PackKind::Icons},     {L"icons", PackKind::Icons},
        {L"in", PackKind::Interface},        {L"INTERF", PackKind::Interface}, {L"sk", PackKind::Skin},
        {L"skin", PackKind::Skin},           {L"e", std::nullopt},         {L"skins", std::nullopt},
        {L"", std::nullopt},                 {L"emotes", std::nullopt},    {L"profile", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(rowNamedBy(c.text), c.row) << std::wstring(c.text).size();
}

// ---- the window ----

const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n
    pack emoticons|Yellow|Yellow\nEmoticons\n
    pack sounds|Chimes|Chimes\nsounds\n
    pack icons|Flat|Flat\n
    pack interface|Slim|Slim\n
    pack skin|Whistler|Whistler\n
    dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n<!ENTITY ICONS SYSTEM "../../stixe/icons/Flat/main.xml">\n<!ENTITY INTERFACE SYSTEM "../../stixe/interface/Slim/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    active 0
)";

class InstallInWindow : public HostFixture {
protected:
    InstallInWindow() {
        install(kInstallation);
        runFromWorkFolder(state);
    }
    void start() {
        controller = std::make_unique<MainController>(platform, state, view);
        controller->initialise();
    }
    std::wstring archive(const std::wstring& name, const std::string& bytes) {
        writeFile(L"C:\\Downloads\\" + name, bytes);
        return L"C:\\Downloads\\" + name;
    }
    std::string dtd() { return readFile(L"C:\\Trillian\\stixe\\trillian.dtd"); }

    AppState state;
    RecordingView view;
    std::unique_ptr<MainController> controller;
};

TEST_F(InstallInWindow, ADroppedPackIsListedSelectedAndRequested) {
    start();
    const std::wstring path = archive(L"Happy.zip", makeZip({zipFile("desc.txt", "Happy\nEmoticons\n")}));
    controller->filesDropped({path}, {3004, 2004});
    EXPECT_EQ(view.lists[PackKind::Emoticons], (std::vector<std::wstring>{L"Happy", L"Smileys", L"Yellow"}));
    EXPECT_EQ(view.selections[PackKind::Emoticons], 0);
    EXPECT_EQ(controller->catalogue().list(PackKind::Emoticons).selectedPath(),
              std::optional<std::wstring>(L"C:\\Trillian\\stixe\\plugins\\Happy"));
    EXPECT_EQ(state.status(PackKind::Emoticons), RowStatus::Requested);
    EXPECT_EQ(view.texts[3004], L"&Emoticons found: Happy");
    EXPECT_EQ(state.emoticonsTip, std::optional<std::wstring>(L"Emoticon pack"));  // the details followed
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_EQ(dtd().find("Happy"), std::string::npos);  // nothing switched before OK
    controller->command(2000, 0);
    EXPECT_NE(dtd().find("../../stixe/plugins/Happy/main.xml"), std::string::npos);
}

TEST_F(InstallInWindow, TheRowUnderTheDropPointDecides) {
    start();
    struct Case {
        std::vector<int> controls;
        std::optional<PackKind> row;
    } cases[] = {
        {{3007}, PackKind::Icons},            // the frame
        {{3007, 2007}, PackKind::Icons},      // the list inside it
        {{3008, 2016}, PackKind::Interface},  // a preview button
        {{3006, 2506}, PackKind::Skin},       // a Configure button
        {{3006}, PackKind::Skin},
        {{3006, 2009}, std::nullopt},         // the Profile list, inside the Skin frame
        {{3006, 3009}, std::nullopt},         // its label
        {{1200}, std::nullopt},               // the title
        {{}, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::wstring name = L"P" + std::to_wstring(++n);
        host.desktop.messageBoxes.clear();
        controller->filesDropped({archive(name + L".zip", makeZip({zipFile("desc.txt", "Pack " + std::to_string(n) + "\n")}))},
                                 c.controls);
        if (!c.row) {
            ASSERT_EQ(host.desktop.messageBoxes.size(), 1u) << n;
            EXPECT_EQ(host.desktop.messageBoxes[0].title, L"Swaplin: Error");
            EXPECT_EQ(host.desktop.messageBoxes[0].text,
                      L"Unable to install C:\\Downloads\\" + name +
                          L".zip\n\nIts kind is unknown: drop it on its row in the window (or press Ctrl+O in that row), or name the row with /as.");
            continue;
        }
        EXPECT_TRUE(host.desktop.messageBoxes.empty()) << n;
        const CategoryList& list = controller->catalogue().list(*c.row);
        ASSERT_TRUE(list.selectedPath()) << n;
        EXPECT_EQ(list.entryAt(list.selectedIndex())->displayText, L"Pack " + std::to_wstring(n)) << n;
    }
    EXPECT_EQ(state.exitCode, ExitCode::Done);  // a refused drop leaves the run as it was
}

TEST_F(InstallInWindow, SeveralFilesOneAfterTheOtherAndARefusalBetween) {
    start();
    const auto before = view.lists[PackKind::Icons];
    controller->filesDropped({archive(L"A.zip", makeZip({zipFile("desc.txt", "Alpha\n")})),
                              archive(L"B.zip", "not a zip"),
                              archive(L"C.zip", makeZip({zipFile("desc.txt", "Gamma\n")}))},
                             {2007});
    EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Alpha", L"Flat", L"Gamma"}));
    EXPECT_EQ(view.selections[PackKind::Icons], 2);
    EXPECT_EQ(view.texts[3007], L"&Icons found: Gamma");
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].text,
              L"Unable to install C:\\Downloads\\B.zip\n\nIt is damaged: it is not a zip archive, or it is cut short.");
}

TEST_F(InstallInWindow, ReplacingThePackInUseTakesTheOldOneOutOfTheList) {
    start();
    host.desktop.answers = {MessageBoxAnswer::Yes};
    controller->filesDropped({archive(L"Yellow.zip", makeZip({zipFile("desc.txt", "Yellow 2\nEmoticons\n")}))}, {2004});
    EXPECT_EQ(view.lists[PackKind::Emoticons], (std::vector<std::wstring>{L"Smileys", L"Yellow 2"}));
    EXPECT_EQ(view.selections[PackKind::Emoticons], 1);
    // Answered No: the window stays as it was.
    host.desktop.answers = {MessageBoxAnswer::No};
    controller->filesDropped({archive(L"Smileys.zip", makeZip({zipFile("desc.txt", "Smileys 2\nEmoticons\n")}))}, {2004});
    EXPECT_EQ(view.lists[PackKind::Emoticons], (std::vector<std::wstring>{L"Smileys", L"Yellow 2"}));
    EXPECT_EQ(view.selections[PackKind::Emoticons], 1);
    EXPECT_EQ(host.desktop.messageBoxes.size(), 2u);  // the two questions, no error
}

TEST_F(InstallInWindow, AReplacedPackIsShownAnewInThePaneWhateverItsTextsSay) {
    start();
    controller->listFocused(listId(PackKind::Icons));
    ASSERT_FALSE(view.panes.empty());
    const PaneContent before = view.panes.back();
    ASSERT_EQ(before.folder, std::optional<std::wstring>(L"C:\\Trillian\\stixe\\icons\\Flat"));
    const std::size_t shown = view.panes.size();
    // The new Flat has the old one's name and words: only its picture differs.
    host.desktop.answers = {MessageBoxAnswer::Yes};
    controller->filesDropped({archive(L"Flat.zip", makeZip({zipFile("desc.txt", "Flat\n"),
                                                             zipFile("preview.png", "another picture")}))},
                             {2007});
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\icons\\Flat\\preview.png"), "another picture");
    EXPECT_EQ(view.forgottenPreviews, std::vector<std::wstring>{L"C:\\Trillian\\stixe\\icons\\Flat"});
    ASSERT_EQ(view.panes.size(), shown + 1) << "the pane is given the pack again, to read it anew";
    EXPECT_EQ(view.panes.back(), before);
    // Answered No: nothing was installed, nothing to read anew.
    host.desktop.answers = {MessageBoxAnswer::No};
    controller->filesDropped({archive(L"Flat2.zip", makeZip({zipFile("Flat/desc.txt", "Flat\n")}))}, {2007});
    EXPECT_EQ(view.forgottenPreviews.size(), 1u);
    EXPECT_EQ(view.panes.size(), shown + 1);
}

TEST_F(InstallInWindow, InstallOptionOpensTheWindowWithThePackSelected) {
    state.installArchive = archive(L"Neon.zip", makeZip({zipFile("desc.txt", "Neon\n")}));
    state.installRow = L"ic";
    start();
    EXPECT_FALSE(controller->closed());
    EXPECT_EQ(view.lists[PackKind::Icons], (std::vector<std::wstring>{L"Flat", L"Neon"}));
    EXPECT_EQ(view.selections[PackKind::Icons], 1);
    EXPECT_EQ(view.texts[3007], L"&Icons found: Neon");
    EXPECT_EQ(state.status(PackKind::Icons), RowStatus::Requested);
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\trillian.dtd.bak"), "<missing>");
}

TEST_F(InstallInWindow, ARefusedInstallOptionStillOpensTheWindow) {
    state.installArchive = archive(L"Evil.zip", makeZip({zipFile("desc.txt", "E\nEmoticons\n"), zipFile("a/../../x", "x")}));
    start();
    EXPECT_FALSE(controller->closed());
    EXPECT_EQ(view.windowShownCalls, std::vector<bool>{true});
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_EQ(host.desktop.messageBoxes[0].title, L"Swaplin: Error");
    EXPECT_EQ(view.lists[PackKind::Emoticons], (std::vector<std::wstring>{L"Smileys", L"Yellow"}));
    EXPECT_EQ(state.status(PackKind::Emoticons), RowStatus::Unchanged);
    controller->command(2000, 0);
    EXPECT_EQ(state.exitCode, ExitCode::InstallRefused);  // the run says the install did not happen
}

TEST_F(InstallInWindow, SilentInstallSwitchesToThePack) {
    state.silent = 1;
    state.installArchive = archive(L"Waves.zip", makeZip({zipFile("Waves/desc.txt", "Waves\nSounds\n", true)}));
    start();
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_NE(dtd().find("\t<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Waves/main.xml\">"), std::string::npos);
    EXPECT_NE(dtd().find("../../stixe/plugins/Smileys/main.xml"), std::string::npos);  // the rest as it was
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
}

TEST_F(InstallInWindow, ARefusedSilentInstallSwitchesNothing) {
    const std::string original = dtd();
    struct Case {
        const char* what;
        std::wstring archiveName;
        std::string bytes;
        std::optional<std::wstring> row;
        std::wstring says;
    } cases[] = {
        {"an unsafe entry", L"a.zip", makeZip({zipFile("desc.txt", "A\nEmoticons\n"), zipFile("../x", "x")}), std::nullopt,
         L"It holds the unsafe entry \"../x\"."},
        {"a pack of an installed name", L"Yellow.zip", makeZip({zipFile("desc.txt", "Y\nEmoticons\n")}), std::nullopt,
         L"A pack named \"Yellow\" is already installed in C:\\Trillian\\stixe\\plugins."},
        {"an unknown row", L"b.zip", makeZip({zipFile("desc.txt", "B\n")}), L"x",
         L"/as x names no row: emoticons, sounds, icons, interface or skin."},
    };
    for (const Case& c : cases) {
        AppState run;
        run.silent = 1;
        run.selfPath = L"swaplin.exe";
        run.trillianDir = L"C:\\Trillian";
        run.installArchive = archive(c.archiveName, c.bytes);
        run.installRow = c.row;
        run.requestedSkin = L"Whistler";
        host.desktop.messageBoxes.clear();
        RecordingView silentView;
        MainController silent(platform, run, silentView);
        silent.initialise();
        EXPECT_TRUE(silent.closed()) << c.what;
        EXPECT_EQ(run.exitCode, ExitCode::InstallRefused) << c.what;
        ASSERT_EQ(host.desktop.messageBoxes.size(), 1u) << c.what;
        EXPECT_EQ(host.desktop.messageBoxes[0].text, L"Unable to install " + *run.installArchive + L"\n\n" + c.says)
            << c.what;
        EXPECT_EQ(dtd(), original) << c.what;
        EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\trillian.dtd.bak"), "<missing>") << c.what;
    }
}

}  // namespace
}  // namespace swaplin::testing
