// One table of platform cases, run natively against the host layer and
// under Wine against the Win32 layer. They pin down the system behaviour
// the program relies on, so that the host emulation means something.
#include <gtest/gtest.h>

#include "app/files.h"
#include "app/looks.h"
#include "app/ini.h"
#include "app/text.h"
#include "client/locator.h"
#include "install/pack_install.h"

#include <algorithm>
#include <functional>

#include "conformance/conformance.h"
#include "support/pe_image.h"
#include "support/zip_builder.h"

namespace swaplin::testing {
namespace {

class Conformance : public ::testing::Test {
protected:
    void SetUp() override { folder_ = conformanceSystem().makeEmptyFolder(); }
    void TearDown() override { conformanceSystem().endHolds(); }

    Platform& system() { return conformanceSystem().platform(); }
    FileSystem& files() { return system().files; }
    ProfileFiles& profiles() { return system().profiles; }
    std::wstring at(const std::wstring& name) const { return folder_ + L"\\" + name; }
    void put(const std::wstring& name, const std::string& bytes) {
        ASSERT_TRUE(files().writeFile(at(name), bytes)) << "cannot write the fixture file";
    }
    std::string bytesOf(const std::wstring& name) { return files().readFile(at(name)).value_or("<missing>"); }
    // Marks a case whose expectation is Windows' own and where Wine is known to differ.
    bool skipUnderWine() { return conformanceSystem().underWine(); }

    std::wstring folder_;
};

// ---- profile files: reading ----

TEST_F(Conformance, IniTextReadTrimsBlanksAndOnePairOfQuotes) {
    put(L"a.ini",
        "[Main]\r\n"
        "key =  \" two words \"  \r\n"
        "single = 'x y'\r\n"
        "mismatched=\"abc'\r\n"
        "lone=\"\r\n"
        "plain=\tvalue with\tinner tabs \t\r\n");
    struct Case {
        const wchar_t* key;
        const wchar_t* expected;
    } cases[] = {
        {L"key", L" two words "}, {L"KEY", L" two words "},       {L"single", L"x y"},
        {L"mismatched", L"\"abc'"}, {L"lone", L"\""},            {L"plain", L"value with\tinner tabs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readIniText(profiles(), at(L"a.ini"), L"main", c.key, L"dflt", 256), c.expected) << c.key;
}

TEST_F(Conformance, IniTextReadGivesDefaultForMissingPartsAndCutsItsSpaces) {
    put(L"a.ini", "[Main]\r\nnovalue\r\nx=1\r\n");
    EXPECT_EQ(readIniText(profiles(), at(L"a.ini"), L"Main", L"missing", L"dflt  ", 256), L"dflt");
    EXPECT_EQ(readIniText(profiles(), at(L"a.ini"), L"Other", L"x", L"d", 256), L"d");
    EXPECT_EQ(readIniText(profiles(), at(L"nofile.ini"), L"Main", L"x", L"d", 256), L"d");
    EXPECT_EQ(readIniText(profiles(), at(L"a.ini"), L"Main", L"novalue", L"d", 256), L"d");
}

TEST_F(Conformance, IniTextReadStoresAtMostBufferMinusOneCharacters) {
    const std::string value(40, 'v');
    put(L"a.ini", "[S]\r\nk=" + value + "\r\n");
    ProfileText cut = profiles().readString(at(L"a.ini"), L"S", L"k", L"", 31);
    EXPECT_EQ(cut.text, std::wstring(30, L'v'));
    EXPECT_EQ(cut.count, 30u);
    ProfileText exact = profiles().readString(at(L"a.ini"), L"S", L"k", L"", 41);
    EXPECT_EQ(exact.count, 40u);
}

TEST_F(Conformance, IniAnyLengthReadReturnsAWholeLongValue) {
    std::string value;
    for (int i = 0; i < 2000; ++i) value += static_cast<char>('a' + i % 26);
    put(L"a.ini", "[S]\r\nlong=" + value + "\r\n");
    std::wstring read = readIniTextWhole(profiles(), at(L"a.ini"), L"S", L"long", L"");
    EXPECT_EQ(read, std::wstring(value.begin(), value.end()));
}

TEST_F(Conformance, IniIntegerReads) {
    put(L"a.ini",
        "[S]\r\nabc=abc\r\nempty=\r\nquoted=\"\"\r\nnumber=42\r\nsigned= +7x\r\nminus=-1\r\nbig=4294967297\r\n");
    struct Case {
        const wchar_t* key;
        std::uint32_t expected;
    } cases[] = {
        {L"abc", 0},      {L"empty", 99},  {L"quoted", 99},        {L"missing", 99},
        {L"number", 42},  {L"signed", 7},  {L"minus", 4294967295u}, {L"big", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(profiles().readInt(at(L"a.ini"), L"S", c.key, 99), c.expected) << c.key;
    EXPECT_EQ(profiles().readInt(at(L"none.ini"), L"S", L"number", -5), static_cast<std::uint32_t>(-5));
}

TEST_F(Conformance, IniSectionPresentTest) {
    put(L"a.ini", "[Empty]\r\n\r\n[Filled]\r\nk=v\r\n[Bare]\r\nflag\r\n");
    EXPECT_FALSE(iniSectionPresent(profiles(), at(L"a.ini"), L"Missing"));
    EXPECT_FALSE(iniSectionPresent(profiles(), at(L"a.ini"), L"Empty"));
    EXPECT_TRUE(iniSectionPresent(profiles(), at(L"a.ini"), L"filled"));
    EXPECT_TRUE(iniSectionPresent(profiles(), at(L"a.ini"), L"Bare"));
    EXPECT_FALSE(iniSectionPresent(profiles(), at(L"none.ini"), L"Filled"));
}

TEST_F(Conformance, IniCommentOnlySectionCountsAsEmpty) {
    if (skipUnderWine()) GTEST_SKIP() << "Wine reads ';' lines as keys; Windows treats them as comments";
    put(L"a.ini", "[Notes]\r\n;k=v\r\n");
    EXPECT_FALSE(iniSectionPresent(profiles(), at(L"a.ini"), L"Notes"));
    EXPECT_EQ(readIniText(profiles(), at(L"a.ini"), L"Notes", L";k", L"d", 64), L"d");
}

// ---- profile files: writing ----

TEST_F(Conformance, IniWriteOfCanonicalFileChangesOnlyWhatItMust) {
    put(L"a.ini", "[A]\r\nx=1\r\nkey=old\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(profiles().writeString(at(L"a.ini"), L"A", L"key", L"new value"));
    EXPECT_EQ(bytesOf(L"a.ini"), "[A]\r\nx=1\r\nkey=new value\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(profiles().writeString(at(L"a.ini"), L"A", L"added", L"3"));
    EXPECT_EQ(bytesOf(L"a.ini"), "[A]\r\nx=1\r\nkey=new value\r\nadded=3\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(profiles().writeString(at(L"a.ini"), L"C", L"z", L"C:\\skins\\Blue\\"));
    EXPECT_EQ(bytesOf(L"a.ini"), "[A]\r\nx=1\r\nkey=new value\r\nadded=3\r\n[B]\r\ny=2\r\n[C]\r\nz=C:\\skins\\Blue\\\r\n");
}

TEST_F(Conformance, IniWriteKeepsEveryOtherByteOfAHandWrittenFile) {
    if (skipUnderWine()) GTEST_SKIP() << "Wine rewrites the whole file in its own layout; Windows edits in place";
    put(L"a.ini", "; notes\n\n[ General ]\n  Skin = \"old\"   \nother=1\n\n[Next]\nq = 2");
    ASSERT_TRUE(profiles().writeString(at(L"a.ini"), L"general", L"skin", L"C:\\x\\"));
    EXPECT_EQ(bytesOf(L"a.ini"), "; notes\n\n[ General ]\n  Skin = C:\\x\\\nother=1\n\n[Next]\nq = 2");
    ASSERT_TRUE(profiles().writeString(at(L"a.ini"), L"Next", L"r", L"3"));
    EXPECT_EQ(bytesOf(L"a.ini"), "; notes\n\n[ General ]\n  Skin = C:\\x\\\nother=1\n\n[Next]\nq = 2\r\nr=3\r\n");
}

TEST_F(Conformance, IniWriteCreatesAFileOnlyWhereItsFolderExists) {
    ASSERT_TRUE(profiles().writeString(at(L"new.ini"), L"General", L"skin", L"v"));
    EXPECT_EQ(bytesOf(L"new.ini"), "[General]\r\nskin=v\r\n");
    EXPECT_FALSE(profiles().writeString(at(L"missing\\new.ini"), L"General", L"skin", L"v"));
    EXPECT_FALSE(files().firstEntryExists(at(L"missing")));
}

TEST_F(Conformance, BareIniNameLivesInTheWindowsDirectory) {
    const std::wstring bare = L"swaplin-conformance-bare.ini";
    system().process.setCurrentDirectory(folder_);
    ASSERT_TRUE(profiles().writeString(bare, L"S", L"k", L"in windows"));
    const std::wstring inWindows = files().windowsDirectory() + L"\\" + bare;
    EXPECT_TRUE(files().firstEntryExists(inWindows));
    EXPECT_FALSE(files().firstEntryExists(at(bare)));
    EXPECT_EQ(readIniText(profiles(), bare, L"S", L"k", L"", 64), L"in windows");
    // A relative name with a folder part goes to the current directory instead.
    ASSERT_TRUE(profiles().writeString(L".\\" + bare, L"S", L"k", L"here"));
    EXPECT_TRUE(files().firstEntryExists(at(bare)));
    EXPECT_EQ(readIniText(profiles(), bare, L"S", L"k", L"", 64), L"in windows");
    files().deleteFile(inWindows);
}

// ---- files and folders ----

TEST_F(Conformance, FileExistsWithWildcardsAndDirectories) {
    ASSERT_EQ(files().createDirectory(at(L"sub")), kErrorSuccess);
    put(L"sub\\Alpha.TXT", "x");
    struct Case {
        const wchar_t* pattern;
        bool expected;
    } cases[] = {
        {L"sub\\alpha.txt", true}, {L"sub\\*.txt", true},  {L"sub\\AL?HA.*", true}, {L"sub\\*", true},
        {L"sub\\*.doc", false},    {L"sub\\beta.txt", false}, {L"sub", true},      {L"SUB", true},
        {L"missing\\*.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fileExists(files(), at(c.pattern)), c.expected) << c.pattern;
}

TEST_F(Conformance, FilesAreFoundWhateverTheCaseOrTheWayThePathIsWritten) {
    ASSERT_EQ(files().createDirectory(at(L"Case")), kErrorSuccess);
    ASSERT_EQ(files().createDirectory(at(L"Case\\Inner")), kErrorSuccess);
    put(L"Case\\Inner\\File.txt", "x");
    struct Case {
        const wchar_t* path;
        bool found;
    } cases[] = {
        {L"Case\\Inner\\File.txt", true},
        {L"Case\\Inner\\fILE.TXT", true},                // the last name in another case
        {L"CASE\\inner\\File.txt", true},                // the folders in another case
        {L"case\\INNER\\file.txt", true},                // both
        {L"Case\\.\\Inner\\..\\inner\\File.txt", true},  // "." and ".."
        {L"Case/Inner/File.txt", true},                   // forward slashes
        {L"Case\\Inner\\Missing.txt", false},
        {L"Case\\Missing\\File.txt", false},
        {L"Missing\\Inner\\File.txt", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytesOf(c.path), c.found ? "x" : "<missing>") << c.path;
        EXPECT_EQ(files().firstEntryExists(at(c.path)), c.found) << c.path;
    }
    // A write through a name in another case goes to the file that is there.
    ASSERT_TRUE(files().writeFile(at(L"CASE\\INNER\\FILE.TXT"), "y"));
    EXPECT_EQ(bytesOf(L"Case\\Inner\\File.txt"), "y");
    auto listing = files().listDirectory(at(L"Case\\Inner\\*.txt"));
    ASSERT_TRUE(listing.has_value());
    ASSERT_EQ(listing->size(), 1u);
    EXPECT_EQ((*listing)[0].name, L"File.txt");
}

TEST_F(Conformance, CreateDirectoryResultCodes) {
    EXPECT_EQ(files().createDirectory(at(L"one")), kErrorSuccess);
    EXPECT_EQ(files().createDirectory(at(L"one")), kErrorAlreadyExists);
    EXPECT_EQ(files().createDirectory(at(L"absent\\two")), kErrorPathNotFound);
}

TEST_F(Conformance, DirectoryChainCreationWalksExistingPrefixes) {
    ASSERT_EQ(files().createDirectory(at(L"addons")), kErrorSuccess);
    createDirectoryChain(files(), at(L"addons\\Swaplin\\deep"));
    EXPECT_TRUE(fileExists(files(), at(L"addons\\Swaplin\\deep")));
    createDirectoryChain(files(), at(L"trailing\\"));
    EXPECT_TRUE(fileExists(files(), at(L"trailing")));
    // A relative chain is made against the current directory.
    ASSERT_TRUE(system().process.setCurrentDirectory(folder_));
    createDirectoryChain(files(), L"rel\\a");
    EXPECT_TRUE(fileExists(files(), at(L"rel\\a")));
}

// ---- safe replacement ----

TEST_F(Conformance, TemporaryFilesGetNamesNothingElseHas) {
    auto first = files().createTemporaryFile(folder_, L"SWt");
    auto second = files().createTemporaryFile(folder_, L"SWt");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const std::wstring& path : {*first, *second}) {
        const std::wstring name = path.substr(path.rfind(L'\\') + 1);
        EXPECT_TRUE(startsWithNoCase(name, L"SWt") && equalsNoCase(name.substr(name.size() - 4), L".tmp")) << name;
        EXPECT_TRUE(equalsNoCase(path.substr(0, path.rfind(L'\\')), folder_)) << path;
        EXPECT_EQ(files().readFile(path), std::string());
        // The pattern the program clears its leftovers by finds it.
        EXPECT_TRUE(fileExists(files(), folder_ + L"\\SWt*.tmp"));
    }
    EXPECT_FALSE(files().createTemporaryFile(at(L"missing"), L"SWt"));
}

// The age of a leftover temporary file: its last write time on the clock
// of the process.
TEST_F(Conformance, LastWriteTimeCountsAsTheClockDoes) {
    const std::int64_t before = system().process.currentTimeSeconds();
    put(L"written", "bytes");
    const std::optional<std::int64_t> written = files().lastWriteTimeSeconds(at(L"written"));
    const std::int64_t after = system().process.currentTimeSeconds();
    ASSERT_TRUE(written.has_value());
    // Some volumes keep times to two seconds only (FAT).
    EXPECT_GE(*written, before - 2);
    EXPECT_LE(*written, after + 2);
    EXPECT_FALSE(files().lastWriteTimeSeconds(at(L"missing")));
    EXPECT_FALSE(files().lastWriteTimeSeconds(at(L"missing\\written")));
}

TEST_F(Conformance, MoveWithoutReplaceGivesOnlyAFreeName) {
    put(L"new", "new");
    put(L"taken", "taken");
    ASSERT_EQ(files().createDirectory(at(L"folder")), kErrorSuccess);
    EXPECT_FALSE(files().moveFileNoReplace(at(L"new"), at(L"taken")));
    EXPECT_FALSE(files().moveFileNoReplace(at(L"new"), at(L"folder")));
    EXPECT_EQ(bytesOf(L"taken"), "taken");
    EXPECT_TRUE(files().moveFileNoReplace(at(L"new"), at(L"free")));
    EXPECT_EQ(bytesOf(L"free"), "new");
    EXPECT_EQ(bytesOf(L"new"), "<missing>");
    EXPECT_TRUE(files().flushFile(at(L"free")));
    EXPECT_FALSE(files().flushFile(at(L"missing")));
}

// A finished pack folder gets its name in one step, with all it holds, and
// only where nothing of that name is (letters without case).
TEST_F(Conformance, FolderMoveWithoutReplaceGivesOnlyAFreeName) {
    ASSERT_EQ(files().createDirectory(at(L".SWi1")), kErrorSuccess);
    ASSERT_EQ(files().createDirectory(at(L".SWi1\\sub")), kErrorSuccess);
    put(L".SWi1\\sub\\a.txt", "a");
    ASSERT_EQ(files().createDirectory(at(L"Taken")), kErrorSuccess);
    put(L"file", "f");
    EXPECT_FALSE(files().moveFolderNoReplace(at(L".SWi1"), at(L"taken")));
    EXPECT_FALSE(files().moveFolderNoReplace(at(L".SWi1"), at(L"FILE")));
    EXPECT_FALSE(files().moveFolderNoReplace(at(L"missing"), at(L"free")));
    EXPECT_TRUE(files().moveFolderNoReplace(at(L".SWi1"), at(L"Pack")));
    EXPECT_EQ(bytesOf(L"Pack\\sub\\a.txt"), "a");
    EXPECT_FALSE(fileExists(files(), at(L".SWi1")));
    EXPECT_EQ(bytesOf(L"file"), "f");
}

TEST_F(Conformance, FolderRemovalTakesOnlyAnEmptyFolder) {
    ASSERT_EQ(files().createDirectory(at(L"full")), kErrorSuccess);
    put(L"full\\a", "a");
    ASSERT_EQ(files().createDirectory(at(L"empty")), kErrorSuccess);
    EXPECT_FALSE(files().removeFolder(at(L"full")));
    EXPECT_EQ(bytesOf(L"full\\a"), "a");
    EXPECT_FALSE(files().removeFolder(at(L"full\\a")));  // a file is no folder
    EXPECT_TRUE(files().removeFolder(at(L"empty")));
    EXPECT_FALSE(fileExists(files(), at(L"empty")));
    EXPECT_FALSE(files().removeFolder(at(L"missing")));
}

// Whether a folder takes a new file is asked by making one: it is gone at
// once, a missing folder or a file says no, and the last error stays.
TEST_F(Conformance, FolderTakesNewFilesLeavesNothingBehind) {
    put(L"file", "x");
    ASSERT_EQ(files().createDirectory(at(L"sub")), kErrorSuccess);
    EXPECT_FALSE(files().readFile(at(L"missing")).has_value());
    const std::uint32_t before = files().lastError();
    EXPECT_TRUE(files().folderAcceptsNewFiles(folder_));
    EXPECT_TRUE(files().folderAcceptsNewFiles(at(L"sub")));
    EXPECT_FALSE(files().folderAcceptsNewFiles(at(L"none")));
    EXPECT_FALSE(files().folderAcceptsNewFiles(at(L"file")));
    EXPECT_EQ(files().lastError(), before);
    auto entries = files().listDirectory(at(L"*"));
    ASSERT_TRUE(entries);
    std::vector<std::wstring> names;
    for (const auto& entry : *entries)
        if (entry.name != L"." && entry.name != L"..") names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"file", L"sub"}));
}

// A copy carries the read-only attribute along, and a read-only file is
// never replaced until the attribute is cleared. (Wine as root would let
// the replace through; the program looks at the attribute itself.)
// ---- installing packs ----

TEST_F(Conformance, CreateNewWritesOnlyUnderANameNothingHasYet) {
    ASSERT_TRUE(files().createNewFile(at(L"new.txt"), "fresh"));
    EXPECT_EQ(bytesOf(L"new.txt"), "fresh");
    // Another case of the name, or a folder of it: taken, and the file stays.
    ASSERT_EQ(files().createDirectory(at(L"folder")), kErrorSuccess);
    for (const wchar_t* name : {L"NEW.TXT", L"new.txt"}) {
        EXPECT_FALSE(files().createNewFile(at(name), "again")) << name;
        EXPECT_EQ(files().lastError(), kErrorFileExists) << name;
    }
    EXPECT_FALSE(files().createNewFile(at(L"FOLDER"), "again"));
    EXPECT_EQ(bytesOf(L"new.txt"), "fresh");
    EXPECT_FALSE(files().createNewFile(at(L"missing\\x.txt"), "x"));
    EXPECT_EQ(files().lastError(), kErrorPathNotFound);
}

TEST_F(Conformance, ANewFileWrittenInChunksTakesAFreeNameAndKeepsTheirOrder) {
    auto file = files().createNewFileForWriting(at(L"chunks.bin"));
    ASSERT_TRUE(file);
    // Chunks of every kind of size, an empty one too, one after the other.
    std::string expected;
    char fill = 'a';
    for (std::size_t size : {1u, 0u, 4096u, 70001u, 3u}) {
        const std::string chunk(size, fill++);
        ASSERT_TRUE(file->write(chunk.data(), chunk.size())) << size;
        expected += chunk;
    }
    // Open, it is already there for another creation.
    EXPECT_FALSE(files().createNewFileForWriting(at(L"CHUNKS.BIN")));
    EXPECT_EQ(files().lastError(), kErrorFileExists);
    ASSERT_TRUE(file->close());
    EXPECT_EQ(bytesOf(L"chunks.bin"), expected);

    // Another case of the name, or a folder of it: taken, and the file stays.
    ASSERT_EQ(files().createDirectory(at(L"folder")), kErrorSuccess);
    EXPECT_FALSE(files().createNewFileForWriting(at(L"Chunks.Bin")));
    EXPECT_EQ(files().lastError(), kErrorFileExists);
    EXPECT_FALSE(files().createNewFileForWriting(at(L"FOLDER")));
    EXPECT_EQ(bytesOf(L"chunks.bin"), expected);
    EXPECT_FALSE(files().createNewFileForWriting(at(L"missing\\x.bin")));
    EXPECT_EQ(files().lastError(), kErrorPathNotFound);

    // Let go without close, it is closed, holding what was written.
    {
        auto dropped = files().createNewFileForWriting(at(L"dropped.bin"));
        ASSERT_TRUE(dropped);
        ASSERT_TRUE(dropped->write("abc", 3));
    }
    EXPECT_EQ(bytesOf(L"dropped.bin"), "abc");
}

TEST_F(Conformance, FileSizeIsAQuestionAboutFilesOnly) {
    put(L"five.bin", "12345");
    put(L"empty.bin", "");
    files().createDirectory(at(L"sub"));
    files().deleteFile(at(L"missing"));  // a failure, so that the last error is known
    const std::uint32_t before = files().lastError();
    EXPECT_EQ(files().fileSize(at(L"five.bin")), std::optional<std::uint64_t>(5));
    EXPECT_EQ(files().fileSize(at(L"EMPTY.BIN")), std::optional<std::uint64_t>(0));
    EXPECT_EQ(files().fileSize(at(L"missing")), std::nullopt);
    EXPECT_EQ(files().fileSize(at(L"sub")), std::nullopt);
    EXPECT_EQ(files().lastError(), before);
}

// Wine 8 makes no junction or symbolic link through its calls; the
// end-to-end test tests/e2e/archive_tools_test.sh puts a link into the Wine
// prefix from Linux instead.
constexpr char kNoLinks[] = "this system makes no folder links through its calls";

TEST_F(Conformance, AFolderLinkIsListedAsAReparsePointAndRemovedAsALink) {
    ASSERT_EQ(files().createDirectory(at(L"target")), kErrorSuccess);
    put(L"target\\kept.txt", "kept");
    ASSERT_EQ(files().createDirectory(at(L"holder")), kErrorSuccess);
    if (!conformanceSystem().makeFolderLink(at(L"holder\\link"), at(L"target"))) GTEST_SKIP() << kNoLinks;
    const auto listed = files().listDirectory(at(L"holder\\*"));
    ASSERT_TRUE(listed);
    const auto link = std::find_if(listed->begin(), listed->end(), [](const DirectoryEntry& e) { return e.name == L"link"; });
    ASSERT_NE(link, listed->end());
    EXPECT_TRUE(link->isDirectory);
    EXPECT_TRUE(link->isReparsePoint);
    const auto plain = files().listDirectory(at(L"target"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->front().isReparsePoint);
    // Through the link the target's file is seen; removing the link leaves it.
    EXPECT_EQ(bytesOf(L"holder\\link\\kept.txt"), "kept");
    EXPECT_TRUE(files().removeFolder(at(L"holder\\link")));
    EXPECT_FALSE(files().firstEntryExists(at(L"holder\\link")));
    EXPECT_EQ(bytesOf(L"target\\kept.txt"), "kept");
}

TEST_F(Conformance, AnInstallRemovesALinkInALeftoverWithoutFollowingIt) {
    // The case's folder stands for the installation: its icons folder holds
    // what an interrupted install left, a link to a folder with a file among it.
    const std::wstring icons = at(L"stixe\\icons");
    createDirectoryChain(files(), icons + L"\\.SWi1\\half");
    ASSERT_EQ(files().createDirectory(at(L"target")), kErrorSuccess);
    put(L"target\\kept.txt", "kept");
    if (!conformanceSystem().makeFolderLink(icons + L"\\.SWi1\\half\\link", at(L"target"))) GTEST_SKIP() << kNoLinks;
    ASSERT_TRUE(conformanceSystem().makeFolderLink(icons + L"\\.SWi2", at(L"target")));
    put(L"Neon.zip", makeZip({zipFile("desc.txt", "Neon\n")}));
    const auto installed = installPack(system(), folder_, InstallRequest{at(L"Neon.zip"), PackKind::Icons, false});
    ASSERT_TRUE(installed && *installed);
    EXPECT_EQ(bytesOf(L"stixe\\icons\\Neon\\desc.txt"), "Neon\n");
    EXPECT_FALSE(files().firstEntryExists(icons + L"\\.SWi1"));
    EXPECT_FALSE(files().firstEntryExists(icons + L"\\.SWi2"));
    EXPECT_EQ(bytesOf(L"target\\kept.txt"), "kept");
}

TEST_F(Conformance, ReadOnlyAttributeTravelsWithCopiesAndBlocksReplacing) {
    put(L"dtd", "dtd");
    put(L"new", "new");
    EXPECT_FALSE(files().isReadOnly(at(L"dtd")));
    ASSERT_TRUE(files().setReadOnly(at(L"dtd"), true));
    EXPECT_TRUE(files().isReadOnly(at(L"dtd")));
    ASSERT_TRUE(files().copyFile(at(L"dtd"), at(L"dtd.bak"), false));
    EXPECT_TRUE(files().isReadOnly(at(L"dtd.bak")));
    EXPECT_FALSE(files().replaceFile(at(L"new"), at(L"dtd.bak")));
    EXPECT_EQ(bytesOf(L"dtd.bak"), "dtd");
    ASSERT_TRUE(files().setReadOnly(at(L"dtd.bak"), false));
    EXPECT_FALSE(files().isReadOnly(at(L"dtd.bak")));
    EXPECT_TRUE(files().replaceFile(at(L"new"), at(L"dtd.bak")));
    EXPECT_EQ(bytesOf(L"dtd.bak"), "new");
    files().setReadOnly(at(L"dtd"), false);
}

// A hard link is a second name of the same file: the same bytes and the
// same read-only attribute under both, a taken name refused (names compared
// without case), and either name renamed, replaced or removed without the
// other. The backup of the DTD is made this way.
TEST_F(Conformance, HardLinkIsASecondNameOfTheFile) {
    put(L"dtd", "old");
    put(L"taken", "taken");
    put(L"dtd.bak", "an older backup");
    ASSERT_EQ(files().createDirectory(at(L"folder")), kErrorSuccess);
    ASSERT_TRUE(files().createHardLink(at(L"dtd"), at(L"SWt1.tmp")));
    EXPECT_EQ(bytesOf(L"SWt1.tmp"), "old");
    EXPECT_FALSE(files().createHardLink(at(L"dtd"), at(L"taken")));
    EXPECT_FALSE(files().createHardLink(at(L"dtd"), at(L"swt1.TMP")));
    EXPECT_FALSE(files().createHardLink(at(L"dtd"), at(L"folder")));
    EXPECT_FALSE(files().createHardLink(at(L"missing"), at(L"other")));
    EXPECT_FALSE(files().createHardLink(at(L"folder"), at(L"other")));
    EXPECT_EQ(bytesOf(L"taken"), "taken");
    EXPECT_EQ(bytesOf(L"other"), "<missing>");

    // The attribute belongs to the file, not to the name.
    ASSERT_TRUE(files().setReadOnly(at(L"dtd"), true));
    EXPECT_TRUE(files().isReadOnly(at(L"SWt1.tmp")));
    ASSERT_TRUE(files().setReadOnly(at(L"SWt1.tmp"), false));
    EXPECT_FALSE(files().isReadOnly(at(L"dtd")));

    // Swapped in for the backup, then the first name replaced: the backup keeps the old bytes.
    ASSERT_TRUE(files().replaceFile(at(L"SWt1.tmp"), at(L"dtd.bak")));
    EXPECT_EQ(bytesOf(L"dtd.bak"), "old");
    EXPECT_EQ(bytesOf(L"SWt1.tmp"), "<missing>");
    put(L"new", "new");
    ASSERT_TRUE(files().replaceFile(at(L"new"), at(L"dtd")));
    EXPECT_EQ(bytesOf(L"dtd"), "new");
    EXPECT_EQ(bytesOf(L"dtd.bak"), "old");

    // Removing one name leaves the other.
    ASSERT_TRUE(files().createHardLink(at(L"dtd"), at(L"second")));
    EXPECT_TRUE(files().deleteFile(at(L"dtd")));
    EXPECT_EQ(bytesOf(L"second"), "new");
}

// ---- the reasons of failures, and the wait for a short hold ----

// Each failing operation leaves the system's code for why; a successful one
// leaves the code as it was.
TEST_F(Conformance, FailuresLeaveTheSystemsCode) {
    put(L"file", "file");
    put(L"taken", "taken");
    ASSERT_EQ(files().createDirectory(at(L"full")), kErrorSuccess);
    put(L"full\\a", "a");
    struct Case {
        const char* what;
        std::function<bool()> operation;  // true when it succeeded
        std::uint32_t code;
    } cases[] = {
        {"read a missing file", [&] { return files().readFile(at(L"missing")).has_value(); }, kErrorFileNotFound},
        {"read in a missing folder", [&] { return files().readFile(at(L"none\\file")).has_value(); },
         kErrorPathNotFound},
        {"read a folder", [&] { return files().readFile(at(L"full")).has_value(); }, kErrorAccessDenied},
        {"delete a missing file", [&] { return files().deleteFile(at(L"missing")); }, kErrorFileNotFound},
        {"delete in a missing folder", [&] { return files().deleteFile(at(L"none\\file")); }, kErrorPathNotFound},
        {"replace from a missing file", [&] { return files().replaceFile(at(L"missing"), at(L"file")); },
         kErrorFileNotFound},
        {"move onto a taken name", [&] { return files().moveFileNoReplace(at(L"file"), at(L"taken")); },
         kErrorAlreadyExists},
        {"copy onto a taken name", [&] { return files().copyFile(at(L"file"), at(L"taken"), true); },
         kErrorFileExists},
        {"link onto a taken name", [&] { return files().createHardLink(at(L"file"), at(L"taken")); },
         kErrorAlreadyExists},
        {"make a folder that is there", [&] { return files().createDirectory(at(L"full")) == kErrorSuccess; },
         kErrorAlreadyExists},
        {"make a folder in a missing one", [&] { return files().createDirectory(at(L"none\\sub")) == kErrorSuccess; },
         kErrorPathNotFound},
        {"remove a folder that holds a file", [&] { return files().removeFolder(at(L"full")); },
         kErrorDirectoryNotEmpty},
        {"a temporary file in a missing folder",
         [&] { return files().createTemporaryFile(at(L"none"), L"SWt").has_value(); }, kErrorDirectoryInvalid},
        {"list a missing folder", [&] { return files().listDirectory(at(L"none\\*")).has_value(); },
         kErrorPathNotFound},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.operation()) << c.what;
        EXPECT_EQ(files().lastError(), c.code) << c.what;
        // Successes and questions leave it.
        ASSERT_TRUE(files().readFile(at(L"file")).has_value());
        ASSERT_TRUE(files().copyFile(at(L"file"), at(L"copy"), false));
        ASSERT_TRUE(files().deleteFile(at(L"copy")));
        files().firstEntryExists(at(L"missing"));
        files().isReadOnly(at(L"missing"));
        files().productVersion(at(L"missing.exe"));
        EXPECT_EQ(files().lastError(), c.code) << c.what << ", after successes";
    }
}

// The system's own sentence for a code: one line, without the line break
// FormatMessageW ends it with, and nothing for a code it does not know.
TEST_F(Conformance, SystemMessagesAreOneLinePerCode) {
    Process& process = system().process;
    std::vector<std::wstring> seen;
    for (std::uint32_t code : {kErrorFileNotFound, kErrorAccessDenied, kErrorSharingViolation}) {
        const std::wstring text = process.systemMessage(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos) << code;
        EXPECT_TRUE(!text.empty() && text.back() != L' ' && text.back() != L'\t') << code;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), text), seen.end()) << code;
        seen.push_back(text);
    }
    EXPECT_EQ(process.systemMessage(0x2A5F1), L"");
}

// Wine's texts are its own shorter ones ("File not found.", "Access
// denied.", "Sharing violation."); Windows gives these.
TEST_F(Conformance, SystemMessagesAreWindowsOwnTexts) {
    if (skipUnderWine()) GTEST_SKIP() << "Wine words the system's messages in its own way";
    Process& process = system().process;
    EXPECT_EQ(process.systemMessage(kErrorFileNotFound), L"The system cannot find the file specified.");
    EXPECT_EQ(process.systemMessage(kErrorAccessDenied), L"Access is denied.");
    EXPECT_EQ(process.systemMessage(kErrorSharingViolation),
              L"The process cannot access the file because it is being used by another process.");
}

// A virus scanner opens the file that was just written for a moment: a
// replace over it waits until it lets go, here 300 ms after the temporary
// file of the replacement appeared.
TEST_F(Conformance, AReplaceWaitsForAShortHold) {
    put(L"trillian.dtd", "old");
    conformanceSystem().holdFile(at(L"trillian.dtd"), 300, at(L"SWt*.tmp"));
    files().readFile(at(L"missing"));  // a code of its own before the replace
    ASSERT_EQ(files().lastError(), kErrorFileNotFound);
    const std::uint64_t start = conformanceSystem().milliseconds();
    auto temporary = files().createTemporaryFile(folder_, L"SWt");
    ASSERT_TRUE(temporary);
    ASSERT_TRUE(files().writeFile(*temporary, "new"));
    // Held, the file can still be read.
    EXPECT_EQ(bytesOf(L"trillian.dtd"), "old");
    EXPECT_TRUE(files().replaceFile(*temporary, at(L"trillian.dtd")));
    const std::uint64_t waited = conformanceSystem().milliseconds() - start;
    RecordProperty("waited_ms", std::to_string(waited));
    EXPECT_EQ(bytesOf(L"trillian.dtd"), "new");
    EXPECT_GE(waited, 250u) << "the replace went through while the file was held";
    EXPECT_LT(waited, 1800u);
    EXPECT_EQ(files().lastError(), kErrorFileNotFound) << "a success after a wait leaves the code";
}

// A hold longer than the wait: the replace fails after about two seconds
// with the sharing violation, and both files stay as they were.
TEST_F(Conformance, AReplaceGivesUpOnALongHoldWithASharingViolation) {
    put(L"trillian.dtd", "old");
    conformanceSystem().holdFile(at(L"trillian.dtd"), 5000, at(L"SWt*.tmp"));
    const std::uint64_t start = conformanceSystem().milliseconds();
    auto temporary = files().createTemporaryFile(folder_, L"SWt");
    ASSERT_TRUE(temporary);
    ASSERT_TRUE(files().writeFile(*temporary, "new"));
    EXPECT_FALSE(files().replaceFile(*temporary, at(L"trillian.dtd")));
    const std::uint64_t waited = conformanceSystem().milliseconds() - start;
    RecordProperty("waited_ms", std::to_string(waited));
    EXPECT_EQ(files().lastError(), kErrorSharingViolation);
    EXPECT_GE(waited, 1500u) << "gave up without waiting";
    EXPECT_LT(waited, 4000u) << "waited for the whole hold";
    EXPECT_EQ(bytesOf(L"trillian.dtd"), "old");
    EXPECT_EQ(files().readFile(*temporary), "new");
}

// The read-only attribute is a true refusal: no wait.
TEST_F(Conformance, AReadOnlyFileIsRefusedAtOnce) {
    put(L"trillian.dtd", "old");
    put(L"new", "new");
    ASSERT_TRUE(files().setReadOnly(at(L"trillian.dtd"), true));
    const std::uint64_t start = conformanceSystem().milliseconds();
    EXPECT_FALSE(files().replaceFile(at(L"new"), at(L"trillian.dtd")));
    EXPECT_EQ(files().lastError(), kErrorAccessDenied);
    EXPECT_FALSE(files().deleteFile(at(L"trillian.dtd")));
    EXPECT_EQ(files().lastError(), kErrorAccessDenied);
    EXPECT_LT(conformanceSystem().milliseconds() - start, 500u) << "waited on a read-only file";
    EXPECT_EQ(bytesOf(L"trillian.dtd"), "old");
    EXPECT_EQ(bytesOf(L"new"), "new");
    ASSERT_TRUE(files().setReadOnly(at(L"trillian.dtd"), false));
}

// What a held file refuses (deleting, renaming, writing without sharing) is
// waited for; what it lets others do (reading, flushing, a second name, its
// attributes) goes through at once.
TEST_F(Conformance, AHeldFileRefusesOnlyWhatItsShareModeForbids) {
    struct Refused {
        const char* what;
        std::function<bool()> operation;
        const char* left;  // the held file's bytes afterwards, "<missing>" when it went
    } refused[] = {
        {"delete", [&] { return files().deleteFile(at(L"held")); }, "<missing>"},
        {"rename", [&] { return files().moveFileNoReplace(at(L"held"), at(L"moved")); }, "<missing>"},
        {"write", [&] { return files().writeFile(at(L"held"), "written"); }, "written"},
    };
    for (const auto& c : refused) {
        put(L"held", "held");
        files().deleteFile(at(L"moved"));
        conformanceSystem().holdFile(at(L"held"), 300, at(L"go*"));
        const std::uint64_t start = conformanceSystem().milliseconds();
        put(L"go", "");
        EXPECT_TRUE(c.operation()) << c.what;
        EXPECT_GE(conformanceSystem().milliseconds() - start, 250u) << c.what << " went through while held";
        EXPECT_EQ(bytesOf(L"held"), c.left) << c.what;
        conformanceSystem().endHolds();
        files().deleteFile(at(L"go"));
    }

    put(L"held", "held");
    conformanceSystem().holdFile(at(L"held"), 5000);
    const std::uint64_t start = conformanceSystem().milliseconds();
    EXPECT_EQ(bytesOf(L"held"), "held");
    EXPECT_TRUE(files().flushFile(at(L"held")));
    EXPECT_TRUE(files().createHardLink(at(L"held"), at(L"second")));
    EXPECT_TRUE(files().setReadOnly(at(L"held"), true));
    EXPECT_TRUE(files().setReadOnly(at(L"held"), false));
    EXPECT_LT(conformanceSystem().milliseconds() - start, 1000u) << "waited for what the hold allows";
}

// A swap asks whether a file can be renamed before it makes a name that it
// could not take back: a held file cannot, and neither can a hard link of
// it, which shares the hold.
TEST_F(Conformance, AHeldFileAndItsLinksCannotBeOpenedToRename) {
    put(L"free", "free");
    EXPECT_TRUE(files().openToRename(at(L"free")));
    EXPECT_FALSE(files().openToRename(at(L"missing")));
    EXPECT_EQ(files().lastError(), kErrorFileNotFound);
    put(L"held", "held");
    ASSERT_TRUE(files().createHardLink(at(L"held"), at(L"second")));
    conformanceSystem().holdFile(at(L"held"), 5000);
    const std::uint64_t start = conformanceSystem().milliseconds();
    EXPECT_FALSE(files().openToRename(at(L"second")));
    EXPECT_EQ(files().lastError(), kErrorSharingViolation);
    EXPECT_GE(conformanceSystem().milliseconds() - start, 1500u) << "gave up without waiting";
    conformanceSystem().endHolds();
    EXPECT_TRUE(files().openToRename(at(L"second")));
    EXPECT_EQ(bytesOf(L"second"), "held");
}

TEST_F(Conformance, ProductVersionOfAPeFile) {
    put(L"client.exe", makePeImage({3, 1, 5, 591}));
    put(L"nofixed.exe", makePeImage({3, 1, 5, 591}, false));
    put(L"text.exe", "just text");
    auto version = files().productVersion(at(L"client.exe"));
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->mostSignificant, (3u << 16) | 1u);
    EXPECT_EQ(version->leastSignificant, (5u << 16) | 591u);
    EXPECT_FALSE(files().productVersion(at(L"text.exe")).has_value());
    EXPECT_FALSE(files().productVersion(at(L"missing.exe")).has_value());
    EXPECT_FALSE(files().productVersion(at(L"nofixed.exe")).has_value());

    struct Case {
        const wchar_t* file;
        int a, b, c, d, expected;
    } cases[] = {
        {L"client.exe", 3, 1, 5, 591, 0},  {L"client.exe", 3, 1, 5, 592, -1}, {L"client.exe", 3, 0, 9, 9999, 1},
        {L"client.exe", 0, 0, 0, 0, 1},    {L"client.exe", -1, 9, 9, 9, 1},   {L"missing.exe", 0, 0, 0, 0, -2},
        {L"text.exe", 0, 0, 0, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareFileVersion(files(), at(c.file), c.a, c.b, c.c, c.d), c.expected)
            << c.file << " " << c.a << "." << c.b << "." << c.c << "." << c.d;
}

}  // namespace
}  // namespace swaplin::testing

namespace swaplin::testing {
namespace {

std::string listed(const std::optional<std::vector<DirectoryEntry>>& entries) {
    if (!entries) return "<none>";
    std::vector<std::string> names;
    for (const auto& e : *entries) {
        std::string name(e.name.begin(), e.name.end());
        names.push_back(name + (e.isDirectory ? "/" : ""));
    }
    std::sort(names.begin(), names.end());  // the delivery order is the system's own
    std::string out;
    for (const auto& n : names) out += n + " ";
    return out;
}

TEST_F(Conformance, FolderListingWithDotsCaseAndWildcards) {
    ASSERT_EQ(files().createDirectory(at(L"list")), kErrorSuccess);
    ASSERT_EQ(files().createDirectory(at(L"list\\Sub")), kErrorSuccess);
    put(L"list\\Beta.txt", "b");
    put(L"list\\alpha", "a");
    put(L"list\\Gamma.TSZ", "g");
    EXPECT_EQ(listed(files().listDirectory(at(L"list\\*.*"))), "../ ./ Beta.txt Gamma.TSZ Sub/ alpha ");
    EXPECT_EQ(listed(files().listDirectory(at(L"list\\*.tsz"))), "Gamma.TSZ ");
    EXPECT_EQ(listed(files().listDirectory(at(L"list\\BETA.TXT"))), "Beta.txt ");
    EXPECT_EQ(listed(files().listDirectory(at(L"list\\?lpha"))), "alpha ");
    EXPECT_EQ(listed(files().listDirectory(at(L"list\\*.doc"))), "<none>");
    EXPECT_EQ(listed(files().listDirectory(at(L"missing\\*.*"))), "<none>");
}

TEST_F(Conformance, RegistryStringReadsFromTheChosenView) {
    const std::wstring key = L"Software\\SwaplinConformance\\Uninstall";
    conformanceSystem().setRegistryString(RegistryRoot::LocalMachine, key, L"UninstallString",
                                          L"\"C:\\Program Files (x86)\\Trillian\\uninstall.exe\"", RegistryView::Bits32);
    conformanceSystem().setRegistryString(RegistryRoot::CurrentUser, key, L"", L"C:\\Studio", RegistryView::Default);
    auto& registry = system().registry;
    EXPECT_EQ(registry.readString(RegistryRoot::LocalMachine, key, L"uninstallstring", RegistryView::Bits32),
              L"\"C:\\Program Files (x86)\\Trillian\\uninstall.exe\"");
    EXPECT_FALSE(registry.readString(RegistryRoot::LocalMachine, key, L"UninstallString", RegistryView::Bits64));
    EXPECT_FALSE(registry.readString(RegistryRoot::LocalMachine, key, L"Other", RegistryView::Bits32));
    EXPECT_FALSE(registry.readString(RegistryRoot::LocalMachine, key + L"\\Missing", L"UninstallString",
                                     RegistryView::Bits32));
    EXPECT_EQ(registry.readString(RegistryRoot::CurrentUser, key, L"", RegistryView::Default), L"C:\\Studio");
}

TEST_F(Conformance, RegistryDefaultValueOfTheCurrentUser) {
    // Where Stixe Studio records its folder: the key's default value.
    // A key of its own in every run: the Wine prefix keeps what earlier runs wrote.
    std::wstring run = folder_;
    std::replace(run.begin(), run.end(), L'\\', L'_');
    const std::wstring key = L"Software\\SwaplinConformance\\Studio " + run;
    conformanceSystem().setRegistryString(RegistryRoot::CurrentUser, key, L"Named", L"x", RegistryView::Default);
    auto& registry = system().registry;
    EXPECT_FALSE(registry.readString(RegistryRoot::CurrentUser, key, L"", RegistryView::Default))
        << "a key without a default value";
    conformanceSystem().setRegistryString(RegistryRoot::CurrentUser, key, L"", L"", RegistryView::Default);
    EXPECT_EQ(registry.readString(RegistryRoot::CurrentUser, key, L"", RegistryView::Default), L"");
    const std::wstring folder(300, L'f');
    conformanceSystem().setRegistryString(RegistryRoot::CurrentUser, key, L"", folder, RegistryView::Default);
    EXPECT_EQ(registry.readString(RegistryRoot::CurrentUser, key, L"", RegistryView::Default), folder);
    EXPECT_FALSE(registry.readString(RegistryRoot::LocalMachine, key, L"", RegistryView::Default));
}

TEST_F(Conformance, VersionGateReadsTheClientsProductVersion) {
    struct Case {
        VersionQuad version;
        bool accepted;
    } cases[] = {{{1, 9, 0, 0}, false}, {{2, 0, 0, 0}, true}, {{3, 1, 0, 0}, true}};
    for (const auto& c : cases) {
        put(L"Trillian.exe", makePeImage(c.version));
        system().process.setCurrentDirectory(files().windowsDirectory());
        AppState state;
        state.trillianDir = folder_;
        EXPECT_EQ(static_cast<bool>(checkClientVersion(system(), state)), c.accepted) << c.version.major << "." << c.version.minor;
        EXPECT_EQ(state.clientVersion.major(), c.version.major);
        EXPECT_EQ(state.clientVersion.minor(), c.version.minor);
        EXPECT_TRUE(equalsNoCase(system().process.currentDirectory(), folder_));
    }
}

TEST_F(Conformance, AFileMovedToTheRecycleBinLeavesItsFolderAndTheRestStays) {
    put(L"Night.ini", "look");
    put(L"Day.ini", "other");
    ASSERT_TRUE(files().moveToRecycleBin(at(L"Night.ini")));
    EXPECT_FALSE(fileExists(files(), at(L"Night.ini")));
    EXPECT_EQ(bytesOf(L"Day.ini"), "other");
    // A file that is not there stays a failure, and nothing else goes.
    EXPECT_FALSE(files().moveToRecycleBin(at(L"Night.ini")));
    EXPECT_NE(files().lastError(), kErrorSuccess);
    EXPECT_EQ(bytesOf(L"Day.ini"), "other");
}

TEST_F(Conformance, ALookFileIsReadWithAnyNameThroughTheIniFunctions) {
    Look look;
    look.pack(PackKind::Emoticons) = L"\u0421\u043c\u0430\u0439\u043b\u044b";  // Cyrillic
    look.pack(PackKind::Sounds) = L"\u97f3\u58f0";                              // CJK
    look.pack(PackKind::Skin) = L"Caf\u00e9 = Cr\u00e8me";
    look.pack(PackKind::Icons) = L" Blue ";  // blanks at its ends
    look.pack(PackKind::Interface) = L"\"Quoted\"";
    put(L"look.ini", lookFileBytes(look));
    const auto read = readLook(files(), profiles(), at(L"look.ini"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pack(PackKind::Emoticons), look.pack(PackKind::Emoticons));
    EXPECT_EQ(read->pack(PackKind::Sounds), look.pack(PackKind::Sounds));
    EXPECT_EQ(read->pack(PackKind::Skin), look.pack(PackKind::Skin));
    EXPECT_EQ(read->pack(PackKind::Icons), look.pack(PackKind::Icons));
    EXPECT_EQ(read->pack(PackKind::Interface), look.pack(PackKind::Interface));
    EXPECT_FALSE(readLook(files(), profiles(), at(L"none.ini")));
}

}  // namespace
}  // namespace swaplin::testing
