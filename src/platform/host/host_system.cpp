// The host layer's registry store, process and recorded desktop.
#include "platform/host/host_platform.h"
#include "platform/host/names.h"

namespace swaplin::host {
void HostRegistry::set(RegistryRoot root, const std::wstring& key, const std::wstring& valueName,
                       const std::wstring& value, RegistryView view) {
    entries_.push_back({root, view, key, valueName, value});
}

std::optional<std::wstring> HostRegistry::readString(RegistryRoot root, const std::wstring& key,
                                                     const std::wstring& valueName, RegistryView view) {
    // A 64-bit program reads the 64-bit view unless it asks for the other.
    const RegistryView wanted = view == RegistryView::Default ? RegistryView::Bits64 : view;
    // Later entries shadow earlier ones, as a second write would.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        bool viewMatches = it->view == RegistryView::Default || it->view == wanted;
        if (it->root == root && viewMatches && sameNoCase(it->key, key) && sameNoCase(it->valueName, valueName))
            return it->value;
    }
    return std::nullopt;
}

std::optional<std::wstring> HostProcess::environmentVariable(const std::wstring& name) {
    for (const auto& [key, value] : environment)
        if (sameNoCase(key, name)) return value.empty() ? std::nullopt : std::optional<std::wstring>(value);
    return std::nullopt;
}

void HostProcess::sleepMilliseconds(std::uint32_t milliseconds) {
    sleptMilliseconds += milliseconds;
    clockSeconds += milliseconds / 1000;
    if (onSleep) onSleep();
}

MessageBoxAnswer HostDesktop::messageBox(const std::wstring& text, const std::wstring& title,
                                         MessageBoxButtons buttons, MessageBoxIcon icon) {
    messageBoxes.push_back({text, title, buttons, icon});
    if (!answers.empty()) {
        MessageBoxAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
}

bool HostDesktop::shellOpen(const std::wstring& file, const std::wstring& parameters,
                            const std::wstring& directory) {
    shellOpens.push_back({file, parameters, directory});
    return !(startFails && startFails(file));
}

WindowRef HostDesktop::findTopLevelWindow(const std::wstring& className) {
    ++windowLookups;
    for (const auto& [name, window] : windows)
        if (sameNoCase(name, className)) return window;
    return 0;
}

void HostDesktop::sendCommand(WindowRef window, std::uint32_t commandId) {
    sentCommands.emplace_back(window, commandId);
    if (onCommand) onCommand(window, commandId);
}

HostPlatform::HostPlatform() = default;

}  // namespace swaplin::host
