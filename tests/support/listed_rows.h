// What the window would list: the scan of an installation, read back as the
// entries of each row.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin::testing {

// Scans the installation at `trillianDir` as the window's preparation does
// and returns every row's entries in list order (the Profile row included).
std::map<PackKind, std::vector<PackEntry>> listedRows(Platform& platform,
                                                      const std::wstring& trillianDir = L"C:\\Trillian");

// Whether a row lists an entry with that display text and path.
bool lists(const std::vector<PackEntry>& row, const std::wstring& displayText, const std::wstring& path);

}  // namespace swaplin::testing
