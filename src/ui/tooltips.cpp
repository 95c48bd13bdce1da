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
    {1200, L"Visit The Swaplin's webpage"},
    {2000, L"Save settings and exit Swaplin"},
    {2001, L"Exit Swaplin without saving settings"},
    {2009,
     L"Trillian user profile\nSetting a skin will only affect this profile\nAll other settings affect all profiles"},
    {2013, L"Show preview"},
    {2014, L"Play sound"},
    {2015, L"Show preview"},
    {2016, L"Show preview"},
    {2017, L"Show preview in The Tuneforge"},
    {2504, kConfigurePackTip},
    {2505, kConfigurePackTip},
    {2507, kConfigurePackTip},
    {2508, kConfigurePackTip},
    {2506, L"Configure this skin"},
};

const wchar_t kOtherControlTip[] = L"tooltip";

struct ListTip {
    PackKind kind;
    std::optional<std::wstring> AppState::*text;
};

const ListTip kListTips[] = {
    {PackKind::Emoticons, &AppState::emoticonsTip}, {PackKind::Sounds, &AppState::soundsTip},
    {PackKind::Skin, &AppState::skinTip},           {PackKind::Icons, &AppState::iconsTip},
    {PackKind::Interface, &AppState::interfaceTip},
};

}  // namespace

std::wstring tipText(const AppState& state, int controlId) {
    for (const ListTip& tip : kListTips)
        if (listId(tip.kind) == controlId) return (state.*tip.text).value_or(L"");
    for (const FixedTip& tip : kFixedTips)
        if (tip.controlId == controlId) return tip.text;
    return kOtherControlTip;
}

}  // namespace swaplin
