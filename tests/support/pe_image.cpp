#include "support/pe_image.h"

#include <utility>
#include <vector>

namespace swaplin::testing {

void putLittle16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void putLittle32(std::string& s, std::size_t at, std::uint32_t v) {
    putLittle16(s, at, v & 0xFFFF);
    putLittle16(s, at + 2, v >> 16);
}

namespace {

void put16(std::string& s, std::size_t at, std::uint32_t v) { putLittle16(s, at, v); }
void put32(std::string& s, std::size_t at, std::uint32_t v) { putLittle32(s, at, v); }
void put64(std::string& s, std::size_t at, std::uint64_t v) {
    put32(s, at, static_cast<std::uint32_t>(v));
    put32(s, at + 4, static_cast<std::uint32_t>(v >> 32));
}

// VS_VERSIONINFO with its key, padding and (optionally) VS_FIXEDFILEINFO.
std::string versionInfo(VersionQuad product, bool withFixedInfo) {
    std::string block(withFixedInfo ? 92 : 40, '\0');
    put16(block, 0, static_cast<std::uint32_t>(block.size()));
    put16(block, 2, withFixedInfo ? 52 : 0);
    put16(block, 4, 0);
    const char key[] = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < sizeof key - 1; ++i) put16(block, 6 + 2 * i, static_cast<unsigned char>(key[i]));
    if (withFixedInfo) {
        std::size_t f = 40;
        put32(block, f + 0, 0xFEEF04BDu);
        put32(block, f + 4, 0x00010000u);
        put32(block, f + 8, (9u << 16) | 8u);  // file version 9.8.7.6
        put32(block, f + 12, (7u << 16) | 6u);
        put32(block, f + 16, (static_cast<std::uint32_t>(product.major) << 16) | product.minor);
        put32(block, f + 20, (static_cast<std::uint32_t>(product.third) << 16) | product.fourth);
        put32(block, f + 24, 0x3F);
        put32(block, f + 32, 0x40004);  // VOS_NT_WINDOWS32
        put32(block, f + 36, 1);        // VFT_APP
    }
    return block;
}

std::string buildPeImage(VersionQuad productVersion, bool withFixedInfo, const PeShape& shape);

}  // namespace

std::string makePeImage(VersionQuad productVersion, bool withFixedInfo) {
    return buildPeImage(productVersion, withFixedInfo, PeShape());
}

std::string makePeImage(VersionQuad productVersion, const PeShape& shape) {
    return buildPeImage(productVersion, true, shape);
}

namespace {

std::string buildPeImage(VersionQuad productVersion, bool withFixedInfo, const PeShape& shape) {
    constexpr std::uint32_t kFileAlignment = 0x200, kSectionAlignment = 0x1000, kResourceRva = 0x1000;
    // The resources, by type in ascending order: each gets name 1, language 0x409.
    std::vector<std::pair<std::uint32_t, std::string>> resources{{16, versionInfo(productVersion, withFixedInfo)}};
    if (shape.manifest) resources.emplace_back(24, *shape.manifest);

    // Root directory, then per type a name directory, a language directory
    // and a data entry, then the data.
    const std::size_t types = resources.size();
    const std::size_t rootSize = 16 + 8 * types, perType = 24 + 24 + 16;
    std::string rsrc(rootSize + perType * types, '\0');
    put16(rsrc, 14, static_cast<std::uint32_t>(types));
    for (std::size_t i = 0; i < types; ++i) {
        const std::size_t names = rootSize + perType * i, languages = names + 24, dataEntry = languages + 24;
        put32(rsrc, 16 + 8 * i, resources[i].first);
        put32(rsrc, 16 + 8 * i + 4, 0x80000000u | static_cast<std::uint32_t>(names));
        put16(rsrc, names + 14, 1);
        put32(rsrc, names + 16, 1);
        put32(rsrc, names + 20, 0x80000000u | static_cast<std::uint32_t>(languages));
        put16(rsrc, languages + 14, 1);
        put32(rsrc, languages + 16, 0x409);
        put32(rsrc, languages + 20, static_cast<std::uint32_t>(dataEntry));
        while (rsrc.size() % 4) rsrc += '\0';
        put32(rsrc, dataEntry, kResourceRva + static_cast<std::uint32_t>(rsrc.size()));
        put32(rsrc, dataEntry + 4, static_cast<std::uint32_t>(resources[i].second.size()));
        rsrc += resources[i].second;
    }
    const auto rsrcSize = static_cast<std::uint32_t>(rsrc.size());
    const std::uint32_t rawSize = (rsrcSize + kFileAlignment - 1) / kFileAlignment * kFileAlignment;
    rsrc.resize(rawSize, '\0');

    std::string image(kFileAlignment, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    put32(image, 0x3C, 0x40);
    std::size_t pe = 0x40;
    image.replace(pe, 4, std::string("PE\0\0", 4));
    const bool pe32 = shape.runs32Bit;
    const std::uint32_t optionalSize = pe32 ? 224 : 240;
    put16(image, pe + 4, pe32 ? 0x014C : 0x8664);  // i386 or x86-64
    put16(image, pe + 6, 1);                       // one section
    put16(image, pe + 20, optionalSize);
    put16(image, pe + 22, pe32 ? 0x0102 : 0x0022);  // executable, 32-bit machine or large-address aware
    std::size_t opt = pe + 24;
    put16(image, opt + 0, pe32 ? 0x10B : 0x20B);
    put32(image, opt + 8, rawSize);        // size of initialised data
    put32(image, opt + 20, kResourceRva);  // base of code
    if (pe32) put32(image, opt + 28, 0x400000u);
    else put64(image, opt + 24, 0x140000000ull);  // image base
    put32(image, opt + 32, kSectionAlignment);
    put32(image, opt + 36, kFileAlignment);
    put16(image, opt + 40, 6);  // operating system version
    put16(image, opt + 48, 6);  // subsystem version
    put32(image, opt + 56, kResourceRva + (rsrcSize + kSectionAlignment - 1) / kSectionAlignment * kSectionAlignment);
    put32(image, opt + 60, kFileAlignment);  // size of headers
    put16(image, opt + 68, 2);               // Windows GUI
    const std::size_t directories = opt + (pe32 ? 96 : 112);
    if (pe32) {
        put32(image, opt + 72, 0x100000);
        put32(image, opt + 76, 0x1000);
        put32(image, opt + 80, 0x100000);
        put32(image, opt + 84, 0x1000);
    } else {
        put64(image, opt + 72, 0x100000);
        put64(image, opt + 80, 0x1000);
        put64(image, opt + 88, 0x100000);
        put64(image, opt + 96, 0x1000);
    }
    put32(image, directories - 4, 16);  // data directories
    put32(image, directories + 2 * 8, kResourceRva);
    put32(image, directories + 2 * 8 + 4, rsrcSize);
    std::size_t section = opt + optionalSize;
    image.replace(section, 5, ".rsrc");
    put32(image, section + 8, rsrcSize);
    put32(image, section + 12, kResourceRva);
    put32(image, section + 16, rawSize);
    put32(image, section + 20, kFileAlignment);
    put32(image, section + 36, 0x40000040u);  // initialised data, readable
    return image + rsrc;
}

}  // namespace

}  // namespace swaplin::testing
