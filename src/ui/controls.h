// Control identifiers of the main dialog (template 1000): the window's own
// names for its controls, and each row's list, frame and buttons.
#pragma once

#include <optional>

#include "app/app_state.h"

namespace swaplin {

namespace control {
constexpr int kOk = 2000;
constexpr int kCancel = 2001;
constexpr int kTitle = 1200;
constexpr int kSubtitle = 1201;
constexpr int kCallerMessage = 3000;
constexpr int kWideSize = 2011;
constexpr int kNarrowSize = 2012;
// The preview pane, beside the rows (made by the program, not the template).
constexpr int kPreviewPane = 2100;
// While work runs off the window's thread, in the caller's message's place:
// what it does, and how far it got (made by the program).
constexpr int kJobText = 2102;
constexpr int kJobProgress = 2103;
// The looks, in the column beside the rows: their frame, list and buttons.
constexpr int kLookFrame = 2110;
constexpr int kLookList = 2111;
constexpr int kLookSave = 2112;
constexpr int kLookDelete = 2113;
constexpr int kLookExport = 2114;
// Their texts: each mnemonic is one no other control of the window has.
constexpr wchar_t kLookFrameText[] = L"&Looks";
constexpr wchar_t kLookSaveText[] = L"Sa&ve...";
constexpr wchar_t kLookDeleteText[] = L"&Delete";
constexpr wchar_t kLookExportText[] = L"E&xport...";
// The program's items in the window's system menu (the restore's is
// kRestoreMenuItem). Install a pack also comes as a command from its key.
constexpr int kInstallPackItem = 0x0120;
constexpr int kWebPageItem = 0x0130;
}  // namespace control

// A row's controls in the template. The Profile row's caption is a static
// text where the pack rows have a frame, and it has no buttons (0).
struct RowControls {
    PackKind kind;
    int list;
    int frame;
    int configure;
    int preview;  // the ">" button
};

constexpr RowControls kRowControls[] = {
    {PackKind::Emoticons, 2004, 3004, 2504, 2013},
    {PackKind::Sounds, 2005, 3005, 2505, 2014},
    {PackKind::Skin, 2006, 3006, 2506, 2017},
    {PackKind::Icons, 2007, 3007, 2507, 2015},
    {PackKind::Interface, 2008, 3008, 2508, 2016},
    {PackKind::Profile, 2009, 3009, 0, 0},
};

constexpr const RowControls& controlsOf(PackKind kind) {
    for (const RowControls& row : kRowControls)
        if (row.kind == kind) return row;
    return kRowControls[0];  // every row is in the table
}
constexpr int listId(PackKind kind) { return controlsOf(kind).list; }
constexpr int frameId(PackKind kind) { return controlsOf(kind).frame; }
constexpr int configureId(PackKind kind) { return controlsOf(kind).configure; }
constexpr int previewId(PackKind kind) { return controlsOf(kind).preview; }

// Which of its row's controls a control is.
enum class RowPart { List, Frame, Configure, Preview };

struct RowControl {
    PackKind kind;
    RowPart part;
};

// The row control `id` belongs to, and which part of the row it is; nothing
// for the window's other controls.
constexpr std::optional<RowControl> rowControl(int id) {
    if (id == 0) return std::nullopt;
    for (const RowControls& row : kRowControls) {
        if (id == row.list) return RowControl{row.kind, RowPart::List};
        if (id == row.frame) return RowControl{row.kind, RowPart::Frame};
        if (id == row.configure) return RowControl{row.kind, RowPart::Configure};
        if (id == row.preview) return RowControl{row.kind, RowPart::Preview};
    }
    return std::nullopt;
}

// The row whose control `id` is the `part`.
constexpr std::optional<PackKind> rowOf(int id, RowPart part) {
    const auto control = rowControl(id);
    if (control && control->part == part) return control->kind;
    return std::nullopt;
}

}  // namespace swaplin
