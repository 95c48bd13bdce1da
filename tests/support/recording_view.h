// A view that records what the dialog's logic does to the window. It starts
// with the texts of the dialog template.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/view.h"

namespace swaplin::testing {

class RecordingView final : public View {
public:
    RecordingView();

    void showWindow(bool visible) override {
        windowVisible = visible;
        windowShownCalls.push_back(visible);
    }
    void showControl(int id, bool visible) override { hidden[id] = !visible; }
    std::wstring controlText(int id) override { return texts[id]; }
    void setControlText(int id, const std::wstring& text) override { texts[id] = text; }
    void setListEntries(PackKind kind, const std::vector<std::wstring>& entries) override { lists[kind] = entries; }
    void setListSelection(PackKind kind, int index) override {
        selections[kind] = index;
        selectionLog.push_back(kind);
    }
    void setListSize(PackKind kind, int sizeTemplateId) override { listSizes[kind] = sizeTemplateId; }
    void destroy() override { ++destroyed; }

    bool windowVisible = false;
    std::vector<bool> windowShownCalls;
    std::map<int, bool> hidden;
    std::map<int, std::wstring> texts;
    std::map<PackKind, std::vector<std::wstring>> lists;
    std::map<PackKind, int> selections;
    std::vector<PackKind> selectionLog;
    std::map<PackKind, int> listSizes;  // the size template last given; absent: the template's own size
    int destroyed = 0;
};

}  // namespace swaplin::testing
