// What a screen reader is told of the window's controls, where the system's
// own answer would not say what a control does: the ">" buttons, the lists
// (whose frames the system does not take for their labels), the preview
// pane (a window of the program's own class). Everything else a screen
// reader asks is answered by the system's standard object.
#pragma once

#include <optional>
#include <string>

#include "app/app_state.h"
#include "preview/pane_content.h"

namespace swaplin {

enum class AccessibleRole {
    Standard,  // the system's role for the control's class
    Picture,   // ROLE_SYSTEM_GRAPHIC
};

struct AccessibleAnswer {
    std::wstring name;
    std::wstring description;           // empty: the system's
    std::optional<std::wstring> value;  // none: the system's
    AccessibleRole role = AccessibleRole::Standard;

    bool operator==(const AccessibleAnswer& other) const {
        return name == other.name && description == other.description && value == other.value &&
               role == other.role;
    }
};

// The preview pane's name, and the looks list's (its frame is no label to the system).
constexpr wchar_t kPaneAccessibleName[] = L"Preview";
constexpr wchar_t kLooksListName[] = L"Looks";

// The names of a pack row's buttons, which show ">" and "Configure" in every
// row: what each does, and to which row ("Play sounds", "Configure icons").
const wchar_t* previewButtonName(PackKind kind);
const wchar_t* configureButtonName(PackKind kind);

// How a row's choice came about, in words: "current", "requested", "not
// installed", "chosen at random".
const wchar_t* statusWords(RowStatus status);

// A control's text as it is shown: each '&' that marks the next letter as
// the mnemonic is taken out, and "&&" stands for one '&'.
std::wstring withoutMnemonics(const std::wstring& text);

// What the pane shows, as it is spoken after the row and the pack: "picture
// 96 by 32" for a picture drawn at that size, else the pane's words `shows`
// ("No preview", the sound's sentence, "" while its picture is read) in the
// words of a sentence.
std::wstring paneShowsSpoken(const std::wstring& shows, int pictureWidth, int pictureHeight);
// The pane's value: "Icons: Faces, picture 96 by 32"; "Icons: no pack" when
// none is selected; "..., reading its preview" while `spoken` is empty.
std::wstring paneSpokenValue(const PaneContent& content, const std::wstring& spoken);

}  // namespace swaplin
