// The client's files survive odd leftovers and failed writes: backups that
// can be trusted, the profile's skin written through a checked copy, and a
// run that could not write saying so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "apply/apply_selection.h"
#include "apply/dtd_rewriter.h"
#include "apply/restore_original.h"
#include "app/safe_replace.h"
#include "install/pack_install.h"
#include "support/host_fixture.h"
#include "support/recording_view.h"
#include "ui/main_controller.h"

namespace swaplin::testing {
namespace {

// Puts the writers of the client's files through leftovers, read-only files, held files and
// refused operations, then checks which bytes and names remain on disk. Backups calls the DTD
// rewrite and its neighbours directly, SkinWrite does the same for the profile's settings, and
// NotWritten runs a whole controller to see what the user is told and which exit code comes out.
// Failures are set through a hook on the host's files that sees an operation's name and path. The
// hook stays in force until it is taken out, so tests remove it before they check files or write
// again.
const std::wstring kStixe = L"C:\\Trillian\\stixe";
const std::wstring kDtd = kStixe + L"\\trillian.dtd";
const std::string kOriginal = "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Old/main.xml\">\r\n<!ENTITY Other \"o\">\r\n";
// A switched line begins with a tab and ends with CR LF; the line of an entity that is no pack row
// comes through unchanged.
const std::string kSwitched = "\t<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Chimes/main.xml\">\r\n"
                              "<!ENTITY Other \"o\">\r\n";

// One sound pack to switch to and a DTD that names another, so a rewrite that goes through turns
// kOriginal into kSwitched.
class Backups : public HostFixture {
protected:
    Backups() {
        install("pack sounds|Chimes|Chimes\\nsounds\\n\n");
        writeFile(kDtd, kOriginal);
        state.trillianDir = L"C:\\Trillian";
        // No start-up runs here to fill in the version, so it is set by hand: 2 in the upper 16
        // bits and 0 in the lower, 0x20000.
        state.clientVersion.mostSignificant = 2u << 16;
        packs.sounds = L"C:\\Trillian\\stixe\\plugins\\Chimes";
    }
    // The result converts to bool only explicitly, and the tests need no more of it than whether
    // the rewrite went through.
    bool rewrite() { return static_cast<bool>(rewriteClientDtd(platform, state, packs)); }
    bool temporaryFilesLeft() { return host.files.firstEntryExists(kStixe + L"\\SWt*.tmp"); }
    // The word `struct` is needed because stat is also the name of the function. When there is no
    // such file the check fails and the zeroed structure is returned, so the inode and the link
    // count both read 0.
    struct stat statOf(const std::wstring& path) {
        struct stat st {};
        EXPECT_EQ(::stat(realPath(path).c_str(), &st), 0) << "no file behind the name";
        return st;
    }
    // Two names with the same inode are one file, and the link count says how many names that file
    // has. Together they tell a second name from a copy of the bytes, which reading the content
    // cannot.
    ino_t inode(const std::wstring& path) { return statOf(path).st_ino; }
    nlink_t links(const std::wstring& path) { return statOf(path).st_nlink; }
    AppState state;
    SelectedPacks packs;
};

TEST_F(Backups, AReadOnlyBackupFromAnEarlierRunDoesNotBlockTheRewrite) {
    writeFile(kDtd + L".bak", "an older backup\r\n");
    // The attribute is on the old backup, which has to make room all the same; the new backup must
    // not take it over.
    ASSERT_TRUE(host.files.setReadOnly(kDtd + L".bak", true));
    EXPECT_TRUE(rewrite());
    EXPECT_EQ(readFile(kDtd), kSwitched);
    EXPECT_EQ(readFile(kDtd + L".bak"), kOriginal);
    EXPECT_FALSE(host.files.isReadOnly(kDtd + L".bak"));
}

TEST_F(Backups, CopiesOfAReadOnlyDtdAreNotReadOnly) {
    ASSERT_TRUE(host.files.setReadOnly(kDtd, true));
    EXPECT_FALSE(rewrite());  // the client's own file keeps its attribute and its content
    EXPECT_EQ(readFile(kDtd), kOriginal);
    // The copies are made from a read-only file, and the attribute must not come along with the
    // bytes.
    EXPECT_FALSE(host.files.isReadOnly(kDtd + L".bak"));
    EXPECT_FALSE(host.files.isReadOnly(kDtd + L".SWrestore"));
    // Once the DTD is writable again, the next run goes through.
    ASSERT_TRUE(host.files.setReadOnly(kDtd, false));
    EXPECT_TRUE(rewrite());
    EXPECT_EQ(readFile(kDtd), kSwitched);
    EXPECT_FALSE(temporaryFilesLeft());
}

TEST_F(Backups, LeftoversOfAnInterruptedRunNeitherBlockNorStay) {
    // Files and a folder under the names the temporary files get, all of
    // them old enough to go.
    for (unsigned n = 0; n < 0x10000; n += 0x101) {
        wchar_t name[16];
        // The longest name, \SWtFFFF.tmp, takes 12 characters and its terminator, so 16 are
        // enough.
        std::swprintf(name, 16, L"\\SWt%X.tmp", n);
        writeFile(kStixe + name, "half a DTD");
        setAge(kStixe + name, 120);
    }
    // Matches the pattern SWt*.tmp, but "ools" is not a hex number, so its age of two minutes must
    // not matter.
    writeFile(kStixe + L"\\SWtools.tmp", "not the program's");
    setAge(kStixe + L"\\SWtools.tmp", 120);
    // A name that the loop above does not write, so the folder doesn't collide with one of its
    // files.
    makeFolder(kStixe + L"\\SWt1.tmp");
    setAge(kStixe + L"\\SWt1.tmp", 120);
    makeFolder(kStixe + L"\\trillian.dtd.SWnew");  // the fixed name of earlier versions
    EXPECT_TRUE(rewrite());
    EXPECT_EQ(readFile(kDtd), kSwitched);
    auto left = host.files.listDirectory(kStixe + L"\\SWt*.tmp");
    ASSERT_TRUE(left.has_value());
    // Only the folder and the file of another name stay: not the program's to remove.
    ASSERT_EQ(left->size(), 2u);
    // The indexes count on the listing giving SWt1.tmp before SWtools.tmp.
    EXPECT_EQ((*left)[0].name, L"SWt1.tmp");
    EXPECT_TRUE((*left)[0].isDirectory);
    EXPECT_EQ((*left)[1].name, L"SWtools.tmp");
}

// A leftover may be the temporary file of another run still writing in the
// folder: it goes only once it is older than a minute, and only when nobody
// holds it open longer than the wait for a short hold.
TEST_F(Backups, ALeftoverGoesWithTheNextSwitchOnceOlderThanAMinute) {
    // For the cases that need nothing beyond the file and its age.
    const std::function<void(const std::wstring&)> nothing = [](const std::wstring&) {};
    // In each case the rewrite itself must succeed; a leftover that stays is no reason to refuse
    // it. The limit is strict: 61 seconds goes, 60 stays. A time in the future gives a negative
    // age and stays, and so does a file whose time cannot be read.
    struct Case {
        const char* what;
        const wchar_t* name;
        bool folder;
        std::int64_t age;  // seconds before the clock
        bool goes;
        std::function<void(const std::wstring& path)> arrange;
    } cases[] = {
        {"two minutes old", L"SWt1A.tmp", false, 120, true, nothing},
        {"a minute and a second old, its name in other cases", L"swt1a.TMP", false, 61, true, nothing},
        {"a minute old", L"SWt1A.tmp", false, 60, false, nothing},
        {"ten seconds old", L"SWt1A.tmp", false, 10, false, nothing},
        {"written later than the clock says it is now", L"SWt1A.tmp", false, -3600, false, nothing},
        {"a name that goes on after .tmp", L"SWt1A.tmp.txt", false, 120, false, nothing},
        {"letters that are not hex digits", L"SWtXYZ.tmp", false, 120, false, nothing},
        {"a folder", L"SWt1.tmp", true, 120, false, nothing},
        {"a time that cannot be read", L"SWt1A.tmp", false, 120, false,
         [this](const std::wstring& path) {
             host.files.failWhen = [path](const std::string& op, const std::wstring& p) {
                 return op == "attributes" && p == path;
             };
         }},
        {"held open by another program for a moment", L"SWt1A.tmp", false, 120, true,
         [this](const std::wstring& path) { host.files.holdFile(path, 300); }},
        {"held open by another program beyond the wait", L"SWt1A.tmp", false, 120, false,
         [this](const std::wstring& path) { host.files.holdFile(path, 5000); }},
    };
    for (const Case& c : cases) {
        const std::wstring path = kStixe + L"\\" + c.name;
        if (c.folder) makeFolder(path);
        else writeFile(path, "half a DTD");
        setAge(path, c.age);
        // Comes after the file and its age are in place, because a refusal or a hold set earlier
        // could hinder setting them up.
        c.arrange(path);
        // The case before left the switched DTD; starting from the original again makes this
        // rewrite a real one.
        writeFile(kDtd, kOriginal);
        EXPECT_TRUE(rewrite()) << c.what;
        EXPECT_EQ(readFile(kDtd), kSwitched) << c.what;
        // The refusal and the hold end before the file is looked for and removed, so they cannot
        // affect the check or the next case.
        host.files.failWhen = nullptr;
        host.files.releaseHolds();
        EXPECT_EQ(exists(path), !c.goes) << c.what;
        // Several cases use the same name, so whatever stayed is removed on the disk itself.
        // Nothing happens if the file is already gone, and an empty folder is removed like a file.
        std::filesystem::remove(realPath(path));
    }
}

// Each run that writes in a folder clears it: the switch, the restore, the
// profile's skin and the install of a zipped skin.
TEST_F(Backups, EveryWriterClearsTheOldLeftoversOfItsFolder) {
    writeFile(L"C:\\Downloads\\Blue.tsz", "a zipped skin");
    // The order of the cases matters: the restore needs the restore copy that the switch before it
    // leaves behind.
    struct Case {
        const char* what;
        std::wstring folder;
        std::function<bool()> write;
    } cases[] = {
        {"the switch", kStixe, [this] { return rewrite(); }},
        {"the restore, after the switch", kStixe,
         [this] { return static_cast<bool>(restoreOriginalDtd(platform, AppState(), kDtd)); }},
        {"the profile's skin", L"C:\\users\\A",
         [this] { return static_cast<bool>(writeProfileSkin(platform, L"C:\\users\\A", L"C:\\T\\skins\\W")); }},
        {"the install of a zipped skin", L"C:\\Trillian\\skins",
         [this] {
             auto installed = installPack(platform, L"C:\\Trillian", {L"C:\\Downloads\\Blue.tsz", std::nullopt, false, {}});
             // The result holds an optional of its own, so both layers are checked: no error, and
             // something installed.
             return installed && installed->has_value();
         }},
    };
    for (const Case& c : cases) {
        // Two leftovers that differ in age: the one of 120 seconds must go and the one of 10 must
        // stay, so a writer that cleared by name alone would fail.
        writeFile(c.folder + L"\\SWtA1.tmp", "old");
        setAge(c.folder + L"\\SWtA1.tmp", 120);
        writeFile(c.folder + L"\\SWtB2.tmp", "young");
        setAge(c.folder + L"\\SWtB2.tmp", 10);
        EXPECT_TRUE(c.write()) << c.what;
        EXPECT_FALSE(exists(c.folder + L"\\SWtA1.tmp")) << c.what;
        EXPECT_TRUE(exists(c.folder + L"\\SWtB2.tmp")) << c.what;
    }
}

TEST_F(Backups, TheRestoreCopyIsCompleteOrAbsentAndNeverReplaced) {
    // Refuses the step that gives the finished restore copy its name. ".SWrestore" has ten
    // characters, and the length test keeps size() - 10 from wrapping round on a shorter path,
    // where substr would throw.
    host.files.failWhen = [](const std::string& operation, const std::wstring& path) {
        return operation == "move" && path.size() > 10 && path.substr(path.size() - 10) == L".SWrestore";
    };
    EXPECT_FALSE(rewrite());  // no restore copy, no rewrite
    host.files.failWhen = nullptr;
    EXPECT_FALSE(exists(kDtd + L".SWrestore"));
    EXPECT_EQ(readFile(kDtd), kOriginal);
    EXPECT_FALSE(temporaryFilesLeft());
    EXPECT_TRUE(rewrite());
    EXPECT_EQ(readFile(kDtd + L".SWrestore"), kOriginal);
    writeFile(kDtd, kOriginal);
    // Other bytes than the DTD's, so a restore copy made anew would show. The DTD was put back
    // first so that this run has something to switch.
    writeFile(kDtd + L".SWrestore", "the pristine DTD");
    EXPECT_TRUE(rewrite());
    EXPECT_EQ(readFile(kDtd + L".SWrestore"), "the pristine DTD");
}

// The backup is the DTD as it was under a second name: no bytes written
// for it, so none flushed.
TEST_F(Backups, TheBackupIsTheOldDtdUnderASecondName) {
    // With a restore copy already there the run need not write one, so the count of writes below
    // is about the DTD and its backup alone.
    writeFile(kDtd + L".SWrestore", kOriginal);
    writeFile(kDtd + L".bak", "an older backup\r\n");
    const ino_t dtdBefore = inode(kDtd);
    int writes = 0;
    host.files.failWhen = [&](const std::string& operation, const std::wstring&) {
        // The hook serves as a counter here: it adds one for each write and refuses nothing.
        writes += operation == "write";
        return false;
    };
    EXPECT_TRUE(rewrite());
    host.files.failWhen = nullptr;
    EXPECT_EQ(writes, 1);  // the new DTD only
    EXPECT_EQ(readFile(kDtd), kSwitched);
    EXPECT_EQ(readFile(kDtd + L".bak"), kOriginal);
    // The old file moved over to the name .bak, while the DTD's name now belongs to the new file.
    // That is why one link is left.
    EXPECT_EQ(inode(kDtd + L".bak"), dtdBefore);
    EXPECT_EQ(links(kDtd + L".bak"), 1u);  // no other name of it is left
    EXPECT_FALSE(temporaryFilesLeft());
}

// In both cases the backup must be a file apart from the old DTD. In the second the DTD stays in
// place, and a backup that was its second name would change along with any write made into that
// file.
TEST_F(Backups, WhereNoLinkCanBeMadeOrKeptTheBackupHasBytesOfItsOwn) {
    struct Case {
        const char* what;
        std::function<bool(const std::string&, const std::wstring&)> failWhen;
        bool rewritten;
    } cases[] = {
        {"a volume without hard links", [](auto& operation, auto&) { return operation == "link"; }, true},
        {"the DTD not replaced after the link",
         [](auto& operation, auto& path) { return operation == "replace" && path == kDtd; }, false},
    };
    for (const auto& c : cases) {
        writeFile(kDtd, kOriginal);
        // Taken after the DTD is written and before the run, so it identifies the very file that
        // the backup must not be.
        const ino_t dtdBefore = inode(kDtd);
        host.files.failWhen = c.failWhen;
        EXPECT_EQ(rewrite(), c.rewritten) << c.what;
        host.files.failWhen = nullptr;
        EXPECT_EQ(readFile(kDtd), c.rewritten ? kSwitched : kOriginal) << c.what;
        EXPECT_EQ(readFile(kDtd + L".bak"), kOriginal) << c.what;
        EXPECT_NE(inode(kDtd + L".bak"), dtdBefore) << c.what;
        EXPECT_FALSE(temporaryFilesLeft()) << c.what;
    }
}

// A backup that is still a second name of the DTD (a run whose DTD could
// not be replaced, and whose own copy failed too) is swapped out all the
// same, and leaves no temporary name behind.
TEST_F(Backups, ABackupThatIsAnotherNameOfTheDtdIsReplaced) {
    // Under POSIX, renaming one name of a file onto another name of the same file succeeds, does
    // nothing and keeps both. A temporary name linked to this DTD and then renamed onto .bak could
    // stay behind that way, which the last check rules out.
    ASSERT_EQ(::link(realPath(kDtd).c_str(), realPath(kDtd + L".bak").c_str()), 0);
    EXPECT_TRUE(rewrite());
    EXPECT_EQ(readFile(kDtd), kSwitched);
    EXPECT_EQ(readFile(kDtd + L".bak"), kOriginal);
    EXPECT_EQ(links(kDtd + L".bak"), 1u);
    EXPECT_FALSE(temporaryFilesLeft());
}

TEST_F(Backups, ReplaceWithBackupIsTheWholePathForAnyNewContent) {
    // The third argument is the content the DTD has now, the fourth the content it gets.
    EXPECT_TRUE(replaceWithBackup(host.files, kDtd, kOriginal, "restored\r\n"));
    EXPECT_EQ(readFile(kDtd), "restored\r\n");
    EXPECT_EQ(readFile(kDtd + L".bak"), kOriginal);
    // Refuses the write as well as the flush; the DTD must then keep what the first call put
    // there.
    host.files.failWhen = [](const std::string& operation, const std::wstring&) { return operation == "flush" || operation == "write"; };
    EXPECT_FALSE(replaceWithBackup(host.files, kDtd, "restored\r\n", "other"));
    host.files.failWhen = nullptr;
    EXPECT_EQ(readFile(kDtd), "restored\r\n");
    EXPECT_FALSE(temporaryFilesLeft());
}

// ---- the profile's skin ----

class SkinWrite : public HostFixture {
protected:
    // `ini` is declared further down but can be used here, because member initialisers run before
    // the constructor's body.
    SkinWrite() { writeFile(ini, kSettings); }
    bool write(const std::wstring& skin) {
        return static_cast<bool>(writeProfileSkin(platform, L"C:\\users\\A", skin));
    }
    const std::wstring ini = L"C:\\users\\A\\trillian.ini";
    // Holds what a careless rewrite would lose: a comment, spaces around an equals sign, a section
    // after the skin's and a last line without a line end.
    static constexpr const char* kSettings =
        "; the profile's settings\r\n[General]\r\nname = Alice\r\nskin=C:\\T\\skins\\Old\\\r\n[Sound]\r\nmute=1";
};

TEST_F(SkinWrite, OnlyTheSkinChangesAndNoCopyStays) {
    // The folder is given without a backslash at its end and the file gets one, as the old value
    // had.
    EXPECT_TRUE(write(L"C:\\T\\skins\\New"));
    EXPECT_EQ(readFile(ini),
              "; the profile's settings\r\n[General]\r\nname = Alice\r\nskin=C:\\T\\skins\\New\\\r\n[Sound]\r\nmute=1");
    EXPECT_FALSE(host.files.firstEntryExists(L"C:\\users\\A\\SWt*.tmp"));
}

TEST_F(SkinWrite, AValueThatDoesNotComeBackWholeLeavesTheProfileAlone) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::wstring skin;
    } cases[] = {
        {"a name the file cannot hold", [] {}, L"C:\\T\\skins\\\u0141\u00f3d\u017a"},
        {"a read-only profile file", [this] { host.files.setReadOnly(ini, true); }, L"C:\\T\\skins\\New"},
        {"the write refused", [this] { host.files.failWhen = [](auto& op, auto&) { return op == "write"; }; },
         L"C:\\T\\skins\\New"},
        {"no room for a copy", [this] { host.files.failWhen = [](auto& op, auto&) { return op == "temp"; }; },
         L"C:\\T\\skins\\New"},
        {"the flush failing", [this] { host.files.failWhen = [](auto& op, auto&) { return op == "flush"; }; },
         L"C:\\T\\skins\\New"},
        {"the file unreadable", [this] { host.files.failWhen = [this](auto& op, auto& path) {
             return op == "read" && path == ini; }; }, L"C:\\T\\skins\\New"},
    };
    for (const auto& c : cases) {
        c.arrange();
        EXPECT_FALSE(write(c.skin)) << c.what;
        // Both are undone after each case, whichever one it used, so that the settings can be read
        // and the next case starts afresh.
        host.files.failWhen = nullptr;
        host.files.setReadOnly(ini, false);
        EXPECT_EQ(readFile(ini), kSettings) << c.what;
        EXPECT_FALSE(host.files.firstEntryExists(L"C:\\users\\A\\SWt*.tmp")) << c.what;
    }
}

TEST_F(SkinWrite, NoWriteIsDueWithoutAProfileFolder) {
    // An empty folder must not lead to a file in the root or in the current directory, so the
    // latter is set to a known folder and both places are checked.
    host.files.setCurrentDirectoryUnchecked(L"C:\\users");
    EXPECT_TRUE(writeProfileSkin(platform, L"", L"C:\\T\\skins\\W"));
    EXPECT_FALSE(exists(L"C:\\trillian.ini"));
    EXPECT_FALSE(exists(L"C:\\users\\trillian.ini"));
    // A profile whose file is missing gets one.
    makeFolder(L"C:\\users\\B");
    EXPECT_TRUE(writeProfileSkin(platform, L"C:\\users\\B", L"C:\\T\\skins\\W"));
    // With no file to start from, the section is written along with the value.
    EXPECT_EQ(readFile(L"C:\\users\\B\\trillian.ini"), "[General]\r\nskin=C:\\T\\skins\\W\\\r\n");
}

// ---- saying when nothing was written ----

class NotWritten : public HostFixture {
protected:
    NotWritten() {
        install(R"(
            client 3.1.0.0
            pack sounds|Chimes|Chimes\nsounds\n
            pack skin|Whistler|Whistler\n
            dtd <!ENTITY Sounds SYSTEM "../../stixe/plugins/Chimes/main.xml">\n<!ENTITY ICONS SYSTEM "x">\n
            profile Alice|Alice|C:\Trillian\skins\Whistler\
        )");
        runFromWorkFolder(state);
        state.silent = 1;
    }
    void run() {
        MainController controller(platform, state, view);
        controller.initialise();
        // A silent run does its work and closes within initialise(), so no command has to be sent
        // to it.
        EXPECT_TRUE(controller.closed());
    }
    std::vector<std::wstring> boxTexts() {
        std::vector<std::wstring> texts;
        for (const auto& box : host.desktop.messageBoxes) texts.push_back(box.title + L": " + box.text);
        return texts;
    }
    AppState state;
    RecordingView view;
};

TEST_F(NotWritten, AReadOnlyDtdIsNamedBeforeTheRestartQuestion) {
    host.files.setReadOnly(L"C:\\Trillian\\stixe\\trillian.dtd", true);
    // The client seems to be running, so the restart question comes too. The refused DTD does not
    // end the run: the error is shown first, the skin is written and the question follows.
    host.desktop.windows[L"trillian"] = 77;
    run();
    EXPECT_EQ(boxTexts(), (std::vector<std::wstring>{
                              L"Swaplin: Error: Unable to write C:\\Trillian\\stixe\\trillian.dtd\n\n"
                              L"The file was left unchanged.\n\nAccess is denied.",
                              L"The Swaplin: Your changes won't show up until Trillian is restarted\n\n"
                              L"Restart Trillian now?"}));
    EXPECT_EQ(host.desktop.messageBoxes[0].icon, MessageBoxIcon::Information);
    EXPECT_EQ(state.exitCode, ExitCode::NotWritten);
    // The skin was still written.
    EXPECT_NE(readFile(L"C:\\Trillian\\users\\Alice\\trillian.ini").find("skin=C:\\Trillian\\skins\\Whistler\\"),
              std::string::npos);
}

TEST_F(NotWritten, AProfileThatCannotBeWrittenIsNamed) {
    // Here there is no window of the client, so the error stands alone.
    host.files.setReadOnly(L"C:\\Trillian\\users\\Alice\\trillian.ini", true);
    run();
    EXPECT_EQ(boxTexts(), (std::vector<std::wstring>{L"Swaplin: Error: Unable to write "
                                                     L"C:\\Trillian\\users\\Alice\\trillian.ini\n\n"
                                                     L"The file was left unchanged.\n\nAccess is denied."}));
    EXPECT_EQ(state.exitCode, ExitCode::NotWritten);
}

// A selected pack whose folder name the 8-bit DTD cannot hold: its row keeps
// its lines, every other row is switched, and the run says which pack was
// not switched to, in the window's OK as in a silent run.
TEST_F(NotWritten, APackTheDtdCannotNameIsReportedAndTheOtherRowsSwitched) {
    const std::wstring omega = L"\u03a9";
    makeFolder(L"C:\\Trillian\\stixe\\plugins\\" + omega);
    writeFile(L"C:\\Trillian\\stixe\\plugins\\" + omega + L"\\desc.txt", "Omega\r\nSounds of a Greek letter\r\n");
    makeFolder(L"C:\\Trillian\\stixe\\plugins\\Caf\u00e9");
    writeFile(L"C:\\Trillian\\stixe\\plugins\\Caf\u00e9\\desc.txt", "Cafe\r\nSounds that Latin-1 holds\r\n");
    makeFolder(L"C:\\Trillian\\stixe\\icons\\\u0141\u00f3d\u017a");
    // The pack's name holds %s to show that it goes into the message as text and is not taken for
    // a format.
    writeFile(L"C:\\Trillian\\stixe\\icons\\\u0141\u00f3d\u017a\\desc.txt", "Lodz 50%s\r\nA name that holds a format\r\n");
    makeFolder(L"C:\\Trillian\\stixe\\icons\\Flat");
    writeFile(L"C:\\Trillian\\stixe\\icons\\Flat\\desc.txt", "Flat\r\n");
    // Builds the expected box from the pack's name and its folder, which differ here: the pack
    // Omega lies in a folder named with the Greek letter.
    auto unwritable = [](const std::wstring& kind, const std::wstring& name, const std::wstring& folder) {
        return L"Swaplin: Error: Unable to switch to the " + kind + L" \"" + name + L"\".\n\nIts folder name \"" +
               folder + L"\" holds characters that cannot be written into C:\\Trillian\\stixe\\trillian.dtd. "
                        L"The other packs were switched; this row keeps its current pack.";
    };
    // `soundsLine` and `iconsLine` are what the DTD must hold after the run: a line with a leading
    // tab for a row that was switched, the old text for one that kept its pack.
    struct Case {
        const char* what;
        const wchar_t* sounds;
        const wchar_t* icons;
        std::vector<std::wstring> boxes;
        const char* soundsLine;
        const char* iconsLine;
    } cases[] = {
        {"a sound pack named with U+03A9", L"Omega", L"Flat", {unwritable(L"sound pack", L"Omega", omega)},
         "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Chimes/main.xml\">",
         "\t<!ENTITY ICONS SYSTEM \"../../stixe/icons/Flat/main.xml\">"},
        {"a Latin-1 name fits", L"Cafe", L"Flat", {}, "\t<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Caf\xe9/main.xml\">",
         "\t<!ENTITY ICONS SYSTEM \"../../stixe/icons/Flat/main.xml\">"},
        {"two rows, each named", L"Omega", L"Lodz",
         {unwritable(L"sound pack", L"Omega", omega), unwritable(L"icon pack", L"Lodz 50%s", L"\u0141\u00f3d\u017a")},
         "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Chimes/main.xml\">", "<!ENTITY ICONS SYSTEM \"x\">"},
    };
    for (const auto& c : cases) {
        for (int silent : {1, 0}) {
            const std::string what = std::string(c.what) + (silent ? ", silent" : ", OK in the window");
            // Each run changes both files, so they are put back before the next. The lines end in
            // LF here and are looked for with CR LF below: the rewrite gives even a row that keeps
            // its pack the new line end.
            writeFile(L"C:\\Trillian\\stixe\\trillian.dtd",
                      "<!ENTITY Sounds SYSTEM \"../../stixe/plugins/Chimes/main.xml\">\n<!ENTITY ICONS SYSTEM \"x\">\n");
            // A value that no run writes, so finding Whistler later proves that this run wrote it.
            writeFile(L"C:\\Trillian\\users\\Alice\\trillian.ini", "[General]\r\nskin=old\r\n");
            host.desktop.messageBoxes.clear();
            state = AppState();
            state.selfPath = L"swaplin.exe";
            state.trillianDir = L"C:\\Trillian";
            state.silent = silent;
            state.requestedSounds = c.sounds;
            // The request "Lodz" is enough to select the pack whose full name is "Lodz 50%s".
            state.requestedIcons = c.icons;
            MainController controller(platform, state, view);
            controller.initialise();
            // Without `silent` the run stops at the open window with the requested packs selected,
            // and OK applies them.
            if (!silent) controller.command(control::kOk, 0);
            EXPECT_TRUE(controller.closed()) << what;

            EXPECT_EQ(boxTexts(), c.boxes) << what;
            // One row that could not be switched is enough for NotWritten, although the DTD and
            // the profile were written.
            EXPECT_EQ(state.exitCode, c.boxes.empty() ? ExitCode::Done : ExitCode::NotWritten) << what;
            const std::string dtd = readFile(L"C:\\Trillian\\stixe\\trillian.dtd");
            EXPECT_NE(dtd.find(std::string(c.soundsLine) + "\r\n"), std::string::npos) << what << "\n" << dtd;
            EXPECT_NE(dtd.find(std::string(c.iconsLine) + "\r\n"), std::string::npos) << what << "\n" << dtd;
            // The profile's skin is written all the same.
            EXPECT_NE(readFile(L"C:\\Trillian\\users\\Alice\\trillian.ini").find("skin=C:\\Trillian\\skins\\Whistler\\"),
                      std::string::npos)
                << what;
        }
    }
}

TEST_F(NotWritten, ARunThatWroteEverythingEndsWithZero) {
    run();
    // The counterpart of the tests above: with nothing refused and no client running, a silent run
    // shows no box at all.
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_EQ(state.exitCode, ExitCode::Done);
}

}  // namespace
}  // namespace swaplin::testing
