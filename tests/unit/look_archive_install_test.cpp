// A look's archive installed: its packs checked as any pack's, placed one by
// one, its look saved and chosen; refused whole, with nothing written,
// wherever one part of it is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "app/looks.h"
#include "app/messages.h"
#include "app/startup.h"
#include "install/pack_install.h"
#include "support/command_arguments.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "support/zip_builder.h"
#include "ui/main_controller.h"
#include "ui/windowless_run.h"

namespace swaplin::testing {
namespace {

const wchar_t kLooks[] = L"C:\\AppData\\The Swaplin\\Looks";
const std::string kNight = "\xd0\x9d\xd0\xbe\xd1\x87\xd1\x8c";  // the look's name, Cyrillic, in UTF-8
const std::wstring kNightName = L"\u041d\u043e\u0447\u044c";

// An installation that has none of the look's packs.
const char kInstallation[] = R"(
    client 3.1.0.0
    pack emoticons|Smileys|Smileys\nEmoticons\n
    pack sounds|Chimes|Chimes\nsounds\n
    pack icons|Flat|Flat\n
    pack interface|Slim|Slim\n
    pack skin|Whistler|Whistler\n
    dtd <!ENTITY Emoticons SYSTEM "../../stixe/plugins/Smileys/main.xml">\n<!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n<!ENTITY ICONS SYSTEM "../../stixe/icons/Flat/main.xml">\n<!ENTITY INTERFACE SYSTEM "../../stixe/interface/Slim/main.xml">\n
    profile Alice|Alice|C:\Trillian\skins\Whistler\
    active 0
)";

Look theLook() {
    Look look;
    look.pack(PackKind::Emoticons) = L"Yellow Faces";
    look.pack(PackKind::Sounds) = L"Chimes";  // installed, not in the archive
    look.pack(PackKind::Icons) = L"Caf\u00e9";
    look.pack(PackKind::Skin) = L"Retro";
    return look;
}

ZipItem utf8(ZipItem item) {
    item.flags |= 0x0800;
    return item;
}

// The archive as an export writes it: the look, then its packs under their kinds' folders.
std::vector<ZipItem> lookArchiveItems() {
    return {utf8(zipFile(kNight + ".ini", lookFileBytes(theLook()), true)),
            zipFile("stixe/plugins/Yellow/desc.txt", "Yellow Faces\r\nEmoticons\r\n", true),
            zipFile("stixe/plugins/Yellow/main.xml", "<emoticons/>", true),
            zipFile("stixe/plugins/Yellow/faces/smile.bmp", std::string(3000, 's'), true),
            utf8(zipFile("stixe/icons/Caf\xc3\xa9/desc.txt", "Caf\xe9\n", true)),
            utf8(zipFile("stixe/icons/Caf\xc3\xa9/main.xml", "<icons/>", true)),
            zipFile("skins/Retro.tsz", std::string(500, 'r'), true)};
}

class LookArchive : public HostFixture {
protected:
    LookArchive() {
        install(kInstallation);
        makeFolder(L"C:\\Work");
        makeFolder(L"C:\\AppData");
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        placeRunningProgram(L"C:\\Work\\swaplin.exe");
        host.process.environment[L"APPDATA"] = L"C:\\AppData";
    }
    std::wstring archive(const std::vector<ZipItem>& items, const std::wstring& name = L"Shared.zip") {
        writeFile(L"C:\\Downloads\\" + name, makeZip(items));
        return L"C:\\Downloads\\" + name;
    }
    std::string dtd() { return readFile(L"C:\\Trillian\\stixe\\trillian.dtd"); }
    std::string profile() { return readFile(L"C:\\Trillian\\users\\Alice\\trillian.ini"); }
    // Every file and folder below the installation and the looks folder,
    // with a digest of its bytes: what an install must leave as it was.
    std::vector<std::string> everything() {
        std::vector<std::string> found;
        for (const std::string top : {"/Trillian", "/AppData"}) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root + top)) {
                std::string line = entry.path().string().substr(root.size());
                if (entry.is_regular_file()) {
                    std::ifstream in(entry.path(), std::ios::binary);
                    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
                    line += " " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>{}(bytes));
                }
                found.push_back(line);
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    int run(const std::wstring& arguments) {
        AppState state;
        // No add-on copy: what a run writes is the install's alone.
        return runStartup(platform, commandArguments(L"/noupdate /trillian C:\\Trillian " + arguments), state,
                          [&](AppState& started) { runWithoutWindow(platform, started); });
    }
    void openWindow() {
        state = AppState();
        state.selfPath = L"C:\\Work\\swaplin.exe";
        state.trillianDir = L"C:\\Trillian";
        view = std::make_unique<RecordingView>();
        controller = std::make_unique<MainController>(platform, state, *view);
        controller->initialise();
    }
    const std::wstring& shown(PackKind kind) {
        return view->lists[kind].at(static_cast<std::size_t>(view->selections[kind]));
    }

    AppState state;
    std::unique_ptr<RecordingView> view;
    std::unique_ptr<MainController> controller;
};

TEST_F(LookArchive, DroppedOnTheWindowItsPacksComeInAndItsLookIsChosen) {
    const std::wstring shared = archive(lookArchiveItems());
    openWindow();
    const std::string before = dtd();
    controller->filesDropped({shared}, {});
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    // The packs, whole, where the client lists them.
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\plugins\\Yellow\\faces\\smile.bmp"), std::string(3000, 's'));
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\icons\\Caf\u00e9\\main.xml"), "<icons/>");
    EXPECT_EQ(readFile(L"C:\\Trillian\\skins\\Retro.tsz"), std::string(500, 'r'));
    // The look, saved under its name, is chosen: its packs selected, nothing written.
    EXPECT_EQ(readLook(platform.files, platform.profiles, lookFilePath(kLooks, kNightName)), theLook());
    EXPECT_EQ(view->looks, std::vector<std::wstring>{kNightName});
    EXPECT_EQ(view->lookSelected, 0);
    EXPECT_EQ(shown(PackKind::Emoticons), L"Yellow Faces");
    EXPECT_EQ(shown(PackKind::Icons), L"Caf\u00e9");
    EXPECT_EQ(shown(PackKind::Skin), L"Retro");
    EXPECT_EQ(shown(PackKind::Sounds), L"Chimes");
    EXPECT_EQ(dtd(), before);
    // One OK switches the client to it.
    controller->command(control::kOk, 0);
    EXPECT_NE(dtd().find("../../stixe/plugins/Yellow/main.xml"), std::string::npos);
    EXPECT_NE(dtd().find("../../stixe/icons/Caf\xe9/main.xml"), std::string::npos);
    EXPECT_NE(profile().find("skins\\Retro.tsz"), std::string::npos);
}

TEST_F(LookArchive, SilentlyItIsInstalledAndSavedAndWithLookSwitchedTo) {
    const std::wstring shared = archive(lookArchiveItems());
    const std::string before = dtd();
    EXPECT_EQ(run(L"/install " + shared + L" /silent"), 0);
    EXPECT_TRUE(exists(L"C:\\Trillian\\stixe\\plugins\\Yellow\\desc.txt"));
    EXPECT_TRUE(exists(lookFilePath(kLooks, kNightName)));
    EXPECT_EQ(dtd(), before);  // installed and saved, nothing switched

    // Again, with /look: everything is there already, so a silent run refuses
    // to replace it; on a fresh installation it installs and switches.
    EXPECT_EQ(run(L"/install " + shared + L" /look " + kNightName + L" /silent"),
              static_cast<int>(ExitCode::InstallRefused));
    EXPECT_EQ(dtd(), before);
    std::filesystem::remove_all(realPath(L"C:\\Trillian\\stixe\\plugins\\Yellow"));
    std::filesystem::remove_all(realPath(L"C:\\Trillian\\stixe\\icons\\Caf\u00e9"));
    std::filesystem::remove(realPath(L"C:\\Trillian\\skins\\Retro.tsz"));
    std::filesystem::remove(realPath(lookFilePath(kLooks, kNightName)));
    host.desktop.messageBoxes.clear();
    EXPECT_EQ(run(L"/install " + shared + L" /look " + kNightName + L" /silent"), 0);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_NE(dtd().find("../../stixe/plugins/Yellow/main.xml"), std::string::npos);
    EXPECT_NE(profile().find("skins\\Retro.tsz"), std::string::npos);
}

TEST_F(LookArchive, AnyRefusedPartRefusesTheWholeWithNothingWritten) {
    const std::string look = lookFileBytes(theLook());
    const auto items = lookArchiveItems();
    struct Case {
        const char* what;
        std::vector<ZipItem> items;
        const wchar_t* said;
    };
    auto with = [&](std::vector<ZipItem> extra) {
        std::vector<ZipItem> all = items;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    auto without = [&](std::size_t index) {
        std::vector<ZipItem> all = items;
        all.erase(all.begin() + static_cast<long>(index));
        return all;
    };
    const Case cases[] = {
        {"an unsafe entry", with({zipFile("stixe/icons/Caf\xc3\xa9/../../../x.txt", "x")}), L"unsafe entry"},
        {"two looks", with({zipFile("Day.ini", look)}), L"two looks"},
        {"a pack of an unknown kind", with({zipFile("stixe/elements/x.dtd", "x")}), L"no pack of a known kind"},
        {"a loose file at the root", with({zipFile("readme.txt", "x")}), L"two looks"},
        {"a loose file in a kind folder", with({zipFile("stixe/icons/loose.txt", "x")}), L"no pack of a known kind"},
        {"a pack without desc.txt", without(4), L"no desc.txt"},
        {"a plugin of neither kind", with({zipFile("stixe/plugins/Odd/desc.txt", "Odd\nwidgets\n")}), L"neither"},
        {"the look names a pack it lacks and nobody has", without(6), L"neither in it nor installed"},
        {"a damaged look", [&] { auto all = items; all[0] = zipFile(kNight + ".ini", "no section"); return all; }(),
         L"is damaged"},
        {"a look name no look can have",
         [&] { auto all = items; all[0] = zipFile(std::string(70, 'n') + ".ini", look); return all; }(),
         L"no look can have"},
        {"a pack name the DTD cannot hold",
         with({utf8(zipFile("stixe/icons/\xe5\xa4\x9c/desc.txt", "Night\n"))}), L"cannot use the name"},
    };
    const auto before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.desktop.messageBoxes.clear();
        EXPECT_EQ(run(L"/install " + archive(c.items) + L" /silent"), static_cast<int>(ExitCode::InstallRefused));
        ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
        EXPECT_NE(host.desktop.messageBoxes[0].text.find(c.said), std::wstring::npos) << host.desktop.messageBoxes[0].text;
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(LookArchive, OneQuestionCoversEveryInstalledPackAndTheLook) {
    const std::wstring shared = archive(lookArchiveItems());
    writeFile(L"C:\\Trillian\\stixe\\plugins\\Yellow\\desc.txt", "Old Yellow\nEmoticons\n");
    writeFile(L"C:\\Trillian\\skins\\Retro.tsz", "old");
    openWindow();
    // No: nothing changes.
    host.desktop.answers = {MessageBoxAnswer::No};
    controller->filesDropped({shared}, {});
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    const std::wstring& question = host.desktop.messageBoxes[0].text;
    EXPECT_NE(question.find(L"Yellow in C:\\Trillian\\stixe\\plugins"), std::wstring::npos) << question;
    EXPECT_NE(question.find(L"Retro.tsz in C:\\Trillian\\skins"), std::wstring::npos) << question;
    EXPECT_EQ(readFile(L"C:\\Trillian\\skins\\Retro.tsz"), "old");
    EXPECT_FALSE(exists(L"C:\\Trillian\\stixe\\icons\\Caf\u00e9"));
    EXPECT_FALSE(exists(lookFilePath(kLooks, kNightName)));
    // Yes: both replaced, the old ones kept aside and out of the lists.
    host.desktop.answers = {MessageBoxAnswer::Yes};
    controller->filesDropped({shared}, {});
    EXPECT_EQ(host.desktop.messageBoxes.size(), 2u);
    EXPECT_EQ(readFile(L"C:\\Trillian\\skins\\Retro.tsz"), std::string(500, 'r'));
    EXPECT_EQ(readFile(L"C:\\Trillian\\skins\\.Retro.tsz.SWold"), "old");
    EXPECT_EQ(readFile(L"C:\\Trillian\\stixe\\plugins\\.Yellow.SWold\\desc.txt"), "Old Yellow\nEmoticons\n");
    EXPECT_EQ(view->lists[PackKind::Emoticons], (std::vector<std::wstring>{L"Smileys", L"Yellow Faces"}));
    // The look saved: a second drop asks about it too.
    host.desktop.answers = {MessageBoxAnswer::Yes, MessageBoxAnswer::No};
    controller->filesDropped({shared}, {});
    ASSERT_EQ(host.desktop.messageBoxes.size(), 4u);
    EXPECT_EQ(host.desktop.messageBoxes[3].title, kLooksTitle);
    EXPECT_EQ(readFile(L"C:\\Trillian\\skins\\.Retro.tsz.SWold2"), "<missing>");  // No kept everything
}

TEST_F(LookArchive, AStopWhileUnpackingLeavesNothing) {
    const std::wstring shared = archive(lookArchiveItems());
    const auto before = everything();
    // A stop heard at each step in turn, up to the first install it no longer stops.
    for (std::uint64_t stopAt = 0;; ++stopAt) {
        struct StopAt final : WorkProgress {
            std::uint64_t left;
            bool advanced(std::uint64_t, std::uint64_t) override { return left-- > 0; }
        } progress;
        progress.left = stopAt;
        InstallRequest request{shared, std::nullopt, false, {}};
        request.listedNames[rowIndex(PackKind::Sounds)] = {L"Chimes"};
        const auto result = installArchive(platform, L"C:\\Trillian", request, ClientView(), &progress);
        ASSERT_TRUE(result) << stopAt;
        if (*result) {
            EXPECT_GT(stopAt, 8u);  // the stops reached every pack
            EXPECT_EQ((*result)->packs.size(), 3u);
            break;
        }
        ASSERT_EQ(everything(), before) << stopAt;
    }
}

// The way round: a look exported from the window of one installation,
// dropped on the window of another that has none of its packs.
TEST_F(LookArchive, ExportedFromOneWindowAndDroppedOnAnotherItSwitchesThatClient) {
    // The first installation has the look's packs: the archive's install puts them there.
    const std::wstring shared = archive(lookArchiveItems());
    openWindow();
    controller->filesDropped({shared}, {});
    ASSERT_EQ(view->looks, std::vector<std::wstring>{kNightName});
    const auto exported = [&] {
        view->archiveToSave = L"C:\\Out\\Night.zip";
        makeFolder(L"C:\\Out");
        controller->command(control::kLookExport, 0);
        EXPECT_EQ(view->offeredArchives.back(), kNightName + L".zip");
        return readFile(L"C:\\Out\\Night.zip");
    };
    const std::string first = exported();
    ASSERT_NE(first, "<missing>");
    EXPECT_EQ(host.desktop.messageBoxes.back().title, kExportTitle);
    EXPECT_EQ(exported(), first);  // the same packs, the same bytes

    // A second installation, without the packs and the look.
    std::filesystem::remove_all(realPath(L"C:\\Trillian\\stixe\\plugins\\Yellow"));
    std::filesystem::remove_all(realPath(L"C:\\Trillian\\stixe\\icons\\Caf\u00e9"));
    std::filesystem::remove(realPath(L"C:\\Trillian\\skins\\Retro.tsz"));
    std::filesystem::remove_all(realPath(L"C:\\Trillian\\stixe\\plugins\\Chimes"));
    std::filesystem::remove(realPath(lookFilePath(kLooks, kNightName)));
    openWindow();
    const std::size_t boxes = host.desktop.messageBoxes.size();
    controller->filesDropped({L"C:\\Out\\Night.zip"}, {});
    ASSERT_EQ(host.desktop.messageBoxes.size(), boxes) << host.desktop.messageBoxes.back().text;
    EXPECT_EQ(view->lookSelected, 0);
    EXPECT_EQ(shown(PackKind::Icons), L"Caf\u00e9");
    EXPECT_EQ(shown(PackKind::Sounds), L"Chimes");  // it came in the archive too
    controller->command(control::kOk, 0);
    EXPECT_NE(dtd().find("../../stixe/plugins/Yellow/main.xml"), std::string::npos);
    EXPECT_NE(dtd().find("../../stixe/icons/Caf\xe9/main.xml"), std::string::npos);
    EXPECT_NE(profile().find("skins\\Retro.tsz"), std::string::npos);
}

TEST_F(LookArchive, ExportOnTheCommandLineWritesTheArchiveOrSaysWhyNot) {
    EXPECT_EQ(run(L"/install " + archive(lookArchiveItems()) + L" /silent"), 0);
    makeFolder(L"C:\\Out");
    host.desktop.messageBoxes.clear();
    EXPECT_EQ(run(L"/exportlook " + kNightName + L" C:\\Out\\Night.zip"), 0);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    const std::string bytes = readFile(L"C:\\Out\\Night.zip");
    ASSERT_NE(bytes, "<missing>");
    // A pack gone from the installation: no archive, the box names the pack.
    std::filesystem::remove(realPath(L"C:\\Trillian\\skins\\Retro.tsz"));
    EXPECT_EQ(run(L"/exportlook " + kNightName + L" C:\\Out\\Again.zip"), static_cast<int>(ExitCode::ExportFailed));
    ASSERT_EQ(host.desktop.messageBoxes.size(), 1u);
    EXPECT_NE(host.desktop.messageBoxes[0].text.find(L"Retro"), std::wstring::npos) << host.desktop.messageBoxes[0].text;
    EXPECT_FALSE(exists(L"C:\\Out\\Again.zip"));
    // No look of that name, and no file named.
    EXPECT_EQ(run(L"/exportlook Gone C:\\Out\\Gone.zip"), static_cast<int>(ExitCode::LookNotFound));
    EXPECT_EQ(run(L"/exportlook " + kNightName), static_cast<int>(ExitCode::ExportFailed));
    EXPECT_FALSE(exists(L"C:\\Out\\Gone.zip"));
}

TEST(LookFileBytes, ReadBackByTheArchivesReader) {
    Look look;
    look.pack(PackKind::Icons) = L" Blue ";
    look.pack(PackKind::Skin) = L"\u041d\u043e\u0447\u044c";
    look.pack(PackKind::Sounds) = L"\"Quoted\"";
    EXPECT_EQ(parseLook(lookFileBytes(look)), look);
    const struct {
        std::string bytes;
        std::optional<Look> expected;
    } cases[] = {
        {"[Swaplin]\r\nicons=Blue\r\n", [] { Look l; l.pack(PackKind::Icons) = L"Blue"; return l; }()},
        {"[other]\nicons=X\n[ swaplin ]\n ICONS = Blue \nicons=Second\n[next]\nskin=Y\n",
         [] { Look l; l.pack(PackKind::Icons) = L"Blue"; return l; }()},
        {"[Swaplin]\nskin=\n", Look{}},
        {"no section at all", std::nullopt},
        {"", std::nullopt},
        {std::string("\xFF\xFE[\0", 5), std::nullopt},  // UTF-16 cut in a character
    };
    for (const auto& c : cases) EXPECT_EQ(parseLook(c.bytes), c.expected) << c.bytes;
}

}  // namespace
}  // namespace swaplin::testing
