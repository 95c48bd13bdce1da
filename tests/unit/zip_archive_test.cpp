// The zip reader on archives written byte by byte: the names it decodes,
// the bytes it unpacks, and every archive it must refuse with its reason.
#include <gtest/gtest.h>

#include "app/windows_names.h"
#include "install/zip_archive.h"
#include "support/zip_builder.h"

namespace swaplin::testing {
namespace {

// The bytes, or the fault and its detail, as one text for a readable failure.
std::string unpacked(const std::string& archive, const ArchiveEntry& entry) {
    const UnpackedEntry result = unpackEntry(archive, entry);
    if (result.fault == ArchiveFault::None) return result.bytes;
    return "fault " + std::to_string(static_cast<int>(result.fault)) + " " +
           std::string(result.detail.begin(), result.detail.end()) + (result.bytes.empty() ? "" : " with bytes");
}

TEST(ZipArchive, NamesAreDecodedAsTheEntrysFlagSays) {
    ZipItem utf8 = zipFile("Caf\xc3\xa9/\xd0\x96.txt", "z");
    utf8.flags = 0x0800;
    const std::string archive = makeZip({
        zipFile("Caf\x82/r\x94sti.txt", "cp437"),  // code page 437: é and ö
        utf8,
        zipFile("a\\b.txt", "a backslash separates too"),
        zipFolder("empty"),
    });
    const ArchiveDirectory directory = readArchiveDirectory(archive);
    ASSERT_EQ(directory.fault, ArchiveFault::None) << std::string(directory.detail.begin(), directory.detail.end());
    ASSERT_EQ(directory.entries.size(), 4u);
    EXPECT_EQ(directory.entries[0].name, L"Caf\u00e9\\r\u00f6sti.txt");
    EXPECT_EQ(directory.entries[1].name, L"Caf\u00e9\\\u0416.txt");
    EXPECT_EQ(directory.entries[2].name, L"a\\b.txt");
    EXPECT_EQ(directory.entries[3].name, L"empty");
    EXPECT_TRUE(directory.entries[3].isFolder);
    EXPECT_FALSE(directory.entries[0].isFolder);
}

TEST(ZipArchive, StoredAndDeflatedEntriesUnpackToTheirBytes) {
    std::string big;
    for (int i = 0; i < 100000; ++i) big += static_cast<char>('a' + i % 7);
    const std::string archive = makeZip({zipFile("stored", "plain bytes"), zipFile("packed", big, true), zipFile("none", "", true)});
    const ArchiveDirectory directory = readArchiveDirectory(archive);
    ASSERT_EQ(directory.fault, ArchiveFault::None);
    EXPECT_EQ(unpacked(archive, directory.entries[0]), "plain bytes");
    EXPECT_EQ(unpacked(archive, directory.entries[1]), big);
    EXPECT_LT(directory.entries[1].packedSize, big.size() / 10);
    EXPECT_EQ(unpacked(archive, directory.entries[2]), "");
}

// What streamEntry handed on: the chunks' sizes, their bytes together, and
// each word to the progress.
struct Streamed {
    StreamedEntry result;
    std::vector<std::size_t> chunks;
    std::string bytes;
    std::vector<std::uint64_t> progress;
};

// Streams the entry; the sink says false at chunk `sinkStopsAt` and the
// progress at its word `progressStopsAt` (counted from 0).
Streamed stream(const std::string& archive, const ArchiveEntry& entry, std::size_t sinkStopsAt = SIZE_MAX,
                std::size_t progressStopsAt = SIZE_MAX) {
    Streamed out;
    out.result = streamEntry(
        archive, entry,
        [&](const char* bytes, std::size_t size) {
            out.chunks.push_back(size);
            out.bytes.append(bytes, size);
            return out.chunks.size() - 1 != sinkStopsAt;
        },
        [&](std::uint64_t unpacked) {
            out.progress.push_back(unpacked);
            return out.progress.size() - 1 != progressStopsAt;
        });
    return out;
}

TEST(ZipArchive, AnEntryStreamsInOrderInChunksOfAtMostAMebibyte) {
    // Bytes that do not pack to nothing: a few mebibytes of a counter's digits.
    std::string big;
    for (std::uint32_t i = 0; big.size() < 3 * kUnpackChunkBytes + 12345; i = i * 1103515245u + 12345u)
        big += std::to_string(i >> 8);
    for (bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        const std::string archive = makeZip({zipFile("big.txt", big, deflate)});
        const ArchiveDirectory directory = readArchiveDirectory(archive);
        ASSERT_EQ(directory.fault, ArchiveFault::None);
        const ArchiveEntry& entry = directory.entries[0];

        const Streamed whole = stream(archive, entry);
        EXPECT_EQ(whole.result.fault, ArchiveFault::None);
        EXPECT_TRUE(whole.bytes == big);
        EXPECT_GE(whole.chunks.size(), 4u);
        for (std::size_t size : whole.chunks) EXPECT_LE(size, kUnpackChunkBytes);
        // Told how far it got between chunks, always further, never at the end.
        ASSERT_GE(whole.progress.size(), 3u);
        for (std::size_t i = 0; i < whole.progress.size(); ++i) {
            EXPECT_LT(whole.progress[i], big.size()) << i;
            if (i > 0) {
                EXPECT_GT(whole.progress[i], whole.progress[i - 1]) << i;
            }
        }

        // Stopped by the sink or by the progress: nothing more is handed on.
        const Streamed bySink = stream(archive, entry, 1);
        EXPECT_EQ(bySink.result.fault, ArchiveFault::Stopped);
        EXPECT_EQ(bySink.result.detail, L"big.txt");
        EXPECT_EQ(bySink.chunks.size(), 2u);
        const Streamed byProgress = stream(archive, entry, SIZE_MAX, 0);
        EXPECT_EQ(byProgress.result.fault, ArchiveFault::Stopped);
        EXPECT_EQ(byProgress.progress.size(), 1u);
        EXPECT_EQ(byProgress.bytes.size(), byProgress.progress[0]);
    }

    // A stream that goes on for chunks past its declared size: the sink
    // never takes a byte beyond it.
    ZipItem longer = zipFile("long.txt", big, true);
    longer.claimedSize = static_cast<std::uint32_t>(kUnpackChunkBytes + kUnpackChunkBytes / 2);
    const std::string archive = makeZip({longer});
    const ArchiveDirectory directory = readArchiveDirectory(archive);
    ASSERT_EQ(directory.fault, ArchiveFault::None);
    const Streamed cut = stream(archive, directory.entries[0]);
    EXPECT_EQ(cut.result.fault, ArchiveFault::Damaged);
    EXPECT_LE(cut.bytes.size(), *longer.claimedSize);
}

TEST(ZipArchive, AnEntryThatIsNotWhatItClaimsDoesNotUnpack) {
    const std::string data(5000, 'x');
    struct Case {
        const char* what;
        ZipItem item;
        std::wstring name;  // as the reason gives it: the entry's name as the archive writes it
    } cases[] = {
        {"a wrong CRC", [&] { ZipItem i = zipFile("pack/crc.txt", data, true); i.claimedCrc = 1; return i; }(),
         L"pack/crc.txt"},
        {"a wrong CRC, stored", [&] { ZipItem i = zipFile("pack/stored.txt", data); i.claimedCrc = 1; return i; }(),
         L"pack/stored.txt"},
        // Inflating stops at the declared size: more bytes in the stream are a fault, not a bigger file.
        {"a stream longer than declared", [&] { ZipItem i = zipFile("pack/long", data, true); i.claimedSize = 100; return i; }(),
         L"pack/long"},
        {"a stream shorter than declared",
         [&] { ZipItem i = zipFile("pack/short", data, true); i.claimedSize = 6000; return i; }(), L"pack/short"},
        {"no deflate stream", [&] { ZipItem i = zipFile("pack/none", data); i.method = 8; return i; }(), L"pack/none"},
    };
    for (const Case& c : cases) {
        const std::string archive = makeZip({zipFile("pack/desc.txt", "Pack\n"), c.item});
        const ArchiveDirectory directory = readArchiveDirectory(archive);
        ASSERT_EQ(directory.fault, ArchiveFault::None) << c.what;
        EXPECT_EQ(unpacked(archive, directory.entries[0]), "Pack\n") << c.what;
        const UnpackedEntry damaged = unpackEntry(archive, directory.entries[1]);
        EXPECT_EQ(damaged.fault, ArchiveFault::Damaged) << c.what;
        EXPECT_EQ(damaged.detail, c.name) << c.what;
        EXPECT_TRUE(damaged.bytes.empty()) << c.what;
    }

    // An entry that did not come from the directory reader: its bytes
    // beyond the archive, or a method the reader does not unpack.
    const std::string archive = makeZip({zipFile("a/b", "bytes")});
    const ArchiveDirectory directory = readArchiveDirectory(archive);
    ASSERT_EQ(directory.fault, ArchiveFault::None);
    ArchiveEntry beyond = directory.entries[0];
    beyond.dataOffset = archive.size() - 2;
    const UnpackedEntry cut = unpackEntry(archive, beyond);
    EXPECT_EQ(cut.fault, ArchiveFault::Damaged);
    EXPECT_EQ(cut.detail, L"a/b");
    ArchiveEntry otherMethod = directory.entries[0];
    otherMethod.method = 12;
    const UnpackedEntry unsupported = unpackEntry(archive, otherMethod);
    EXPECT_EQ(unsupported.fault, ArchiveFault::Unsupported);
    EXPECT_EQ(unsupported.detail, L"a/b");
    EXPECT_TRUE(unsupported.bytes.empty());
}

TEST(ZipArchive, RefusesTheWholeArchiveForOneBadEntry) {
    const ZipItem good = zipFile("pack/desc.txt", "Pack\nEmoticons\n");
    auto with = [](ZipItem item, auto change) { change(item); return item; };
    struct Case {
        const char* what;
        std::vector<ZipItem> items;
        ArchiveFault fault;
        std::wstring detail;
    } cases[] = {
        {"an absolute path", {good, zipFile("/etc/passwd", "x")}, ArchiveFault::UnsafeEntry, L"/etc/passwd"},
        {"a backslash root", {good, zipFile("\\windows\\x", "x")}, ArchiveFault::UnsafeEntry, L"\\windows\\x"},
        {"a UNC prefix", {good, zipFile("\\\\server\\share\\x", "x")}, ArchiveFault::UnsafeEntry, L"\\\\server\\share\\x"},
        {"a drive letter", {good, zipFile("C:/x.txt", "x")}, ArchiveFault::UnsafeEntry, L"C:/x.txt"},
        {"a drive-relative name", {good, zipFile("C:x.txt", "x")}, ArchiveFault::UnsafeEntry, L"C:x.txt"},
        {"a parent component", {good, zipFile("pack/../../x", "x")}, ArchiveFault::UnsafeEntry, L"pack/../../x"},
        {"a parent through a backslash", {good, zipFile("pack\\..\\x", "x")}, ArchiveFault::UnsafeEntry, L"pack\\..\\x"},
        {"a parent after a current-folder component", {good, zipFile("./../x", "x")}, ArchiveFault::UnsafeEntry, L"./../x"},
        {"a file that is only a current folder", {good, zipFile("pack/.", "x")}, ArchiveFault::UnsafeEntry, L"pack/."},
        {"a file named after the root", {good, zipFile(".", "x")}, ArchiveFault::UnsafeEntry, L"."},
        {"a name ending in a dot after ./", {good, zipFile("./pack/x..", "x")}, ArchiveFault::UnsafeEntry, L"./pack/x.."},
        {"a port with a superscript digit", {good, with(zipFile("pack/COM\xc2\xb2", "x"), [](ZipItem& i) { i.flags = 0x800; })},
         ArchiveFault::UnsafeEntry, L"pack/COM\u00b2"},
        {"a printer with a superscript digit and an extension",
         {good, with(zipFile("pack/LPT\xc2\xb9.txt", "x"), [](ZipItem& i) { i.flags = 0x800; })},
         ArchiveFault::UnsafeEntry, L"pack/LPT\u00b9.txt"},
        {"a port with code page 437's superscript two", {good, zipFile("pack/com\xfd.log", "x")},
         ArchiveFault::UnsafeEntry, L"pack/com\u00b2.log"},
        {"Latin Extended-A letters in another case",
         {good, with(zipFile("pack/\xc4\x81", "1"), [](ZipItem& i) { i.flags = 0x800; }),
          with(zipFile("pack/\xc4\x80", "2"), [](ZipItem& i) { i.flags = 0x800; })},
         ArchiveFault::UnsafeEntry, L"pack/\u0100"},
        {"the same name through ./", {good, zipFile("pack/a", "1"), zipFile("./pack/a", "2")}, ArchiveFault::UnsafeEntry,
         L"./pack/a"},
        {"an empty component", {good, zipFile("pack//x", "x")}, ArchiveFault::UnsafeEntry, L"pack//x"},
        {"an alternate stream", {good, zipFile("pack/a.txt:hidden", "x")}, ArchiveFault::UnsafeEntry, L"pack/a.txt:hidden"},
        {"a device name", {good, zipFile("pack/CON", "x")}, ArchiveFault::UnsafeEntry, L"pack/CON"},
        {"a device name with extension", {good, zipFile("pack/nul.txt", "x")}, ArchiveFault::UnsafeEntry, L"pack/nul.txt"},
        {"a device name as a folder", {good, zipFile("pack/Com7/x", "x")}, ArchiveFault::UnsafeEntry, L"pack/Com7/x"},
        {"a printer port", {good, zipFile("pack/lpt1.log", "x")}, ArchiveFault::UnsafeEntry, L"pack/lpt1.log"},
        {"a device name and a blank", {good, zipFile("pack/aux .txt", "x")}, ArchiveFault::UnsafeEntry, L"pack/aux .txt"},
        {"a trailing dot", {good, zipFile("pack/x.", "x")}, ArchiveFault::UnsafeEntry, L"pack/x."},
        {"a folder ending in a blank", {good, zipFile("pack /x", "x")}, ArchiveFault::UnsafeEntry, L"pack /x"},
        {"a control character", {good, zipFile("pack/a\tb", "x")}, ArchiveFault::UnsafeEntry, L"pack/a\tb"},
        {"a wildcard", {good, zipFile("pack/a*b", "x")}, ArchiveFault::UnsafeEntry, L"pack/a*b"},
        {"an empty name", {good, zipFile("", "x")}, ArchiveFault::UnsafeEntry, L""},
        {"a symbolic link", {good, zipLink("pack/link", "/etc")}, ArchiveFault::UnsafeEntry, L"pack/link"},
        {"a reparse point", {good, with(zipFile("pack/j", ""), [](ZipItem& i) { i.madeBy = 0x0014; i.externalAttributes = 0x410; })},
         ArchiveFault::UnsafeEntry, L"pack/j"},
        {"the same name twice", {good, zipFile("pack/a.txt", "1"), zipFile("pack/a.txt", "2")}, ArchiveFault::UnsafeEntry,
         L"pack/a.txt"},
        {"the same name in another case", {good, zipFile("pack/Read.txt", "1"), zipFile("PACK/READ.TXT", "2")},
         ArchiveFault::UnsafeEntry, L"PACK/READ.TXT"},
        {"accented letters in another case", {good, with(zipFile("pack/\xc3\xa9t\xc3\xa9", "1"), [](ZipItem& i) { i.flags = 0x800; }),
                                               with(zipFile("pack/\xc3\x89T\xc3\x89", "2"), [](ZipItem& i) { i.flags = 0x800; })},
         ArchiveFault::UnsafeEntry, L"pack/\u00c9T\u00c9"},
        {"a file and a folder of one name", {good, zipFile("pack/x", "1"), zipFile("pack/X/y", "2")}, ArchiveFault::UnsafeEntry,
         L"pack/X/y"},
        {"a folder entry after a file of its name", {good, zipFile("pack/x", "1"), zipFolder("pack/x")},
         ArchiveFault::UnsafeEntry, L"pack/x/"},
        {"broken UTF-8", {good, with(zipFile("pack/\xc3(", "x"), [](ZipItem& i) { i.flags = 0x800; })},
         ArchiveFault::UnsafeEntry, L"pack/\u251c("},
        {"a character beyond the plane Windows names hold in one unit",
         {good, with(zipFile("pack/\xf0\x9f\x98\x80", "x"), [](ZipItem& i) { i.flags = 0x800; })},
         ArchiveFault::UnsafeEntry, L"pack/\u2261\u0192\u00ff\u00c7"},
        {"an encrypted entry", {good, with(zipFile("pack/a", "x"), [](ZipItem& i) { i.flags = 1; })}, ArchiveFault::Encrypted,
         L"pack/a"},
        {"an AES entry", {good, with(zipFile("pack/a", "x"), [](ZipItem& i) { i.method = 99; })}, ArchiveFault::Encrypted,
         L"pack/a"},
        {"another method", {good, with(zipFile("pack/a", "x"), [](ZipItem& i) { i.method = 12; })}, ArchiveFault::Unsupported,
         L"pack/a"},
        {"a stored entry of two sizes", {good, with(zipFile("pack/a", "x"), [](ZipItem& i) { i.claimedSize = 2; })},
         ArchiveFault::Damaged, L"\"pack/a\" is stored, but its two sizes differ"},
        {"a local header of another name", {good, with(zipFile("pack/a", "x"), [](ZipItem& i) { i.localName = "pack/b"; })},
         ArchiveFault::Damaged, L"\"pack/a\" is stored under another name"},
        {"a folder that holds bytes", {good, zipFile("pack/f/", "x")}, ArchiveFault::Damaged,
         L"the folder \"pack/f/\" holds bytes"},
        {"more than 256 MiB declared", {good, with(zipFile("pack/a", "x", true), [](ZipItem& i) { i.claimedSize = 0x10000001; })},
         ArchiveFault::TooLarge, L""},
        {"zip64 sizes without their extra field",
         {good, with(zipFile("pack/a", "x", true), [](ZipItem& i) { i.claimedSize = 0xFFFFFFFF; })}, ArchiveFault::Damaged,
         L"the sizes of \"pack/a\" are missing"},
        {"an entry of more than 256 MiB in zip64 sizes", {good, with(zipFile("pack/a", "x", true), [](ZipItem& i) {
                                                               i.zip64 = true;
                                                               i.claimedSize = 0x10000001;
                                                           })},
         ArchiveFault::TooLarge, L""},
    };
    for (const Case& c : cases) {
        const ArchiveDirectory directory = readArchiveDirectory(makeZip(c.items));
        EXPECT_EQ(directory.fault, c.fault) << c.what;
        EXPECT_EQ(directory.detail, c.detail) << c.what;
        EXPECT_TRUE(directory.entries.empty()) << c.what;
    }
}

TEST(ZipArchive, LimitsAreCheckedBeforeAnythingIsRead) {
    // The end record's count alone decides: no entry is looked at.
    EXPECT_EQ(readArchiveDirectory(makeZip({zipFile("a", "x")}, 10001)).fault, ArchiveFault::TooLarge);
    std::vector<ZipItem> many;
    for (int i = 0; i < 10000; ++i) many.push_back(zipFile("f" + std::to_string(i), ""));
    EXPECT_EQ(readArchiveDirectory(makeZip(many)).fault, ArchiveFault::None);
    // Declared sizes add up: 256 MiB in all is the most.
    auto sized = [](const char* name, std::uint32_t size) {
        ZipItem item = zipFile(name, "x", true);
        item.claimedSize = size;
        return item;
    };
    EXPECT_EQ(readArchiveDirectory(makeZip({sized("a", 128u << 20), sized("b", 128u << 20)})).fault, ArchiveFault::None);
    EXPECT_EQ(readArchiveDirectory(makeZip({sized("a", 128u << 20), sized("b", (128u << 20) + 1)})).fault,
              ArchiveFault::TooLarge);
}

TEST(ZipArchive, DamagedContainersAreRefused) {
    const std::string good = makeZip({zipFile("desc.txt", "Pack\n")});
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no bytes", ""},
        {"not a zip", "PK but nothing more, and no directory record at all"},
        {"cut before its end record", good.substr(0, good.size() - 1)},
        {"cut before its directory", good.substr(0, 30) + good.substr(good.size() - 22)},
        {"a directory that points beyond", [&] { std::string b = good; b[b.size() - 6] = '\x7f'; return b; }()},
        {"a local header that points beyond", [&] {
             std::string b = good;
             b[b.size() - 22 - 54 + 42 + 1] = '\x40';  // the directory record's local offset, second byte
             return b;
         }()},
        {"a second disk", [&] { std::string b = good; b[b.size() - 18] = 1; return b; }()},
    };
    for (const Case& c : cases) EXPECT_EQ(readArchiveDirectory(c.bytes).fault, ArchiveFault::Damaged) << c.what;
}

TEST(ZipArchive, OrdinaryNamesAndTheirFolding) {
    for (const wchar_t* name : {L"desc.txt", L"CONSOLE", L"COM0", L"COM10", L"lpt", L"a.b c", L"\u00e9t\u00e9", L".hidden",
                                L"COM\u2074", L"LPT\u00b9\u00b9", L"CON\u00b2"})
        EXPECT_TRUE(isOrdinaryName(name)) << std::wstring(name).size();
    for (const wchar_t* name : {L"", L".", L"..", L"a:b", L"PRN", L"prn.txt", L"Com1", L"x ", L"a|b", L"a\"b", L"a\x7f",
                                L"COM\u00b2", L"lpt\u00b9.txt", L"Com\u00b3 .x"})
        EXPECT_FALSE(isOrdinaryName(name)) << std::wstring(name).size();
    EXPECT_EQ(foldName(L"Caf\u00e9 \u0436\u0451\u03c9"), L"CAF\u00c9 \u0416\u0401\u03a9");
}

// The fold is the simple uppercase mapping of the whole Basic Multilingual
// Plane (the committed table agrees with its generator: the test
// tools/make_upper_case_table.py --check).
TEST(WindowsNames, FoldIsTheSimpleUppercaseOfTheWholePlane) {
    struct Pair {
        wchar_t from, to;
    } pairs[] = {
        {L'a', L'A'},         {L'Z', L'Z'},         {0x00FF, 0x0178},  // ÿ Ÿ
        {0x0101, 0x0100},     {0x017E, 0x017D},     {0x0100, 0x0100},  // ā Ā, ž Ž, Ā stays
        {0x00B5, 0x039C},     {0x0131, 0x0049},     {0x017F, 0x0053},  // µ, dotless i, long s
        {0x01C5, 0x01C4},     {0x01C6, 0x01C4},     {0x0180, 0x0243},  // Dž DŽ dž, ƀ
        {0x03C2, 0x03A3},     {0x0450, 0x0400},     {0x0561, 0x0531},  // final sigma, ѐ, Armenian
        {0x10D0, 0x1C90},     {0x1E01, 0x1E00},     {0x1F80, 0x1F88},  // Georgian, Latin Extended Additional, ᾀ ᾈ
        {0x1FB3, 0x1FBC},     {0x1F88, 0x1F88},     {0x2170, 0x2160},  // ᾳ ᾼ, ᾈ stays, Roman numerals
        {0x24D0, 0x24B6},     {0x2C30, 0x2C00},     {0xA641, 0xA640},  // circled, Glagolitic, Cyrillic Extended-B
        {0xFF41, 0xFF21},                                             // fullwidth
        // No single uppercase character: they stay.
        {0x00DF, 0x00DF},     {0x0149, 0x0149},     {0x01F0, 0x01F0}, {0x0390, 0x0390}, {0xFB00, 0xFB00},
        {0x00F7, 0x00F7},     {0x00B9, 0x00B9},     {0xFFFF, 0xFFFF}, {0x4E00, 0x4E00},
    };
    for (const Pair& pair : pairs)
        EXPECT_EQ(static_cast<unsigned>(foldNameChar(pair.from)), static_cast<unsigned>(pair.to)) << std::hex << pair.from;
    // Folding is settled after one step: an uppercase letter folds to itself.
    for (unsigned c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const wchar_t once = foldNameChar(static_cast<wchar_t>(c));
        ASSERT_EQ(foldNameChar(once), once) << std::hex << c;
    }
}

TEST(ZipArchive, ADotComponentNamesTheFolderItStandsIn) {
    const std::string archive = makeZip({zipFolder("."), zipFolder("./img"), zipFile("./desc.txt", "D\n", true),
                                         zipFile("./img/./a.png", "png"), zipFile("top/./b", "b")});
    const ArchiveDirectory directory = readArchiveDirectory(archive);
    ASSERT_EQ(directory.fault, ArchiveFault::None) << std::string(directory.detail.begin(), directory.detail.end());
    // "./" is the root itself: no entry.
    ASSERT_EQ(directory.entries.size(), 4u);
    EXPECT_EQ(directory.entries[0].name, L"img");
    EXPECT_TRUE(directory.entries[0].isFolder);
    EXPECT_EQ(directory.entries[1].name, L"desc.txt");
    EXPECT_EQ(directory.entries[1].shownName, L"./desc.txt");
    EXPECT_EQ(unpacked(archive, directory.entries[1]), "D\n");
    EXPECT_EQ(directory.entries[2].name, L"img\\a.png");
    EXPECT_EQ(directory.entries[3].name, L"top\\b");
    // The root that holds bytes is no folder.
    EXPECT_EQ(readArchiveDirectory(makeZip({zipFile("./", "x")})).fault, ArchiveFault::Damaged);
}

// The zip64 end records, and the lies a case tells in them.
Zip64End end64(std::optional<std::uint64_t> entries = {}, std::optional<std::uint64_t> directoryOffset = {},
               std::optional<std::uint16_t> endRecordEntries = {}) {
    Zip64End end;
    end.write = true;
    end.claimedEntries = entries;
    end.claimedDirectoryOffset = directoryOffset;
    end.endRecordEntries = endRecordEntries;
    return end;
}

TEST(ZipArchive, Zip64RecordsAndExtraFields) {
    std::string big;
    for (int i = 0; i < 5000; ++i) big += static_cast<char>('a' + i % 5);
    auto wide = [](ZipItem item) {
        item.zip64 = true;
        return item;
    };
    const std::vector<ZipItem> items = {wide(zipFile("p/desc.txt", "P\n")), wide(zipFile("p/big", big, true)),
                                        zipFile("p/narrow", "n")};
    const std::string archive = makeZip(items, {}, end64());
    const ArchiveDirectory directory = readArchiveDirectory(archive);
    ASSERT_EQ(directory.fault, ArchiveFault::None) << std::string(directory.detail.begin(), directory.detail.end());
    ASSERT_EQ(directory.entries.size(), 3u);
    EXPECT_EQ(directory.entries[1].size, big.size());
    EXPECT_EQ(unpacked(archive, directory.entries[0]), "P\n");
    EXPECT_EQ(unpacked(archive, directory.entries[1]), big);
    EXPECT_EQ(unpacked(archive, directory.entries[2]), "n");

    // The records are checked against each other as the narrow ones are.
    struct Case {
        const char* what;
        std::string bytes;
        ArchiveFault fault;
        std::wstring detail;
    } cases[] = {
        {"an end record whose count is not the zip64 one", makeZip(items, {}, end64({}, {}, 2)),
         ArchiveFault::Damaged, L"its two records of where its list of contents lies disagree"},
        {"a zip64 count over the limit", makeZip(items, {}, end64(10001)), ArchiveFault::TooLarge, L""},
        {"a zip64 count of more entries than there are", makeZip(items, {}, end64(4)),
         ArchiveFault::Damaged, L"its list of contents is broken"},
        {"a zip64 directory beyond the file", makeZip(items, {}, end64({}, 1ull << 40)),
         ArchiveFault::Damaged, L"its list of contents lies outside the file"},
        {"a locator that points at no zip64 record",
         [&] {
             std::string b = archive;
             b[b.size() - 22 - 20 + 8] ^= 0x01;  // the locator's offset of the zip64 end record
             return b;
         }(),
         ArchiveFault::Damaged, L"the record that says where its list of contents lies is missing"},
        {"an end record that leaves its size to a missing zip64 record",
         [&] {
             std::string b = makeZip(items);
             for (int k = 0; k < 4; ++k) b[b.size() - 10 + k] = '\xff';
             return b;
         }(),
         ArchiveFault::Damaged, L"the record that says where its list of contents lies is missing"},
        {"an offset left to a missing zip64 record and a size beyond the file",
         [&] {
             std::string b = makeZip(items);
             for (int k = 0; k < 4; ++k) b[b.size() - 6 + k] = '\xff';
             b[b.size() - 8] = '\x7f';  // the directory's size, third byte
             return b;
         }(),
         ArchiveFault::Damaged, L"the record that says where its list of contents lies is missing"},
    };
    for (const Case& c : cases) {
        const ArchiveDirectory refused = readArchiveDirectory(c.bytes);
        EXPECT_EQ(refused.fault, c.fault) << c.what;
        EXPECT_EQ(refused.detail, c.detail) << c.what;
    }

    // zip -fz writing to a stream leaves the directory's offset to a Zip64
    // record it does not write: the directory ends where the end record begins.
    std::string streamed = makeZip(items);
    for (int k = 0; k < 4; ++k) streamed[streamed.size() - 6 + k] = '\xff';
    const ArchiveDirectory fromStream = readArchiveDirectory(streamed);
    ASSERT_EQ(fromStream.fault, ArchiveFault::None);
    EXPECT_EQ(unpacked(streamed, fromStream.entries.at(1)), big);
    // Where something stands between the directory and the end record, the
    // directory is not where that says.
    std::string gap = streamed;
    gap.insert(gap.size() - 22, "gap!");
    EXPECT_EQ(readArchiveDirectory(gap).fault, ArchiveFault::Damaged);
}

TEST(ZipArchive, NamesWithoutTheFlagAreUtf8OnlyFromUnixLikeSystems) {
    auto madeBy = [](std::uint16_t version, const std::string& name) {
        ZipItem item = zipFile(name, "x");
        item.madeBy = version;
        return item;
    };
    struct Case {
        const char* what;
        ZipItem item;
        std::wstring name;
    } cases[] = {
        {"Unix, UTF-8", madeBy(0x031E, "Bris\xc3\xa9/caf\xc3\xa9.png"), L"Bris\u00e9\\caf\u00e9.png"},
        {"OS X, UTF-8", madeBy(0x1314, "\xd0\x96.png"), L"\u0416.png"},
        {"Unix, not UTF-8", madeBy(0x031E, "Caf\x82"), L"Caf\u00e9"},
        {"Unix, a character beyond the plane", madeBy(0x031E, "\xf0\x9f\x98\x80"), L"\u2261\u0192\u00ff\u00c7"},
        {"DOS, valid UTF-8 all the same", madeBy(0x0014, "Bris\xc3\xa9"), L"Bris\u251c\u2310"},
        {"NTFS, valid UTF-8 all the same", madeBy(0x0A14, "Bris\xc3\xa9"), L"Bris\u251c\u2310"},
        {"Unix, plain ASCII", madeBy(0x031E, "plain"), L"plain"},
    };
    for (const Case& c : cases) {
        const ArchiveDirectory directory = readArchiveDirectory(makeZip({c.item}));
        ASSERT_EQ(directory.fault, ArchiveFault::None) << c.what;
        EXPECT_EQ(directory.entries.at(0).name, c.name) << c.what;
    }
}

TEST(ZipArchive, AnotherMethodIsNamed) {
    struct Case {
        std::uint16_t method;
        const wchar_t* name;
    } cases[] = {{12, L"BZip2"}, {9, L"Deflate64"}, {14, L"LZMA"}, {98, L"PPMd"}, {95, L"XZ"}, {93, L"Zstandard"},
                 {6, L"method 6"}, {0xFFFF, L"method 65535"}};
    for (const Case& c : cases) {
        ZipItem item = zipFile("pack/a", "x");
        item.method = c.method;
        const ArchiveDirectory directory = readArchiveDirectory(makeZip({item}));
        EXPECT_EQ(directory.fault, ArchiveFault::Unsupported) << c.method;
        EXPECT_EQ(directory.method, c.method);
        EXPECT_EQ(methodName(directory.method), c.name);
    }
}

// Archives the packing tools wrote (tools/make_archive_fixtures.sh).
TEST(ZipArchive, ArchivesOfTheToolsPeoplePackWith) {
    struct Case {
        const char* file;
        std::vector<std::wstring> names;
    } cases[] = {
        {"Dotted.zip", {L"wav", L"desc.txt", L"wav\\a.wav"}},
        {"Sixty.zip", {L"Sixty", L"Sixty\\i.png", L"Sixty\\desc.txt"}},
        {"Piped.zip", {L"Piped", L"Piped\\desc.txt", L"Piped\\a.wav"}},
        {"unix_utf8.zip", {L"Bris\u00e9", L"Bris\u00e9\\desc.txt", L"Bris\u00e9\\caf\u00e9.png"}},
    };
    for (const Case& c : cases) {
        const std::string archive = readFixtureArchive(c.file);
        ASSERT_FALSE(archive.empty()) << c.file;
        const ArchiveDirectory directory = readArchiveDirectory(archive);
        ASSERT_EQ(directory.fault, ArchiveFault::None) << c.file;
        std::vector<std::wstring> names;
        for (const ArchiveEntry& entry : directory.entries) {
            names.push_back(entry.name);
            EXPECT_EQ(unpackEntry(archive, entry).fault, ArchiveFault::None) << c.file;
        }
        EXPECT_EQ(names, c.names) << c.file;
    }
}

}  // namespace
}  // namespace swaplin::testing
