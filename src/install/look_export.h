// A look for sharing: one ordinary zip archive that holds the look's file
// and every installed pack it names, laid out as in the installation:
//
//   <name>.ini                     the look, as its file is saved
//   stixe/plugins/<folder>/...     an emoticon or sound pack, its folder whole
//   stixe/icons/<folder>/...       an icon pack
//   stixe/interface/<folder>/...   an interface pack
//   skins/<folder>/...             a skin folder
//   skins/<file>.tsz               a zipped skin, as its file
//
// Names are stored in UTF-8 (the entry's flag says so) with "/" between
// their parts; the entries come in that order (the look, then the packs in
// the look's row order, each pack's files sorted by their names), every one
// with the same fixed time, deflated: the same packs give the same bytes.
#pragma once

#include <string>
#include <vector>

#include "app/failure.h"
#include "app/looks.h"
#include "catalogue/category_list.h"
#include "platform/platform.h"

namespace swaplin {

// The pack of a look's row as the catalogue lists it (exact name first, as a
// look chooses); `path` empty when no installed pack answers to the name.
struct LookPack {
    PackKind kind = PackKind::Skin;
    std::wstring name;  // as the look names it
    std::wstring path;  // the pack's folder, or the .tsz file
};
std::vector<LookPack> packsOfLook(const Catalogue& catalogue, const Look& look);

// Writes the look archive of look `lookName` to `file`: to a temporary file
// beside it, flushed, then given its name, so that a failed or killed export
// leaves no half archive under `file` and no temporary file. Fails with
// ExportFailed: a pack the look names that is not installed (the message
// lists them all), more than the installer takes (entries, bytes), a pack
// that cannot be read, or a file that cannot be written (the system's
// reason with it).
Status exportLookArchive(Platform& platform, const Catalogue& catalogue, const std::wstring& lookName, const Look& look,
                         const std::wstring& file);

}  // namespace swaplin
