// Fuzz target: the client's files as the program reads them (the DTD
// scanner and rewrite, desc.txt lines, profile files on the host layer).
// Build with -DSWAPLIN_FUZZ=ON using clang; run ./fuzz_client_files.
#include <cstddef>
#include <cstdint>
#include <string>

#include "apply/dtd_rewriter.h"
#include "catalogue/dtd_reader.h"
#include "platform/host/host_platform.h"

namespace {

// Stands in for the disk: reads and listings give no value and changes report failure, so what
// goes through it depends on the fuzz input alone.
struct NoFiles final : swaplin::FileSystem {
    std::wstring fullPath(const std::wstring& path) override { return path; }
    // Answers by the parity of the pattern's length, so that both outcomes can occur yet a given
    // input replays identically: 4 characters exist, 5 do not.
    bool firstEntryExists(const std::wstring& pattern) override { return pattern.size() % 2 == 0; }
    // The braces make an empty optional, not a list with no entries.
    std::optional<std::vector<swaplin::DirectoryEntry>> listDirectory(const std::wstring&) override { return {}; }
    std::uint32_t createDirectory(const std::wstring&) override { return 5; }
    std::optional<swaplin::FileVersion> productVersion(const std::wstring&) override { return {}; }
    std::optional<std::string> readFile(const std::wstring&) override { return {}; }
    bool writeFile(const std::wstring&, const std::string&) override { return false; }
    bool copyFile(const std::wstring&, const std::wstring&, bool) override { return false; }
    bool replaceFile(const std::wstring&, const std::wstring&) override { return false; }
    bool deleteFile(const std::wstring&) override { return false; }
    std::wstring windowsDirectory() override { return L"C:\\windows"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    swaplin::DtdEntityReader reader{swaplin::TextFileReader(bytes)};
    // One reader serves all five lookups, so the second Emoticons runs after Sounds and ICONS have
    // used it.
    for (const wchar_t* name : {L"INTERFACE", L"Emoticons", L"Sounds", L"ICONS", L"Emoticons"})
        reader.readEntityValue(name);

    NoFiles files;
    swaplin::AppState state;
    state.trillianDir = L"C:\\Trillian";
    // 3 in the high 16 bits, 0 in the low: 0x00030000.
    state.clientVersion.mostSignificant = 3u << 16;
    // One of the four choices is left absent.
    swaplin::SelectedPacks packs{L"C:\\Trillian\\stixe\\plugins\\E", L"C:\\Trillian\\stixe\\plugins\\S",
                                 std::nullopt, L"C:\\Trillian\\stixe\\interface\\N"};
    // The DTD text is handed over directly, as readFile above yields nothing.
    swaplin::rebuildClientDtd(files, state, packs, bytes);

    swaplin::host::readPeProductVersion(bytes);
    return 0;
}
