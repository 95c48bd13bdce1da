/*
 * Finds a tooltip's text by the control's number. tipText() looks first among the pack lists,
 * whose texts live in the AppState it is given, then in a constant table of fixed texts, and falls
 * back to one general word. Nothing is kept between calls, so a changed state shows in the next
 * tip.
 */
#include "ui/tooltips.h"

#include <optional>

#include "ui/controls.h"

namespace swaplin {
namespace {

struct FixedTip {
    int controlId;
    const wchar_t* text;
};

const wchar_t kConfigurePackTip[] =
    L"This 'pack has customizable settings.\nClick this button to configure it in The Tuneforge.";

const FixedTip kFixedTips[] = {
    {control::kTitle, L"Visit The Swaplin's webpage"},
    {control::kOk, L"Save settings and exit Swaplin"},
    {control::kCancel, L"Exit Swaplin without saving settings"},
    {listId(PackKind::Profile),
     L"Trillian user profile\nSetting a skin will only affect this profile\nAll other settings affect all profiles"},
    {previewId(PackKind::Emoticons), L"Show preview"},
    {previewId(PackKind::Sounds), L"Play sound"},
    {previewId(PackKind::Icons), L"Show preview"},
    {previewId(PackKind::Interface), L"Show preview"},
    {previewId(PackKind::Skin), L"Show preview in The Tuneforge"},
    {configureId(PackKind::Emoticons), kConfigurePackTip},
    {configureId(PackKind::Sounds), kConfigurePackTip},
    {configureId(PackKind::Icons), kConfigurePackTip},
    {configureId(PackKind::Interface), kConfigurePackTip},
    {configureId(PackKind::Skin), L"Configure this skin"},
};

const wchar_t kOtherControlTip[] = L"tooltip";

struct ListTip {
    PackKind kind;
    // A pointer to member, so the table stays constant while the text is read from whichever state
    // the caller passes.
    std::optional<std::wstring> AppState::*text;
};

const ListTip kListTips[] = {
    {PackKind::Emoticons, &AppState::emoticonsTip}, {PackKind::Sounds, &AppState::soundsTip},
    {PackKind::Skin, &AppState::skinTip},           {PackKind::Icons, &AppState::iconsTip},
    {PackKind::Interface, &AppState::interfaceTip},
};

}  // namespace

std::wstring tipText(const AppState& state, int controlId) {
    // A match here ends the search even when the text was never set: the tip is then empty, not
    // the fallback. The Profile list is not in this table and gets its text from the fixed ones.
    for (const ListTip& tip : kListTips)
        if (listId(tip.kind) == controlId) return (state.*tip.text).value_or(L"");
    for (const FixedTip& tip : kFixedTips)
        if (tip.controlId == controlId) return tip.text;
    return kOtherControlTip;
}

}  // namespace swaplin
