// The client's view of its files under User Account Control: which client
// Windows virtualizes, which file the program then reads and writes, and
// the run as administrator where only that helps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/messages.h"
#include "app/text.h"
#include "client/client_view_files.h"
#include "client/virtual_store.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "support/zip_builder.h"
#include "ui/controls.h"
#include "ui/elevated_run.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

// A manifest with a requested execution level. Windows takes such a program as aware of User
// Account Control and does not redirect its writes.
const std::string kAsksLevel =
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\"><trustInfo><security>"
    "<requestedPrivileges><requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"
    "</requestedPrivileges></security></trustInfo></assembly>";
// A manifest that is present but names no level. It keeps "has a manifest" apart from "asks for a
// level", since only the second ends the virtualization.
const std::string kNoLevel =
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\"><dependency/></assembly>";

// Puts a zero byte after each character, which is UTF-16 in little-endian order for ASCII text
// such as these manifests. No byte order mark is written.
std::string utf16(const std::string& text) {
    std::string wide;
    for (char c : text) wide.append({c, '\0'});
    return wide;
}

// The client images of the cases.
enum class Client {
    Plain32,           // 32-bit, no manifest at all
    NoLevelResource,   // 32-bit, embedded manifest without an execution level
    NoLevelFile,       // 32-bit, Trillian.exe.manifest without an execution level
    LevelResource,     // 32-bit, embedded manifest asking asInvoker
    LevelFile,         // 32-bit, Trillian.exe.manifest asking asInvoker
    Bits64,            // 64-bit, no manifest
    Damaged,           // 32-bit, its manifest resource points past the file
};

// Builds the image from a shape, so that the clients differ only in bitness and manifest. The
// kinds with a manifest file get the plain image here; the file itself is laid beside it by the
// caller.
std::string clientImage(Client client) {
    PeShape shape;
    shape.runs32Bit = client != Client::Bits64;
    if (client == Client::NoLevelResource) shape.manifest = kNoLevel;
    if (client == Client::LevelResource) shape.manifest = kAsksLevel;
    // Starts as the same image as NoLevelResource, which counts as virtualized. A different answer
    // for Damaged can therefore come only from the damage below.
    if (client == Client::Damaged) shape.manifest = kNoLevel;
    std::string image = makePeImage({3, 1, 0, 0}, shape);
    if (client == Client::Damaged) {
        // The second type's data entry: its size runs far past the section.
        const std::size_t size = 0x200 + (16 + 2 * 8) + 64 + 48 + 4;
        // The field starts at 512 + 32 + 64 + 48 + 4 = 660 and is a little-endian number of four
        // bytes. Byte 663 is its highest, so 0x7F there makes the size at least 0x7F000000, about
        // 2 GB. The sum follows the layout makePeImage() gives the resources and must change with
        // it.
        image[size + 3] = '\x7F';
    }
    return image;
}

// An image that cannot be read fully, whether damaged, cut, empty or no PE image, counts as not
// virtualized. The answer is yes only when the image is known to be 32-bit and to ask for no
// level.
TEST(ClientImage, WindowsVirtualizesOnlyA32BitImageWithoutAnExecutionLevel) {
    struct Case {
        const char* what;
        std::string image;
        std::optional<std::string> manifestFile;
        bool virtualized;
    } cases[] = {
        {"32-bit without manifest", clientImage(Client::Plain32), std::nullopt, true},
        {"32-bit, embedded manifest without a level", clientImage(Client::NoLevelResource), std::nullopt, true},
        {"32-bit, embedded manifest with a level", clientImage(Client::LevelResource), std::nullopt, false},
        {"32-bit, UTF-16 manifest with a level", makePeImage({3, 1, 0, 0}, PeShape{true, utf16(kAsksLevel)}),
         std::nullopt, false},
        {"32-bit, manifest file with a level", clientImage(Client::Plain32), kAsksLevel, false},
        {"32-bit, manifest file without a level", clientImage(Client::Plain32), kNoLevel, true},
        // Windows takes the embedded manifest over a file beside the image.
        {"32-bit, embedded without a level wins over the file", clientImage(Client::NoLevelResource), kAsksLevel,
         true},
        {"32-bit, embedded with a level wins over the file", clientImage(Client::LevelResource), kNoLevel, false},
        {"64-bit without manifest", clientImage(Client::Bits64), std::nullopt, false},
        {"damaged manifest resource", clientImage(Client::Damaged), std::nullopt, false},
        {"cut after its headers", clientImage(Client::Plain32).substr(0, 0x180), std::nullopt, false},
        {"no PE image", std::string("MZ") + std::string(200, '\0'), std::nullopt, false},
        {"empty", "", std::nullopt, false},
    };
    for (const auto& c : cases) {
        host::HostPlatform host;
        // mkdtemp() writes the chosen name over the X's, so this has to be a modifiable array,
        // filled anew for each case.
        char folder[] = "/tmp/swaplin-image-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        host.files.mapDrive(L'C', folder);
        ASSERT_TRUE(host.files.writeFile(L"C:\\Trillian.exe", c.image));
        if (c.manifestFile) {
            ASSERT_TRUE(host.files.writeFile(L"C:\\Trillian.exe.manifest", *c.manifestFile));
        }
        EXPECT_EQ(clientIsVirtualized(host.files, L"C:\\Trillian.exe"), c.virtualized) << c.what;
        // Both files go before rmdir(), which removes only an empty folder. The manifest is
        // deleted even for the cases that wrote none.
        host.files.deleteFile(L"C:\\Trillian.exe");
        host.files.deleteFile(L"C:\\Trillian.exe.manifest");
        ::rmdir(folder);
    }
}

// A sound 32-bit image made as large as the case wants (a sparse file: the
// disk holds only its headers), looked at through a file system that notes
// every read of it.
TEST(ClientImage, AnImageBeyondTheLimitIsRefusedByItsSizeWithoutBeingRead) {
    struct Case {
        const char* what;
        // Zero leaves the image at the size it was built with.
        std::uint64_t size;
        bool read, virtualized;
    } cases[] = {
        {"as it is built", 0, true, true},
        {"at the limit", kMostClientImageBytes, true, true},
        {"one byte beyond", kMostClientImageBytes + 1, false, false},
        {"far beyond", 2ull * kMostClientImageBytes, false, false},
    };
    for (const auto& c : cases) {
        host::HostPlatform host;
        char folder[] = "/tmp/swaplin-large-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        host.files.mapDrive(L'C', folder);
        ASSERT_TRUE(host.files.writeFile(L"C:\\Trillian.exe", clientImage(Client::Plain32)));
        const std::string real = std::string(folder) + "/Trillian.exe";
        if (c.size != 0) {
            // Lengthening adds zeros at the end and leaves the headers in front as they were. The
            // image stays sound, and only its size can decide the answer.
            ASSERT_EQ(::truncate(real.c_str(), static_cast<off_t>(c.size)), 0) << c.what;
        }
        int reads = 0;
        // The fault hook serves as a counter here: it answers false to each call, so no operation
        // fails, and it notes the reads of the image.
        host.files.failWhen = [&reads](const std::string& operation, const std::wstring& path) {
            if (operation == "read" && path == L"C:\\Trillian.exe") ++reads;
            return false;
        };
        EXPECT_EQ(clientIsVirtualized(host.files, L"C:\\Trillian.exe"), c.virtualized) << c.what;
        // The limit itself still belongs to the allowed sizes: the image of exactly that size is
        // read, the one a byte longer is not.
        EXPECT_EQ(reads > 0, c.read) << c.what;
        ::unlink(real.c_str());
        ::rmdir(folder);
    }
}

TEST(ClientImage, EveryCutOfAnImageIsReadSafelyAndNoneHasAManifestItLacks) {
    const std::string image = clientImage(Client::LevelResource);
    // Makes sure that the whole image yields the manifest. Otherwise the loop below could pass
    // without ever comparing one.
    ASSERT_TRUE(readClientImage(image) && readClientImage(image)->manifest == kAsksLevel);
    // Runs through each length from nothing to one byte short of the whole, so that each field of
    // the headers and of the resources is cut once at each of its bytes.
    for (std::size_t length = 0; length < image.size(); ++length) {
        const auto read = readClientImage(image.substr(0, length));
        // A cut image either reads as damaged or keeps the whole manifest.
        if (read && read->manifest) {
            EXPECT_EQ(*read->manifest, kAsksLevel) << length;
        }
    }
}

// The drive letter is dropped, so paths on C: and D: land in the same store. A backslash at the
// end of either argument does not show in the result. A network path has no twin, which is told by
// an empty text.
TEST(VirtualStoreTwin, IsThePathWithoutItsDriveBelowVirtualStore) {
    const std::wstring local = L"C:\\Users\\Ann\\AppData\\Local";
    EXPECT_EQ(virtualStoreTwin(local, L"C:\\Program Files\\Trillian"),
              L"C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\Program Files\\Trillian");
    EXPECT_EQ(virtualStoreTwin(local + L"\\", L"D:\\ProgramData\\T\\"),
              L"C:\\Users\\Ann\\AppData\\Local\\VirtualStore\\ProgramData\\T");
    EXPECT_EQ(virtualStoreTwin(local, L"\\\\server\\share\\Trillian"), L"");
}

// Used twice: the fixture gives it to the host as the user's local folder, and lay() works out the
// expected twin from it. The two must agree, or the tests would look for the twin in another place
// than the program.
const std::wstring kLocal = L"C:\\Users\\Ann\\AppData\\Local";

// An installation with three emoticon packs, three skins and one profile;
// its DTD uses Smileys, its profile Whistler.
class TheClientsView : public HostFixture {
protected:
    // These folders decide whether an installation lies where Windows virtualizes. C:\Games is
    // below none of them, which is what the "elsewhere" cases rely on.
    TheClientsView() {
        host.process.knownFolders = {{KnownFolder::ProgramFiles, L"C:\\Program Files"},
                                     {KnownFolder::ProgramFilesX86, L"C:\\Program Files (x86)"},
                                     {KnownFolder::ProgramData, L"C:\\ProgramData"},
                                     {KnownFolder::Windows, L"C:\\windows"},
                                     {KnownFolder::LocalAppData, kLocal}};
        makeFolder(L"C:\\Work");
        placeRunningProgram(L"C:\\Work\\swaplin.exe");
    }

    // Lays out an installation and, on request, a twin that differs in both files: the real side
    // uses Smileys and Whistler, the twin Yellow and Bluebird. What the program shows thus tells
    // which side it read. It writes below the installation, so it must run before
    // protectInstallation() or after the hook is cleared.
    void lay(const std::wstring& installation, Client client, bool withTwin) {
        dir = installation;
        twin = virtualStoreTwin(kLocal, installation);
        makeFolder(dir);
        const std::string d = narrow(dir);
        InstallationBuilder(realPath(dir), dir)
            .apply("pack emoticons|Smileys|Smileys\\nEmoticons\\n\n"
                   "pack emoticons|Yellow|Yellow\\nEmoticons\\n\n"
                   "pack emoticons|Frogs|Frogs\\nEmoticons\\n\n"
                   "pack skin|Whistler|Whistler\\n\npack skin|Bluebird|Bluebird\\n\npack skin|Nightfall|Nightfall\\n\n"
                   "dtd " + dtdUsing("Smileys") + "\n"
                   "profile Alice|Alice|" + d + "\\skins\\Whistler\\\n")
            .file("Trillian.exe", clientImage(client));
        if (client == Client::NoLevelFile) writeFile(dir + L"\\Trillian.exe.manifest", kNoLevel);
        if (client == Client::LevelFile) writeFile(dir + L"\\Trillian.exe.manifest", kAsksLevel);
        // The contents are noted before any switch, as the measure for later comparisons. Without
        // a twin, the two twin texts hold what readFile() gives for a missing file, so a file
        // created later still shows as a change.
        realDtd = readFile(dir + kDtd);
        realIni = readFile(dir + kIni);
        if (withTwin) {
            // The text from dtdUsing() carries its line end as a backslash and an "n", the form
            // the builder's script takes. Written directly, it has to be unescaped first.
            writeFile(twin + kDtd, unescape(dtdUsing("Yellow")));
            writeFile(twin + kIni, "[General]\r\nskin=" + d + "\\skins\\Bluebird\\\r\n");
        }
        twinDtd = readFile(twin + kDtd);
        twinIni = readFile(twin + kIni);
    }
    static std::string dtdUsing(const std::string& pack) {
        return "<!ENTITY Emoticons SYSTEM \"../../stixe/plugins/" + pack + "/main.xml\">\\n";
    }
    // The real installation takes no change: every write below it is refused, as for a standard user.
    void protectInstallation() {
        // The hook keeps its own copy, so a later lay(), which changes dir, does not move the
        // protection to the new installation.
        const std::wstring below = dir;
        // Lets reading, listing and asking for attributes through and refuses everything else. The
        // backslash after the prefix keeps neighbours apart: without it, protecting "Trillian 1"
        // would also cover "Trillian 10". Names are compared without letter case, since the
        // program may spell the path in another way.
        host.files.failWhen = [below](const std::string& op, const std::wstring& path) {
            return op != "read" && op != "list" && op != "attributes" &&
                   (equalsNoCase(path, below) || startsWithNoCase(path, below + L"\\"));
        };
    }
    // Starts the program anew with a fresh state, view and controller. The options are applied
    // after the defaults, so they can override them, and before initialise(), which acts on them.
    // The tests read the exit code from the state afterwards, so it must be the fixture's member
    // and not a local copy.
    void run(std::function<void(AppState&)> options) {
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        state = AppState();
        state.selfPath = L"swaplin.exe";
        state.trillianDir = dir;
        options(state);
        view = std::make_unique<RecordingView>();
        controller = std::make_unique<MainController>(platform, state, *view);
        controller->initialise();
    }
    // Frogs and Nightfall are current on neither side, so finding them in a file proves that the
    // switch wrote it. With silent set, initialise() does the whole switch; no OK is needed.
    void silentSwitch() {
        run([](AppState& s) {
            s.silent = 1;
            s.requestedEmoticons = L"Frogs";
            s.requestedSkin = L"Nightfall";
        });
    }
    std::wstring currentEmoticons() {
        run([](AppState&) {});
        const CategoryList& list = controller->catalogue().list(PackKind::Emoticons);
        // Without a selection the index is negative and becomes a huge number in the cast, at
        // which at() throws. The test then fails instead of reading outside the list.
        const std::wstring selected = list.entries().at(static_cast<std::size_t>(list.selectedIndex())).displayText;
        controller->close();
        return selected;
    }
    std::vector<std::wstring> boxTexts() {
        std::vector<std::wstring> texts;
        for (const auto& box : host.desktop.messageBoxes) texts.push_back(box.text);
        return texts;
    }

    // Both paths begin with a backslash, so they can be put behind the installation as well as
    // behind its twin.
    static constexpr const wchar_t* kDtd = L"\\stixe\\trillian.dtd";
    static constexpr const wchar_t* kIni = L"\\users\\Alice\\trillian.ini";
    std::wstring dir, twin;
    std::string realDtd, realIni, twinDtd, twinIni;
    AppState state;
    std::unique_ptr<RecordingView> view;
    // Declared after the state and the view it is built on, so that it is destroyed before them.
    std::unique_ptr<MainController> controller;
};

enum class Written { Real, Twin, Nothing };

// Reading and writing are decided apart. A virtualized client reads the twin if there is one, and
// otherwise the real file. A write goes to an existing twin even when the real folder is writable;
// without a twin it goes to the real folder, or makes a twin when that is protected. For other
// clients only the real file counts, and a protected one means that nothing is written. The fourth
// case shows the difference: Smileys is read from the real file, yet Frogs is written to the twin.
TEST_F(TheClientsView, ReadsAndWritesWhereTheClientReads) {
    const std::wstring pf = L"C:\\Program Files\\Trillian";
    struct Case {
        const char* what;
        std::wstring installation;
        Client client;
        bool twinExists;
        bool realWritable;
        bool readsTwin;
        Written written;
    } cases[] = {
        {"virtualized, twin, writable", pf, Client::Plain32, true, true, true, Written::Twin},
        {"virtualized, twin, protected", pf, Client::Plain32, true, false, true, Written::Twin},
        {"virtualized, no twin, writable", pf, Client::Plain32, false, true, false, Written::Real},
        {"virtualized, no twin, protected", pf, Client::Plain32, false, false, false, Written::Twin},
        {"manifest resource without level, x86 folder", L"C:\\Program Files (x86)\\Trillian", Client::NoLevelResource,
         true, true, true, Written::Twin},
        {"manifest file without level, ProgramData", L"C:\\ProgramData\\Trillian", Client::NoLevelFile, false, false,
         false, Written::Twin},
        {"below the Windows folder, names in another case", L"C:\\WINDOWS\\Trillian", Client::Plain32, true, true,
         true, Written::Twin},
        {"asInvoker resource, twin, writable", pf, Client::LevelResource, true, true, false, Written::Real},
        {"asInvoker resource, twin, protected", pf, Client::LevelResource, true, false, false, Written::Nothing},
        {"asInvoker file, no twin, protected", pf, Client::LevelFile, false, false, false, Written::Nothing},
        {"64-bit, twin, writable", pf, Client::Bits64, true, true, false, Written::Real},
        {"64-bit, no twin, protected", pf, Client::Bits64, false, false, false, Written::Nothing},
        {"damaged image, twin, writable", pf, Client::Damaged, true, true, false, Written::Real},
        {"elsewhere, twin, writable", L"C:\\Games\\Trillian", Client::Plain32, true, true, false, Written::Real},
        {"elsewhere, twin, protected", L"C:\\Games\\Trillian", Client::Plain32, true, false, false, Written::Nothing},
    };
    int round = 0;
    for (const auto& c : cases) {
        // Each case in a folder of its own below the place.
        lay(c.installation + L" " + std::to_wstring(++round), c.client, c.twinExists);
        // Only after lay(), whose own writes below the installation would be refused as well.
        if (!c.realWritable) protectInstallation();
        // Asked before the switch, which would change the selection. Yellow can come only from the
        // twin and Smileys only from the real DTD.
        EXPECT_EQ(currentEmoticons(), c.readsTwin ? L"Yellow" : L"Smileys") << c.what;
        // Drops what the look at the list may have shown, so that the boxes checked below come
        // from the switch alone.
        host.desktop.messageBoxes.clear();
        silentSwitch();
        // The protection ends here, because the next round lays a new installation.
        host.files.failWhen = nullptr;

        const bool real = c.written == Written::Real, inTwin = c.written == Written::Twin;
        // The file written has the switch, its backups beside it: .bak and the
        // restore copy hold what the client read before.
        const std::string before = c.readsTwin ? twinDtd : realDtd;
        // Compares "has it changed" with "should it have", so one line covers both the side that
        // must change and the side that must not.
        EXPECT_EQ(readFile(dir + kDtd) != realDtd, real) << c.what;
        EXPECT_EQ(readFile(twin + kDtd) != twinDtd, inTwin) << c.what;
        const std::wstring written = (inTwin ? twin : dir) + kDtd;
        if (c.written != Written::Nothing) {
            EXPECT_NE(readFile(written).find("Frogs"), std::string::npos) << c.what;
            EXPECT_EQ(readFile(written + L".bak"), before) << c.what;
            EXPECT_EQ(readFile(written + L".SWrestore"), before) << c.what;
            // The switch has two parts, and the profile's settings have to end up on the same side
            // as the DTD.
            EXPECT_NE(readFile((inTwin ? twin : dir) + kIni).find("Nightfall"), std::string::npos) << c.what;
            EXPECT_EQ(state.exitCode, ExitCode::Done) << c.what;
        }
        // The other side keeps its files and gets no backups.
        EXPECT_EQ(exists((inTwin ? dir : twin) + kDtd + L".bak"), false) << c.what;
        EXPECT_EQ(readFile(dir + kIni) != realIni, real) << c.what;
        EXPECT_EQ(readFile(twin + kIni) != twinIni, inTwin) << c.what;
        if (c.written == Written::Nothing) {
            EXPECT_EQ(state.exitCode, ExitCode::NotWritten) << c.what;
            // Fatal when it fails, since the next line takes the first box.
            ASSERT_FALSE(boxTexts().empty()) << c.what;
            EXPECT_NE(boxTexts()[0].find(L"administrator rights"), std::wstring::npos) << c.what;
        } else {
            EXPECT_TRUE(boxTexts().empty()) << c.what << ": " << (boxTexts().empty() ? std::string() : narrow(boxTexts()[0]));
        }
    }
}

// The window reads the packs on a thread of its own, through a platform of
// that thread's: the reading must see the client's view all the same.
TEST_F(TheClientsView, TheWindowsReadingApartSeesWhatTheClientReads) {
    lay(L"C:\\Program Files\\Trillian", Client::Plain32, true);
    // Goes both ways to the same list: initialise() in one call, then the separate steps begin(),
    // read() and finish() in that order. The outcome must not differ.
    for (bool apart : {false, true}) {
        host.files.setCurrentDirectoryUnchecked(L"C:\\Work");
        state = AppState();
        state.selfPath = L"swaplin.exe";
        state.trillianDir = dir;
        view = std::make_unique<RecordingView>();
        controller = std::make_unique<MainController>(platform, state, *view);
        if (!apart) {
            controller->initialise();
        } else {
            ASSERT_TRUE(controller->begin());
            // The reading works on a copy of the state, taken after begin(), and gets the client's
            // view handed over by the controller. It needs nothing else of the controller until
            // finish() takes the result.
            const AppState copy = state;
            controller->finish(MainController::read(platform, controller->clientView(), copy));
        }
        const CategoryList& list = controller->catalogue().list(PackKind::Emoticons);
        ASSERT_GE(list.selectedIndex(), 0) << apart;
        EXPECT_EQ(list.entries().at(static_cast<std::size_t>(list.selectedIndex())).displayText, L"Yellow") << apart;
        // Alice is the only profile, so the first entry has to be the selected one.
        EXPECT_EQ(view->selections[PackKind::Profile], 0) << apart;
        controller->close();
    }
}

TEST_F(TheClientsView, AnInstallGoesIntoTheTwinOnlyWhereTheKindFolderIsProtected) {
    // One pack in a folder of its own. The second line of its description makes it an emoticon
    // pack, which is why it is looked for below stixe\plugins.
    const std::string archive = makeZip({zipFile("Toads/desc.txt", "Toads\r\nEmoticons\r\n")});
    struct Case {
        const char* what;
        Client client;
        bool realWritable;
        Written placed;
    } cases[] = {
        {"virtualized, writable", Client::Plain32, true, Written::Real},
        {"virtualized, protected", Client::Plain32, false, Written::Twin},
        {"not virtualized, protected", Client::LevelResource, false, Written::Nothing},
    };
    int round = 0;
    for (const auto& c : cases) {
        // No twin exists at first, so a pack found there later was put there by the install.
        lay(L"C:\\Program Files\\Install " + std::to_wstring(++round), c.client, false);
        writeFile(L"C:\\Work\\Toads.zip", archive);
        if (!c.realWritable) protectInstallation();
        // The window installs at start, lists and selects the pack; OK switches to it.
        run([](AppState& s) { s.installArchive = L"C:\\Work\\Toads.zip"; });
        const std::wstring pack = L"\\stixe\\plugins\\Toads\\desc.txt";
        // Both sides are checked for each case, so a pack placed twice would be noticed as well.
        EXPECT_EQ(exists(dir + pack), c.placed == Written::Real) << c.what;
        EXPECT_EQ(exists(twin + pack), c.placed == Written::Twin) << c.what;
        if (c.placed == Written::Nothing) {
            EXPECT_EQ(state.exitCode, ExitCode::InstallRefused) << c.what;
            controller->close();
            // The continue below skips the other place where the hook is cleared, so it has to be
            // done here too.
            host.files.failWhen = nullptr;
            continue;
        }
        // Listed where the client sees it, wherever it was placed.
        EXPECT_EQ(controller->catalogue().list(PackKind::Emoticons).selectedPath().value_or(L""),
                  dir + L"\\stixe\\plugins\\Toads")
            << c.what;
        // The protection is still on at this point. In the protected case the DTD can therefore be
        // written only to the twin, beside the pack that was just placed.
        controller->command(control::kOk, 0);
        host.files.failWhen = nullptr;
        EXPECT_EQ(state.exitCode, ExitCode::Done) << c.what;
        // The DTD the client reads names it.
        EXPECT_NE(readFile((c.placed == Written::Twin ? twin : dir) + kDtd).find("/stixe/plugins/Toads/"),
                  std::string::npos)
            << c.what;
    }
}

TEST_F(TheClientsView, TheScanListsTheRealFolderAndItsTwinMergedTheTwinWinning) {
    lay(L"C:\\Program Files\\Trillian", Client::Plain32, true);
    // Only in the twin, and in both with another description.
    writeFile(twin + L"\\stixe\\plugins\\Owls\\desc.txt", "Owls\r\nEmoticons\r\n");
    // The same folder name as a real pack but another description, so the text shown tells which
    // of the two was taken.
    writeFile(twin + L"\\stixe\\plugins\\Frogs\\desc.txt", "Frogs Reworked\r\nEmoticons\r\n");
    run([](AppState&) {});
    std::vector<std::wstring> listed;
    for (const PackEntry& entry : controller->catalogue().list(PackKind::Emoticons).entries())
        listed.push_back(entry.displayText);
    // Sorted because the test is about which packs are listed, not about their order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Frogs Reworked", L"Owls", L"Smileys", L"Yellow"}));
    controller->close();

    // The same listing through the view's file system alone: one entry a name.
    ClientViewFiles files(host.files);
    // The wrapper answers for both places only once it has a view. Paths are still given as those
    // of the real installation; the twin stays hidden behind them.
    files.setView(swaplin::ClientView(dir, twin));
    auto entries = files.listDirectory(dir + L"\\stixe\\plugins\\*");
    ASSERT_TRUE(entries);
    // Counts the name in any letter case. The folder exists on both sides, so a listing that
    // merely joined the two would give 2.
    int frogs = 0;
    for (const auto& entry : *entries) frogs += equalsNoCase(entry.name, L"frogs") ? 1 : 0;
    EXPECT_EQ(frogs, 1);
    EXPECT_TRUE(files.firstEntryExists(dir + L"\\stixe\\plugins\\Owls"));
    // Executables are never virtualized.
    writeFile(twin + L"\\Trillian.exe", "not the client");
    // The twin holds a file of this name with other contents, and the real one must be returned
    // all the same.
    EXPECT_EQ(files.readFile(dir + L"\\Trillian.exe"), readFile(dir + L"\\Trillian.exe"));
}

// Windows takes names for the same without letter case in every script,
// not only A to Z: a twin's folder in another case stands where the real one
// stood, and a path below the installation in another case has its twin.
class NamesInTheClientsView : public HostFixture {
protected:
    // The name ends in a letter outside A to Z, so a comparison that folds only ASCII letters
    // would not recognise it in the other case. The twin is named directly and needs no store in a
    // user's folder.
    const std::wstring installation = L"C:\\Program Files\\Caf\u00E9";
    const std::wstring twin = L"C:\\Store\\Caf\u00E9";
};

TEST_F(NamesInTheClientsView, AFolderInBothPlacesIsListedOnceWhateverTheCaseOfItsLetters) {
    struct Case {
        const wchar_t *real, *inTwin;
        bool same;
    } cases[] = {
        {L"Frogs", L"FROGS", true},
        {L"CAF\u00C9", L"caf\u00E9", true},
        {L"\u0416\u0410\u0411\u042B", L"\u0436\u0430\u0431\u044B", true},  // Cyrillic
        {L"\u03A3\u039F\u039B", L"\u03C3\u03BF\u03BB", true},              // Greek
        {L"Stra\u00DFe", L"STRASSE", false},  // no letter folds into two
        {L"Frogs", L"Toads", false},
    };
    ClientViewFiles files(host.files);
    files.setView(swaplin::ClientView(installation, twin));
    int round = 0;
    for (const auto& c : cases) {
        // A numbered folder for each case, so that the names of earlier rows do not appear in the
        // listing.
        const std::wstring kind = L"\\stixe\\plugins" + std::to_wstring(++round);
        makeFolder(installation + kind + L"\\" + c.real);
        makeFolder(twin + kind + L"\\" + c.inTwin);
        const auto listing = files.listDirectory(installation + kind + L"\\*");
        ASSERT_TRUE(listing) << narrow(c.real);
        std::vector<std::wstring> names;
        for (const DirectoryEntry& entry : *listing)
            if (entry.name != L"." && entry.name != L"..") names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        // Names that count as the same give one entry, spelled as in the twin. Different names
        // give both entries.
        std::vector<std::wstring> expected{c.inTwin};
        if (!c.same) expected.push_back(c.real);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << narrow(c.real) << " and " << narrow(c.inTwin);
    }
}

TEST_F(NamesInTheClientsView, APathInAnotherCaseOfItsLettersHasItsTwin) {
    const swaplin::ClientView view(installation, twin);
    // Only the installation is created. A twin's path is therefore expected even while nothing
    // exists at the twin.
    makeFolder(installation);
    struct Case {
        std::wstring path;
        std::optional<std::wstring> twinOf;
    } cases[] = {
        {L"C:\\PROGRAM FILES\\CAF\u00C9\\stixe\\trillian.dtd", twin + L"\\stixe\\trillian.dtd"},
        {L"C:\\Program Files\\Caf\u00E9\\stixe\\trillian.dtd", twin + L"\\stixe\\trillian.dtd"},
        {L"C:\\Program Files\\Cafe\\stixe\\trillian.dtd", std::nullopt},  // another name
        {L"C:\\Program Files\\CAF\u00C9\\Trillian.EXE", std::nullopt},    // executables are never virtualized
    };
    for (const auto& c : cases) EXPECT_EQ(view.twinOf(host.files, c.path), c.twinOf) << narrow(c.path);
    // The way back ignores letter case too. The beginning takes the installation's own spelling,
    // and the rest is kept as given.
    EXPECT_EQ(view.clientPathOf(L"C:\\STORE\\CAF\u00C9\\skins\\Blue"), installation + L"\\skins\\Blue");
}

TEST_F(TheClientsView, RestorePutsTheTwinBackAndLeavesTheRealDtd) {
    lay(L"C:\\Program Files\\Trillian", Client::Plain32, true);
    // Stays on through both runs below, so the restore must also succeed without a single write to
    // the real folder.
    protectInstallation();
    silentSwitch();
    ASSERT_EQ(state.exitCode, ExitCode::Done);
    // Makes sure that the switch did change the twin. Otherwise its old contents at the end would
    // prove nothing about the restore.
    ASSERT_NE(readFile(twin + kDtd), twinDtd);
    run([](AppState& s) {
        s.restore = 1;
        s.silent = 1;
    });
    host.files.failWhen = nullptr;
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    EXPECT_EQ(readFile(twin + kDtd), twinDtd);
    EXPECT_EQ(readFile(dir + kDtd), realDtd);
    EXPECT_FALSE(exists(dir + kDtd + L".SWrestore"));
}

TEST_F(TheClientsView, OkCarriesTheShieldAndRunsTheProgramAgainAsAdministrator) {
    // A client that is not virtualized, in a protected folder: there is no twin to turn to, so
    // only administrator rights help.
    lay(L"C:\\Program Files\\Trillian", Client::LevelResource, false);
    protectInstallation();
    // The new run has to keep what the user typed. These arguments, without the program's name,
    // are expected at the front of its parameters.
    host.process.commandLineText = L"\"C:\\Work\\swaplin.exe\" /caller \"Blue Sky\" /norestart 1";
    // The answer to the question whether to run as administrator, which OK asks before it writes
    // anything.
    host.desktop.answers = {MessageBoxAnswer::Yes};
    run([](AppState& s) {
        s.callerName = L"Blue Sky";
        s.noRestart = 1;
    });
    EXPECT_TRUE(view->shields[control::kOk]);
    controller->userSelected(PackKind::Emoticons, 0);  // the list's first entry, sorted: Frogs
    controller->command(control::kOk, 0);
    EXPECT_TRUE(controller->closed());
    EXPECT_EQ(state.exitCode, ExitCode::Done);
    ASSERT_EQ(host.desktop.runAsStarts.size(), 1u);
    EXPECT_EQ(host.desktop.runAsStarts[0].file, L"C:\\Work\\swaplin.exe");
    // After the old arguments come the choices made in the window, each by name and, with
    // "/entry", by path. "/silent" at the end lets the second run make the switch without showing
    // its window.
    EXPECT_EQ(host.desktop.runAsStarts[0].parameters,
              L"/caller \"Blue Sky\" /norestart 1 /trillian \"" + dir + L"\" /emote \"Frogs\" /profile \"Alice\" "
              L"/skin \"Whistler\" /entry emoticons \"" + dir + L"\\stixe\\plugins\\Frogs\" /entry profile \"" + dir +
                  L"\\users\\Alice\" /entry skin \"" + dir + L"\\skins\\Whistler\" /silent");
    // This run leaves the writing to the one it started, and the host only records that start, so
    // the DTD is unchanged.
    EXPECT_EQ(readFile(dir + kDtd), realDtd);

    // No: the switch is tried as it is, and the DTD's box says what would
    // help; the profile below the installation cannot be written either.
    host.desktop.messageBoxes.clear();
    host.desktop.runAsStarts.clear();
    host.desktop.answers = {MessageBoxAnswer::No};
    run([](AppState&) {});
    controller->command(control::kOk, 0);
    EXPECT_TRUE(host.desktop.runAsStarts.empty());
    EXPECT_EQ(state.exitCode, ExitCode::NotWritten);
    // One box for the question, one for the DTD and one for the profile: the first refused write
    // does not keep the second from being tried.
    ASSERT_EQ(boxTexts().size(), 3u);
    EXPECT_EQ(boxTexts()[0], kRunAsAdministratorQuestion);
    EXPECT_NE(boxTexts()[1].find(L"administrator rights"), std::wstring::npos);
    EXPECT_EQ(boxTexts()[2].find(L"Unable to write " + dir + kIni), 0u);
}

// In both cases the switch can be written without more rights, once to the twin and once to the
// real folder. So there is no shield, and OK ends well without a second start.
TEST_F(TheClientsView, NoShieldWhereTheClientIsVirtualizedOrTheFolderWritable) {
    struct Case {
        const char* what;
        Client client;
        bool realWritable;
    } cases[] = {{"virtualized, protected", Client::Plain32, false}, {"asInvoker, writable", Client::LevelResource, true}};
    int round = 0;
    for (const auto& c : cases) {
        lay(L"C:\\Program Files\\Shield " + std::to_wstring(++round), c.client, false);
        if (!c.realWritable) protectInstallation();
        run([](AppState&) {});
        EXPECT_FALSE(view->shields[control::kOk]) << c.what;
        controller->command(control::kOk, 0);
        host.files.failWhen = nullptr;
        EXPECT_TRUE(host.desktop.runAsStarts.empty()) << c.what;
        EXPECT_EQ(state.exitCode, ExitCode::Done) << c.what;
    }
}

// A quotation mark gets a backslash, and backslashes are doubled only where a quotation mark
// follows them. Two of them before a mark thus become five in all. The one at the end of a folder
// is doubled as well, or it would escape the closing mark; the one in "a\b" stays single.
TEST(ElevatedRun, ArgumentsComeBackWhole) {
    struct Case {
        std::wstring argument, quoted;
    } cases[] = {
        {L"Blue", L"\"Blue\""},
        {L"Blue Sky", L"\"Blue Sky\""},
        {L"", L"\"\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"C:\\Program Files\\Trillian\\", L"\"C:\\Program Files\\Trillian\\\\\""},
        {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
        {L"a\\b", L"\"a\\b\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quotedArgument(c.argument), c.quoted);

    // A quoted program name ends at its closing mark, so the blank inside the folder's name does
    // not split it, and all blanks before the first argument are dropped.
    EXPECT_EQ(argumentsAfterProgramName(L"\"C:\\My Tools\\swaplin.exe\"  /silent"), L"/silent");
    EXPECT_EQ(argumentsAfterProgramName(L"swaplin.exe /skin x"), L"/skin x");
    EXPECT_EQ(argumentsAfterProgramName(L"swaplin"), L"");
}

}  // namespace
}  // namespace swaplin::testing
