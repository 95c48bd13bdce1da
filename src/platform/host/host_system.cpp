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

std::wstring HostProcess::systemMessage(std::uint32_t code) {
    // Windows' English texts, as FormatMessageW gives them without the line
    // break they end with.
    static const struct {
        std::uint32_t code;
        const wchar_t* text;
    } messages[] = {
        {kErrorSuccess, L"The operation completed successfully."},
        {kErrorInvalidFunction, L"Incorrect function."},
        {kErrorFileNotFound, L"The system cannot find the file specified."},
        {kErrorPathNotFound, L"The system cannot find the path specified."},
        {kErrorTooManyOpenFiles, L"The system cannot open the file."},
        {kErrorAccessDenied, L"Access is denied."},
        {kErrorNotEnoughMemory, L"Not enough memory resources are available to process this command."},
        {kErrorNotSameDevice, L"The system cannot move the file to a different disk drive."},
        {kErrorWriteProtect, L"The media is write protected."},
        {29, L"The system cannot write to the specified device."},
        {30, L"The system cannot read from the specified device."},
        {kErrorGeneralFailure, L"A device attached to the system is not functioning."},
        {kErrorSharingViolation, L"The process cannot access the file because it is being used by another process."},
        {kErrorLockViolation,
         L"The process cannot access the file because another process has locked a portion of the file."},
        {39, L"The disk is full."},
        {50, L"The request is not supported."},
        {kErrorFileExists, L"The file exists."},
        {kErrorInvalidParameter, L"The parameter is incorrect."},
        {kErrorDiskFull, L"There is not enough space on the disk."},
        {kErrorInvalidName, L"The filename, directory name, or volume label syntax is incorrect."},
        {kErrorDirectoryNotEmpty, L"The directory is not empty."},
        {kErrorAlreadyExists, L"Cannot create a file when that file already exists."},
        {kErrorFilenameTooLong, L"The filename or extension is too long."},
        {kErrorDirectoryInvalid, L"The directory name is invalid."},
        {kErrorIoDevice, L"The request could not be performed because of an I/O device error."},
    };
    for (const auto& message : messages)
        if (message.code == code) return message.text;
    return std::wstring();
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
