// Gives every row its first selection and status: the client's current
// pack, a requested one in its place (by its path where the scan listed
// it, else by its name), or failing a request a random one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "catalogue/dtd_reader.h"
#include "platform/platform.h"

namespace swaplin {

// The C library's generator as Windows has it: seeded, then one draw of 0 to 32767.
class SeededRandom {
public:
    void seed(std::uint32_t value) { state_ = value; }
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state_ = 1;
};

// What the window does for the rows while they are chosen.
class SelectionEvents {
public:
    virtual ~SelectionEvents() = default;
    // The row's caption changed (the frame's text).
    virtual void captionChanged(PackKind kind, const std::wstring& caption) = 0;
    // The row's selection-change command, handled before this returns.
    virtual void selectionChanged(PackKind kind) = 0;
};

// The display name of the pack an entity value names: line 1 of the
// desc.txt beside its main.xml, or the description path when that cannot
// be read.
std::wstring currentPackText(FileSystem& files, const std::wstring& entityValue);

// The display text of the skin a profile uses: an archive's file name
// without extension, or line 1 of the skin folder's desc.txt; none when
// that cannot be read.
std::optional<std::wstring> currentSkinText(Platform& platform, const std::wstring& preferencesFolder);

// The six row steps in the order Emoticons, Sounds, Icons, Interface, Profile, Skin.
void initialSelection(Platform& platform, AppState& state, Catalogue& catalogue, const CurrentEntities& entities,
                      const std::optional<std::wstring>& activeProfile, SelectionEvents& events);

}  // namespace swaplin
