// The preview pane beside the rows: a child window of the dialog (control
// 2100, out of the keyboard's order) that shows the row's name, the pack's
// name, its preview picture or words, and its description. Pictures are
// read and decoded on a worker thread; the window never waits for a file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/virtual_store.h"
#include "platform/win32/windows_api.h"
#include "preview/pane_content.h"
#include "ui/pane_layout.h"

namespace swaplin::window {

// The dialog's base units in pixels: what its template's units are mapped with.
DialogBase dialogBase(HWND dialog);
// The window is made at its full width from a widened template, and centred
// as such. Should that template not have been had, the window grows to the
// right here, from where it was centred, by the column beside the rows.
void widenForColumn(HWND dialog);

class PreviewPane {
public:
    PreviewPane();
    ~PreviewPane();
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;

    // Widens `dialog` by the column where its template did not, and makes
    // the pane in it. `clientView` gives the files as the client sees them, at
    // the moment a picture is asked for.
    void create(HWND dialog, std::function<ClientView()> clientView);
    // Shows `content`: its texts at once, its preview once read.
    void show(const PaneContent& content);
    // The pack at `folder` was installed or replaced: what was read of it
    // before is not drawn again.
    void forget(const std::wstring& folder);
    // What it shows, in words for a screen reader: "Icons: Faces, picture 96 by 32".
    std::wstring spokenValue() const;
    // The system's colours changed: the picture is laid anew on the pane's
    // background (from what was kept of it, or read again).
    void coloursChanged();
    // The window ends: the decoding thread is asked to stop and waited for
    // a moment.
    void close();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace swaplin::window
