#include "catalogue/category_list.h"

#include <algorithm>

#include "app/text.h"
#include "app/windows_names.h"

namespace swaplin {

namespace {

// Sorts the entries from `from` on by their texts without case, stably: each
// text is folded once, and each entry moves once, to its place.
void sortByText(std::vector<PackEntry>& entries, std::size_t from) {
    const std::size_t count = entries.size() - from;
    std::vector<std::wstring> keys(count);
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = entries[from + i].displayText;
        toUpperAscii(keys[i]);
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<PackEntry> sorted;
    sorted.reserve(count);
    for (std::size_t i : order) sorted.push_back(std::move(entries[from + i]));
    std::move(sorted.begin(), sorted.end(), entries.begin() + static_cast<long>(from));
}

}  // namespace

void CategoryList::addEntry(std::wstring displayText, std::wstring path) {
    entries_.push_back(PackEntry{std::move(displayText), std::move(path)});
    if (!sorted_) settledCount_ = entries_.size();
}

void CategoryList::settle() const {
    if (settledCount_ == entries_.size()) return;
    auto less = [](const PackEntry& a, const PackEntry& b) { return compareNoCase(a.displayText, b.displayText) < 0; };
    // Both steps are stable: an entry goes after those that compare equal
    // and were added before it, wherever it stands.
    const PackEntry* selected = selection_ >= 0 ? &entries_[static_cast<std::size_t>(selection_)] : nullptr;
    std::wstring selectedPath = selected ? selected->path : std::wstring();
    std::wstring selectedText = selected ? selected->displayText : std::wstring();
    sortByText(entries_, settledCount_);
    std::inplace_merge(entries_.begin(), entries_.begin() + static_cast<long>(settledCount_), entries_.end(), less);
    settledCount_ = entries_.size();
    if (selected) {
        // The selection follows its entry: the first one equal in text and path.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].displayText == selectedText && entries_[i].path == selectedPath) {
                selection_ = static_cast<int>(i);
                break;
            }
    }
}

const PackEntry* CategoryList::entryAt(int index) const {
    settle();
    if (index < 0 || index >= entryCount()) return nullptr;
    return &entries_[static_cast<std::size_t>(index)];
}

std::optional<std::wstring> CategoryList::pathAt(int index) const {
    const PackEntry* entry = entryAt(index);
    if (!entry || releasedPaths_) return std::nullopt;
    return entry->path;
}

int CategoryList::setSelection(int index) {
    selection_ = entryAt(index) ? index : -1;
    return selection_;
}

int CategoryList::selectByText(const std::wstring& text) {
    settle();
    for (int i = 0; i < entryCount(); ++i) {
        if (startsWithNoCase(entries_[static_cast<std::size_t>(i)].displayText, text)) {
            selection_ = i;
            return i;
        }
    }
    return -1;
}

int CategoryList::findByName(const std::wstring& name) const {
    settle();
    for (int i = 0; i < entryCount(); ++i)
        if (sameName(entries_[static_cast<std::size_t>(i)].displayText, name)) return i;
    for (int i = 0; i < entryCount(); ++i)
        if (startsWithNoCase(entries_[static_cast<std::size_t>(i)].displayText, name)) return i;
    return -1;
}

int CategoryList::selectByName(const std::wstring& name) {
    const int found = findByName(name);
    if (found >= 0) selection_ = found;
    return found;
}

int CategoryList::selectByPath(const std::wstring& path) {
    settle();
    std::wstring wanted = path;
    if (!wanted.empty() && wanted.back() == L'\\') wanted.pop_back();
    // An empty path names no entry, even one whose path is empty.
    if (wanted.empty()) return -1;
    wanted = foldName(wanted);
    for (int i = 0; i < entryCount(); ++i) {
        if (foldName(entries_[static_cast<std::size_t>(i)].path) == wanted) {
            selection_ = i;
            return i;
        }
    }
    return -1;
}

void CategoryList::removeEntriesAt(const std::wstring& path) {
    settle();
    for (std::size_t i = entries_.size(); i-- > 0;) {
        if (!sameName(entries_[i].path, path)) continue;
        entries_.erase(entries_.begin() + static_cast<long>(i));
        const int removed = static_cast<int>(i);
        if (selection_ == removed) selection_ = -1;
        else if (selection_ > removed) --selection_;
    }
    settledCount_ = entries_.size();
}

const wchar_t* initialCaption(PackKind kind) {
    switch (kind) {
        case PackKind::Emoticons: return L"&Emoticons";
        case PackKind::Sounds: return L"&Sounds";
        case PackKind::Skin: return L"S&kin";
        case PackKind::Icons: return L"&Icons";
        case PackKind::Interface: return L"I&nterface";
        case PackKind::Profile: return L"&Profile";
    }
    return L"";
}

Catalogue::Catalogue()
    : lists_{CategoryList(true, initialCaption(PackKind::Emoticons)),
             CategoryList(true, initialCaption(PackKind::Sounds)),
             CategoryList(false, initialCaption(PackKind::Skin)),
             CategoryList(true, initialCaption(PackKind::Icons)),
             CategoryList(true, initialCaption(PackKind::Interface)),
             CategoryList(true, initialCaption(PackKind::Profile))} {}

}  // namespace swaplin
