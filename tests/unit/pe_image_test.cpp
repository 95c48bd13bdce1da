// The one walk to a resource of a PE image, which both the client's image
// and the host layer's version read take: what it finds, what it tells
// apart as absent, and what it refuses as damaged.
#include <gtest/gtest.h>

#include <string>

#include "platform/pe_image.h"
#include "support/pe_image.h"

namespace swaplin::testing {
namespace {

using Outcome = ResourceLookup::Outcome;

const std::string kManifest = "<assembly manifestVersion=\"1.0\"/>";

// Where the fields lie in a 32-bit image of the test builder that holds the
// version resource and a manifest: the headers, then the resource section
// at 0x200 (RVA 0x1000) with its root, per type a name directory, a
// language directory and a data entry, then the data.
constexpr std::size_t kSectionCount = 0x40 + 6;
constexpr std::size_t kResourceDirectory = 0x58 + 96 + 2 * 8;  // its RVA, then its size
constexpr std::size_t kSectionTable = 0x58 + 224;
constexpr std::size_t kTree = 0x200;
constexpr std::size_t kRootEntries = kTree + 14;           // the count of numbered types
constexpr std::size_t kManifestType = kTree + 16 + 8;      // the second type's entry
constexpr std::size_t kManifestLanguage = kTree + 96 + 24 + 16;
constexpr std::size_t kManifestData = kTree + 96 + 48;     // its RVA, then its size

std::string image() { return makePeImage({3, 1, 0, 0}, PeShape{true, kManifest}); }

ResourceLookup manifestOf(const std::string& bytes) {
    const auto headers = readPeHeaders(bytes);
    if (!headers) return {Outcome::Damaged, {}};
    return findResource(bytes, *headers, kResourceTypeManifest, 1);
}

TEST(PeImageResources, FindsAResourceByTypeAndNameAndTellsAnAbsentOneApart) {
    const std::string bytes = image();
    const auto headers = readPeHeaders(bytes);
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->machine, kMachineI386);
    ASSERT_EQ(headers->sections.size(), 1u);
    EXPECT_EQ(headers->sections[0].virtualAddress, 0x1000u);

    const ResourceLookup manifest = findResource(bytes, *headers, kResourceTypeManifest, 1);
    EXPECT_EQ(manifest.outcome, Outcome::Found);
    EXPECT_EQ(manifest.bytes, kManifest);
    // Without a name, the type's first: the version information, whole.
    const ResourceLookup version = findResource(bytes, *headers, kResourceTypeVersion, std::nullopt);
    EXPECT_EQ(version.outcome, Outcome::Found);
    EXPECT_EQ(version.bytes.size(), 92u);
    EXPECT_EQ(version.bytes.substr(6, 4), std::string("V\0S\0", 4));

    EXPECT_EQ(findResource(bytes, *headers, kResourceTypeManifest, 2).outcome, Outcome::Absent);
    EXPECT_EQ(findResource(bytes, *headers, 5, std::nullopt).outcome, Outcome::Absent);
    const std::string withoutManifest = makePeImage({3, 1, 0, 0}, PeShape{true, std::nullopt});
    EXPECT_EQ(manifestOf(withoutManifest).outcome, Outcome::Absent);
    std::string withoutResources = bytes;
    putLittle32(withoutResources, kResourceDirectory + 4, 0);
    EXPECT_EQ(manifestOf(withoutResources).outcome, Outcome::Absent);
}

TEST(PeImageResources, AnImageWhoseTreePointsOutsideItselfIsDamaged) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    } cases[] = {
        {"the directory outside every section", kResourceDirectory, 0x9000},
        {"the directory's size cut below its root", kResourceDirectory + 4, 20},
        {"more types than the walk takes", kRootEntries, 4097},
        {"more types than the directory holds", kRootEntries, 40},
        {"a type that leads to data, not a directory", kManifestType + 4, 96},
        {"a type's directory beyond the tree", kManifestType + 4, 0x80000000u | 0x7000},
        {"a language that leads to a directory", kManifestLanguage + 4, 0x80000000u | 96},
        {"data outside every section", kManifestData, 0x8000},
        {"data running past its section", kManifestData + 4, 0x200},
        {"data beyond the size a resource may have", kManifestData + 4, kMostResourceBytes + 1},
    };
    for (const auto& c : cases) {
        std::string bytes = image();
        if (c.at == kRootEntries) putLittle16(bytes, c.at, c.value);
        else putLittle32(bytes, c.at, c.value);
        EXPECT_EQ(manifestOf(bytes).outcome, Outcome::Damaged) << c.what;
    }
}

TEST(PeImageResources, HeadersBeyondTheLimitsOrCutAreNoImage) {
    std::string tooManySections = image();
    putLittle16(tooManySections, kSectionCount, kMostImageSections + 1);
    EXPECT_FALSE(readPeHeaders(tooManySections));
    std::string moreSectionsThanTheFile = image();
    putLittle16(moreSectionsThanTheFile, kSectionCount, kMostImageSections);
    moreSectionsThanTheFile.resize(kSectionTable + 40 * 10);
    EXPECT_FALSE(readPeHeaders(moreSectionsThanTheFile));
    EXPECT_FALSE(readPeHeaders(image().substr(0, kSectionTable + 39)));
    EXPECT_TRUE(readPeHeaders(image().substr(0, kSectionTable + 40)));
}

}  // namespace
}  // namespace swaplin::testing
