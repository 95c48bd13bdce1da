// The picture the preview pane shows for a row's selected entry: the files
// the preview buttons use, in their order, a zipped skin's preview read
// from inside the archive, and "No preview" for anything missing, damaged
// or oversized, through the host layer.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>

#include "catalogue/category_list.h"
#include "support/host_fixture.h"
#include "support/zip_builder.h"
#include "preview/preview_files.h"

namespace swaplin::testing {
namespace {

using Shows = PanePreview::Shows;

const std::wstring kPack = L"C:\\Trillian\\packs\\Pack";
const std::wstring kSkinArchive = L"C:\\Trillian\\skins\\Blue.tsz";

class PanePreviews : public HostFixture {
protected:
    // The row `kind` lists one entry at `path`, selected.
    PanePreview previewOf(PackKind kind, const std::wstring& path) {
        catalogue.list(kind).addEntry(L"Pack", path);
        catalogue.list(kind).setSelection(0);
        return panePreview(platform, catalogue, kind);
    }
    void expectNoPreview(const PanePreview& pane, const std::string& what) {
        EXPECT_EQ(pane.shows, Shows::Nothing) << what;
        EXPECT_EQ(pane.text, L"No preview") << what;
        EXPECT_TRUE(pane.bytes.empty()) << what;
        EXPECT_TRUE(host.desktop.messageBoxes.empty()) << what;  // not an error
    }
    Catalogue catalogue;
};

struct FolderCase {
    const char* what;
    PackKind kind;
    std::vector<const char*> files;  // made in the pack's folder, each holding its own name
    const char* shown;               // the file whose bytes the pane gets; null: no picture
    const wchar_t* text;             // the pane's words when it shows no picture
};

class FolderPreviews : public PanePreviews, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderPreviews, FirstNameThatExistsInTheButtonsOrder) {
    const FolderCase& c = GetParam();
    for (const char* file : c.files) writeFile(kPack + L"\\" + host::fromUtf8(file), file);
    const PanePreview pane = previewOf(c.kind, kPack);
    EXPECT_TRUE(host.desktop.messageBoxes.empty());
    EXPECT_TRUE(host.desktop.shellOpens.empty());
    EXPECT_TRUE(host.desktop.playedSounds.empty());
    if (c.shown) {
        EXPECT_EQ(pane.shows, Shows::Picture);
        EXPECT_EQ(pane.bytes, c.shown);
        EXPECT_EQ(pane.source, kPack + L"\\" + host::fromUtf8(c.shown));
    } else {
        EXPECT_NE(pane.shows, Shows::Picture);
        EXPECT_TRUE(pane.bytes.empty());
        EXPECT_EQ(pane.text, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderPreviews,
    ::testing::Values(
        FolderCase{"emoticon bitmap", PackKind::Emoticons, {"preview.bmp", "preview.png"}, "preview.bmp", nullptr},
        FolderCase{"emoticons show bitmaps only", PackKind::Emoticons, {"preview.png", "preview.jpg"}, nullptr,
                   L"No preview"},
        FolderCase{"sound preview first", PackKind::Sounds, {"trillian-load.wav", "preview.wav", "preview.png"},
                   nullptr, L"This pack plays preview.wav with the > button."},
        FolderCase{"the load sound", PackKind::Sounds, {"trillian-load.wav"}, nullptr,
                   L"This pack plays trillian-load.wav with the > button."},
        FolderCase{"no sound", PackKind::Sounds, {"preview.bmp"}, nullptr, L"No preview"},
        FolderCase{"icon png first", PackKind::Icons, {"CTact-normal-48.png", "preview.bmp", "preview.png"},
                   "preview.png", nullptr},
        FolderCase{"icon bitmap before the contact icon", PackKind::Icons, {"CTact-normal-48.png", "preview.bmp"},
                   "preview.bmp", nullptr},
        FolderCase{"icon contact icon", PackKind::Icons, {"CTact-normal-48.png"}, "CTact-normal-48.png", nullptr},
        FolderCase{"interface png first", PackKind::Interface, {"preview.bmp", "preview.png"}, "preview.png", nullptr},
        FolderCase{"interface has no contact icon", PackKind::Interface, {"CTact-normal-48.png"}, nullptr,
                   L"No preview"},
        FolderCase{"skin png first", PackKind::Skin, {"preview.jpg", "preview.bmp", "preview.png"}, "preview.png",
                   nullptr},
        FolderCase{"skin bitmap before jpeg", PackKind::Skin, {"preview.jpg", "preview.bmp"}, "preview.bmp", nullptr},
        FolderCase{"skin jpeg", PackKind::Skin, {"preview.jpg"}, "preview.jpg", nullptr},
        FolderCase{"skin without preview", PackKind::Skin, {"desc.txt", "preview.gif"}, nullptr, L"No preview"},
        FolderCase{"profiles have none", PackKind::Profile, {"preview.png", "preview.bmp"}, nullptr, L"No preview"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(PanePreviews, NamesCompareWithoutCase) {
    writeFile(kPack + L"\\PREVIEW.PNG", "upper");
    const PanePreview pane = previewOf(PackKind::Interface, kPack);
    EXPECT_EQ(pane.shows, Shows::Picture);
    EXPECT_EQ(pane.bytes, "upper");
}

TEST_F(PanePreviews, NothingSelectedOrThePackGone) {
    expectNoPreview(panePreview(platform, catalogue, PackKind::Icons), "empty list");
    expectNoPreview(previewOf(PackKind::Icons, L"C:\\Trillian\\packs\\Gone"), "folder gone");
}

TEST_F(PanePreviews, AtMostEightMebibytesAndTheFirstNameDecides) {
    const std::string most(8 * 1024 * 1024, 'p');
    writeFile(kPack + L"\\preview.png", most);
    EXPECT_EQ(previewOf(PackKind::Interface, kPack).bytes.size(), most.size());

    // One byte more is no preview, even with a small bitmap beside it: the
    // pane shows what the button would open, or nothing.
    writeFile(kPack + L"\\preview.png", most + "p");
    writeFile(kPack + L"\\preview.bmp", "small");
    expectNoPreview(panePreview(platform, catalogue, PackKind::Interface), "over the limit");

    // A folder by the first name is no picture either.
    writeFile(L"C:\\Trillian\\packs\\Other\\preview.bmp", "bitmap");
    makeFolder(L"C:\\Trillian\\packs\\Other\\preview.png");
    catalogue.list(PackKind::Interface).addEntry(L"Other", L"C:\\Trillian\\packs\\Other");
    catalogue.list(PackKind::Interface).setSelection(1);
    expectNoPreview(panePreview(platform, catalogue, PackKind::Interface), "a folder");
}

// ---- zipped skins ----

struct ArchiveCase {
    const char* what;
    std::vector<ZipItem> items;
    std::optional<std::string> shown;  // the bytes shown; nothing: no preview
};

class ZippedSkinPreviews : public PanePreviews, public ::testing::WithParamInterface<ArchiveCase> {};

TEST_P(ZippedSkinPreviews, ReadFromInsideTheArchive) {
    const ArchiveCase& c = GetParam();
    const std::string archive = makeZip(c.items);
    writeFile(kSkinArchive, archive);
    const PanePreview pane = previewOf(PackKind::Skin, kSkinArchive);
    if (c.shown) {
        EXPECT_EQ(pane.shows, Shows::Picture);
        EXPECT_EQ(pane.bytes, *c.shown);
        EXPECT_EQ(pane.source.rfind(kSkinArchive + L"|", 0), 0u) << narrow(pane.source);
    } else {
        expectNoPreview(pane, c.what);
    }
    // Nothing was unpacked beside the archive, and the archive is as it was.
    EXPECT_EQ(readFile(kSkinArchive), archive);
    EXPECT_FALSE(exists(L"C:\\Trillian\\skins\\Blue"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZippedSkinPreviews,
    ::testing::Values(
        ArchiveCase{"at the root", {zipFile("desc.txt", "Blue"), zipFile("preview.png", "root png")}, "root png"},
        ArchiveCase{"deflated at the root", {zipFile("preview.jpg", std::string(5000, 'j'), true)},
                    std::string(5000, 'j')},
        ArchiveCase{"in the one top folder",
                    {zipFolder("Blue"), zipFile("Blue/desc.txt", "Blue"), zipFile("Blue/preview.bmp", "top bmp")},
                    "top bmp"},
        ArchiveCase{"the order of names", {zipFile("preview.jpg", "jpg"), zipFile("PREVIEW.BMP", "bmp")}, "bmp"},
        ArchiveCase{"the root before the top folder",
                    {zipFile("Blue/preview.png", "top png"), zipFile("preview.jpg", "root jpg")}, "root jpg"},
        ArchiveCase{"two top folders", {zipFile("A/preview.png", "a"), zipFile("B/preview.png", "b")}, std::nullopt},
        ArchiveCase{"deeper than the top folder", {zipFile("Blue/img/preview.png", "deep")}, std::nullopt},
        ArchiveCase{"none in the archive", {zipFile("desc.txt", "Blue"), zipFile("preview.gif", "gif")}, std::nullopt},
        ArchiveCase{"a folder by the name", {zipFolder("preview.png"), zipFile("preview.png/x", "x")}, std::nullopt},
        ArchiveCase{"an entry whose bytes fail their check",
                    {[] {
                        ZipItem item = zipFile("preview.png", "png");
                        item.claimedCrc = 1;
                        return item;
                    }()},
                    std::nullopt},
        ArchiveCase{"an entry packed another way",
                    {[] {
                        ZipItem item = zipFile("preview.png", "png");
                        item.method = 12;
                        return item;
                    }()},
                    std::nullopt},
        ArchiveCase{"over the limit", {zipFile("preview.png", std::string(8 * 1024 * 1024 + 1, 'p'), true)}, std::nullopt},
        ArchiveCase{"an unsafe name beside it", {zipFile("preview.png", "png"), zipFile("../evil.txt", "x")}, std::nullopt}),
    [](const ::testing::TestParamInfo<ArchiveCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(PanePreviews, DamagedOrMissingArchive) {
    const std::string good = makeZip({zipFile("preview.png", "png")});
    const std::map<std::string, std::string> archives = {
        {"not a zip", "PK\x03\x04 and then nothing of an archive"},
        {"cut short", good.substr(0, good.size() - 10)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : archives) {
        writeFile(kSkinArchive, bytes);
        Catalogue fresh;
        catalogue = fresh;
        expectNoPreview(previewOf(PackKind::Skin, kSkinArchive), what);
    }
    catalogue = Catalogue();
    expectNoPreview(previewOf(PackKind::Skin, L"C:\\Trillian\\skins\\Gone.tsz"), "missing archive");
}

}  // namespace
}  // namespace swaplin::testing
