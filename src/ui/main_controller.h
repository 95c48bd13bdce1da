// The main dialog's logic: the whole preparation in its order, the
// dispatch of commands on the control identifier, and the close.
#pragma once

#include "app/app_state.h"
#include "catalogue/category_list.h"
#include "catalogue/initial_selection.h"
#include "platform/platform.h"
#include "ui/view.h"

namespace swaplin {

class MainController : private SelectionEvents {
public:
    MainController(Platform& platform, AppState& state, View& view);

    // WM_INITDIALOG.
    void initialise();
    // WM_COMMAND: the control identifier and the notification code.
    void command(int id, int code);
    // The user picked entry `index` of a row's list (before its CBN_SELCHANGE).
    void userSelected(PackKind kind, int index);
    // WM_CLOSE: releases the lists, destroys the window, ends the loop.
    void close();

    bool closed() const { return closed_; }
    const Catalogue& catalogue() const { return catalogue_; }

private:
    void captionChanged(PackKind kind, const std::wstring& caption) override;
    void selectionChanged(PackKind kind) override;

    void setUpWindow();
    void mirrorLists();
    void fillCallerMessage();
    void openWebPage();
    // A row's selection changed: its Configure button, list width and tip follow.
    void selectionDetails(PackKind kind);
    void apply();

    Platform& platform_;
    AppState& state_;
    View& view_;
    Catalogue catalogue_;
    bool closed_ = false;
};

}  // namespace swaplin
