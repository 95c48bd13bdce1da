#include "client/client_view_files.h"

#include <algorithm>

#include "app/windows_names.h"

namespace swaplin {
namespace {

bool hasFolder(const std::wstring& file) { return file.find_first_of(L"\\/:") != std::wstring::npos; }

}  // namespace

bool ClientViewFiles::firstEntryExists(const std::wstring& pattern) {
    if (real_.firstEntryExists(pattern)) return true;
    const auto twin = view_.twinOf(real_, pattern);
    return twin && real_.firstEntryExists(*twin);
}

std::optional<std::vector<DirectoryEntry>> ClientViewFiles::listDirectory(const std::wstring& pattern) {
    auto listing = real_.listDirectory(pattern);
    const auto twin = view_.twinOf(real_, pattern);
    if (!twin) return listing;
    auto twinListing = real_.listDirectory(*twin);
    if (!twinListing) return listing;
    if (!listing) return twinListing;
    // The twin's entry stands where the real one stood; its new names follow.
    for (DirectoryEntry& entry : *twinListing) {
        auto same = std::find_if(listing->begin(), listing->end(),
                                 [&](const DirectoryEntry& real) { return sameName(real.name, entry.name); });
        if (same != listing->end()) *same = std::move(entry);
        else listing->push_back(std::move(entry));
    }
    return listing;
}

std::wstring ClientViewProfiles::readPath(const std::wstring& file) {
    return hasFolder(file) ? files_.view().readPath(files_, file) : file;
}

bool ClientViewProfiles::writeString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                     const std::wstring& value) {
    const std::wstring target = hasFolder(file) ? files_.view().writePath(files_, file) : file;
    return real_.writeString(target, section, key, value);
}

}  // namespace swaplin
