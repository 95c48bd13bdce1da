#include "support/listed_rows.h"

#include <algorithm>

#include "catalogue/pack_scan.h"

namespace swaplin::testing {

std::map<PackKind, std::vector<PackEntry>> listedRows(Platform& platform, const std::wstring& trillianDir) {
    AppState state;
    state.trillianDir = trillianDir;
    Catalogue catalogue;
    scanPacks(platform, state, catalogue);
    std::map<PackKind, std::vector<PackEntry>> rows;
    for (PackKind kind : kAllPackKinds) rows[kind] = catalogue.list(kind).entries();
    return rows;
}

bool lists(const std::vector<PackEntry>& row, const std::wstring& displayText, const std::wstring& path) {
    return std::any_of(row.begin(), row.end(), [&](const PackEntry& entry) {
        return entry.displayText == displayText && entry.path == path;
    });
}

}  // namespace swaplin::testing
