// The preview pane beside the rows: a child window of the dialog (control
// 2100, out of the keyboard's order) that shows the row's name, the pack's
// name, its preview picture or words, and its description. Pictures are
// read and decoded on a thread of the pane's own; the window never waits
// for a file.
#pragma once

#include <functional>
#include <memory>

#include "client/virtual_store.h"
#include "platform/win32/windows_api.h"
#include "ui/pane_content.h"

namespace swaplin::window {

// The pane's message from its thread: a picture read (or not).
constexpr UINT kPreviewReadMessage = WM_APP + 3;

class PreviewPane {
public:
    PreviewPane();
    ~PreviewPane();
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;

    // Widens `dialog` by the pane and makes the pane in it. `clientView`
    // gives the files as the client sees them, when a picture is read.
    void create(HWND dialog, std::function<ClientView()> clientView);
    // Shows `content`: its texts at once, its preview once read.
    void show(const PaneContent& content);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace swaplin::window
