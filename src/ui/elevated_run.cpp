#include "ui/elevated_run.h"

#include "app/messages.h"

namespace swaplin {
namespace {

// The option that requests each row's entry, as the start-up reads it.
struct RowOption {
    PackKind kind;
    const wchar_t* option;
};

constexpr RowOption kRowOptions[] = {
    {PackKind::Emoticons, L"/emote"}, {PackKind::Sounds, L"/sound"},     {PackKind::Icons, L"/iconpack"},
    {PackKind::Interface, L"/interface"}, {PackKind::Profile, L"/profile"}, {PackKind::Skin, L"/skin"},
};

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring quotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote stand for half their number: double
        // them, and escape the quote with one more.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L'"';
}

std::wstring argumentsAfterProgramName(const std::wstring& commandLine) {
    std::size_t at = 0;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        // The program name is quoted: up to the next quote, no escapes.
        at = commandLine.find(L'"', 1);
        at = at == std::wstring::npos ? commandLine.size() : at + 1;
    }
    while (at < commandLine.size() && !isBlank(commandLine[at])) ++at;
    while (at < commandLine.size() && isBlank(commandLine[at])) ++at;
    return commandLine.substr(at);
}

std::wstring elevatedRunParameters(const std::wstring& commandLine, const AppState& state,
                                   const Catalogue& catalogue) {
    std::wstring parameters = argumentsAfterProgramName(commandLine);
    // The new run may start in another folder: it is told the installation.
    if (state.trillianDir) parameters += L" /trillian " + quotedArgument(*state.trillianDir);
    for (const RowOption& row : kRowOptions) {
        const CategoryList& list = catalogue.list(row.kind);
        const int selected = list.selectedIndex();
        if (selected < 0 || selected >= static_cast<int>(list.entries().size())) continue;
        parameters += L" " + std::wstring(row.option) + L" " +
                      quotedArgument(list.entries()[static_cast<std::size_t>(selected)].displayText);
    }
    // The names alone could pick another entry: the first whose name
    // begins with the text, where one name begins another or two packs
    // share one. Each entry's path says which one was chosen; the names
    // stay for whoever reads the command line.
    for (const RowOption& row : kRowOptions) {
        const auto path = catalogue.list(row.kind).selectedPath();
        if (path) parameters += L" /entry " + std::wstring(rowWord(row.kind)) + L" " + quotedArgument(*path);
    }
    parameters += L" /silent";
    if (!parameters.empty() && isBlank(parameters[0])) parameters.erase(0, 1);
    return parameters;
}

bool offerAdministratorRun(Platform& platform, const AppState& state, const Catalogue& catalogue) {
    if (platform.desktop.messageBox(kRunAsAdministratorQuestion, kRunAsAdministratorTitle, MessageBoxButtons::YesNo,
                                    MessageBoxIcon::Question) != MessageBoxAnswer::Yes)
        return false;
    return platform.desktop.shellRunAs(platform.process.modulePath(),
                                       elevatedRunParameters(platform.process.commandLine(), state, catalogue),
                                       platform.process.currentDirectory());
}

}  // namespace swaplin
