#include "app/failure.h"

#include "app/messages.h"
#include "app/text.h"

namespace swaplin {
namespace {

// How each kind of failure is shown.
struct FailureBox {
    ExitCode exitCode;
    const wchar_t* title;
    MessageBoxIcon icon;
    bool thenWebPage;  // the program's web page opens after the box
};

constexpr FailureBox kFailureBoxes[] = {
    {ExitCode::SystemRefused, kSystemRefusedTitle, MessageBoxIcon::None, false},
    {ExitCode::InstallationNotFound, kErrorTitle, MessageBoxIcon::Information, false},
    {ExitCode::ClientTooOld, kErrorTitle, MessageBoxIcon::Information, false},
    {ExitCode::OldVersion, kOldVersionTitle, MessageBoxIcon::None, true},
    {ExitCode::NotWritten, kErrorTitle, MessageBoxIcon::Information, false},
    {ExitCode::NothingToRestore, kErrorTitle, MessageBoxIcon::Information, false},
    {ExitCode::InstallRefused, kErrorTitle, MessageBoxIcon::Information, false},
    {ExitCode::LookNotFound, kErrorTitle, MessageBoxIcon::Information, false},
    {ExitCode::LookNotSaved, kErrorTitle, MessageBoxIcon::Information, false},
    {ExitCode::ExportFailed, kErrorTitle, MessageBoxIcon::Information, false},
};

// The failure's text, then the system's own words for its error, as the
// system gives them, where it has any.
std::wstring boxText(Platform& platform, const Failure& failure) {
    if (failure.systemError == 0) return failure.message;
    const std::wstring reason = platform.process.systemMessage(failure.systemError);
    return reason.empty() ? failure.message : failure.message + L"\n\n" + reason;
}

}  // namespace

Failure notWrittenFailure(const std::wstring& file, std::uint32_t systemError) {
    return Failure{ExitCode::NotWritten, fillFormat(kNotWrittenFormat, {file}), systemError};
}

void showFailure(Platform& platform, const Failure& failure) {
    for (const FailureBox& box : kFailureBoxes) {
        if (box.exitCode != failure.exitCode) continue;
        platform.desktop.messageBox(boxText(platform, failure), box.title, MessageBoxButtons::Ok, box.icon);
        if (box.thenWebPage) platform.desktop.shellOpen(webPageAddress(), L"", L"");
        return;
    }
}

void reportFailure(Platform& platform, AppState& state, const Failure& failure) {
    showFailure(platform, failure);
    state.fail(failure.exitCode);
}

}  // namespace swaplin
