// The list behind one row of the window: display texts with their paths,
// kept sorted (all rows but Skin), one selected entry or none.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"

namespace swaplin {

struct PackEntry {
    std::wstring displayText;
    std::wstring path;  // never ends in a backslash
};

class CategoryList {
public:
    CategoryList(bool sorted, std::wstring caption) : sorted_(sorted), caption_(std::move(caption)) {}

    // Adds an entry at its sorted place (after entries that compare equal),
    // or at the end of the unsorted Skin list. The sorted place is settled
    // when the list is next read, so that filling a list of n packs costs
    // n log n rather than n squared.
    void addEntry(std::wstring displayText, std::wstring path);
    int entryCount() const { return static_cast<int>(entries_.size()); }
    int selectedIndex() const { settle(); return selection_; }
    const PackEntry* entryAt(int index) const;
    std::optional<std::wstring> pathAt(int index) const;
    std::optional<std::wstring> selectedPath() const { return pathAt(selection_); }
    // Selects entry i, or nothing (-1) when i names no entry.
    int setSelection(int index);
    // Selects the first entry whose display text begins with `text` (A-Z
    // without case); -1 and the selection unchanged when none does. An
    // empty text matches the first entry.
    int selectByText(const std::wstring& text);
    // A name asked for exactly (a look's): the first entry of that very
    // name, letters compared as Windows compares names, else the first that
    // begins with it (selectByText). -1 and the selection unchanged when
    // neither is there.
    int selectByName(const std::wstring& name);
    // The entry selectByName would select, leaving the selection as it is; -1 for none.
    int findByName(const std::wstring& name) const;
    // Selects the first entry at `path`, the whole path compared as Windows
    // compares names (a trailing backslash aside, as entries have none);
    // -1 and the selection unchanged when none is there or the path is empty.
    int selectByPath(const std::wstring& path);
    void releaseAll() { releasedPaths_ = true; }
    // Takes out the entries of a path (letters without case): a pack that
    // an install has just moved aside. The selection stays on its entry,
    // or none when that was taken out.
    void removeEntriesAt(const std::wstring& path);

    bool sorted() const { return sorted_; }
    const std::wstring& caption() const { return caption_; }
    void setCaption(const std::wstring& caption) { caption_ = caption; }
    const std::vector<PackEntry>& entries() const { settle(); return entries_; }

private:
    // Merges the entries added since the last read into the sorted order.
    void settle() const;

    bool sorted_;
    std::wstring caption_;
    mutable std::vector<PackEntry> entries_;
    mutable std::size_t settledCount_ = 0;
    mutable int selection_ = -1;
    bool releasedPaths_ = false;
};

// The six lists of the window, one per row.
class Catalogue {
public:
    Catalogue();
    CategoryList& list(PackKind kind) { return lists_[rowIndex(kind)]; }
    const CategoryList& list(PackKind kind) const { return lists_[rowIndex(kind)]; }

private:
    std::array<CategoryList, 6> lists_;
};

// The caption a row starts with, as in the window template.
const wchar_t* initialCaption(PackKind kind);

}  // namespace swaplin
