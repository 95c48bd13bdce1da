#include "catalogue/initial_selection.h"

#include "app/ini.h"
#include "app/paths.h"
#include "app/text.h"
#include "app/text_file.h"
#include "catalogue/pack_rules.h"

namespace swaplin {
namespace {

struct RowStep {
    PackKind kind;
    const std::optional<std::wstring> AppState::*request;
};

constexpr RowStep kRowOrder[] = {
    {PackKind::Emoticons, &AppState::requestedEmoticons}, {PackKind::Sounds, &AppState::requestedSounds},
    {PackKind::Icons, &AppState::requestedIcons},         {PackKind::Interface, &AppState::requestedInterface},
    {PackKind::Profile, &AppState::requestedProfile},     {PackKind::Skin, &AppState::requestedSkin},
};

std::optional<std::wstring> currentText(Platform& platform, const Catalogue& catalogue,
                                        const CurrentEntities& entities,
                                        const std::optional<std::wstring>& activeProfile, PackKind kind) {
    switch (kind) {
        case PackKind::Emoticons: return currentPackText(platform.files, entities.emoticons);
        case PackKind::Sounds: return currentPackText(platform.files, entities.sounds);
        case PackKind::Icons: return currentPackText(platform.files, entities.icons);
        case PackKind::Interface: return currentPackText(platform.files, entities.interface);
        case PackKind::Profile: return activeProfile;
        case PackKind::Skin: {
            auto profile = catalogue.list(PackKind::Profile).selectedPath();
            if (!profile) return std::nullopt;
            return currentSkinText(platform, *profile);
        }
    }
    return std::nullopt;
}

}  // namespace

std::wstring currentPackText(FileSystem& files, const std::wstring& entityValue) {
    std::size_t separator = entityValue.rfind(L'\\');
    if (separator == std::wstring::npos) separator = entityValue.rfind(L'/');
    const std::wstring descPath =
        separator == std::wstring::npos ? std::wstring() : entityValue.substr(0, separator + 1) + L"desc.txt";
    // "../../" stands for the installation, which is the current directory.
    const std::wstring prefix = descPath.substr(0, 6);
    const std::wstring opened = prefix == L"../../" || prefix == L"..\\..\\" ? descPath.substr(6) : descPath;
    return readFirstLine(files, opened, 256).value_or(descPath);
}

std::optional<std::wstring> currentSkinText(Platform& platform, const std::wstring& preferencesFolder) {
    const std::wstring value =
        readIniTextWhole(platform.profiles, preferencesFolder + L"\\trillian.ini", L"General", L"skin", L"", 256, 512);
    if (isSkinArchiveName(value)) {
        // Cut at the last "." of the whole value, as the value is written.
        const std::wstring cut = withoutExtension(value);
        std::size_t slash = cut.rfind(L'\\');
        return slash == std::wstring::npos ? cut : cut.substr(slash + 1);
    }
    return readFirstLine(platform.files, value + L"\\desc.txt", 512);
}

void initialSelection(Platform& platform, AppState& state, Catalogue& catalogue, const CurrentEntities& entities,
                      const std::optional<std::wstring>& activeProfile, SelectionEvents& events) {
    SeededRandom random;
    for (const RowStep& row : kRowOrder) {
        CategoryList& list = catalogue.list(row.kind);
        const auto current = currentText(platform, catalogue, entities, activeProfile, row.kind);
        if (!current || list.selectByText(*current) < 0) list.setSelection(0);

        const std::optional<std::wstring>& request = state.*row.request;
        const std::optional<std::wstring>& path = state.requestedPath(row.kind);
        // An entry the scan listed at the requested path is the one meant,
        // whatever the name says; a path it did not list selects nothing,
        // and the name's own rule applies.
        const int atPath = path ? list.selectByPath(*path) : -1;
        const wchar_t letter = randomLetter(row.kind);
        if (atPath >= 0 || request) {
            state.status(row.kind) = RowStatus::Requested;
            std::wstring caption = list.caption();
            const bool exact = state.exactRequests[rowIndex(row.kind)];
            if (atPath < 0 && (exact ? list.selectByName(*request) : list.selectByText(*request)) < 0) {
                state.status(row.kind) = RowStatus::Missing;
                caption += L" not";
            }
            // The caption says what was asked for: the name when one was
            // given, as for any request, else the name of the entry found.
            const std::wstring asked = request ? *request : list.entryAt(atPath)->displayText;
            list.setCaption(caption + L" found: " + asked);
            events.captionChanged(row.kind, list.caption());
        } else if (letter != 0 && state.randomLetters.find(letter) != std::wstring::npos) {
            const int count = list.entryCount();
            state.status(row.kind) = RowStatus::Randomized;
            // Seeded with the current second before every draw, as the
            // program always has: rows drawn within one second draw alike.
            random.seed(static_cast<std::uint32_t>(platform.process.currentTimeSeconds()));
            const int drawn = random.next();
            list.setSelection(count > 0 ? drawn % count : 0);
            list.setCaption(list.caption() + L" randomized");
            events.captionChanged(row.kind, list.caption());
        }
        if (row.kind != PackKind::Profile) events.selectionChanged(row.kind);
    }
}

}  // namespace swaplin
