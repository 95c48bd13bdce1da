#include "catalogue/pack_rules.h"

#include "app/paths.h"
#include "app/text.h"
#include "app/text_file.h"

namespace swaplin {

const PackKindRule* ruleOf(PackKind kind) {
    for (const PackKindRule& rule : kPackKindRules)
        if (rule.kind == kind) return &rule;
    return nullptr;
}

std::wstring packFolder(const std::wstring& trillianDir, PackKind kind) {
    const PackKindRule* rule = ruleOf(kind);
    return rule ? trillianDir + L"\\" + rule->folder : trillianDir;
}

std::vector<const wchar_t*> packFolders() {
    std::vector<const wchar_t*> folders;
    for (const PackKindRule& rule : kPackKindRules) {
        bool seen = false;
        for (const wchar_t* folder : folders) seen = seen || std::wstring_view(folder) == rule.folder;
        if (!seen) folders.push_back(rule.folder);
    }
    return folders;
}

std::optional<PackKind> pluginKindOf(std::wstring_view line2) {
    for (const PackKindRule& rule : kPackKindRules)
        if (rule.pluginLine && startsWithNoCase(line2, rule.pluginLine)) return rule.kind;
    return std::nullopt;
}

bool isPluginKind(PackKind kind) {
    const PackKindRule* rule = ruleOf(kind);
    return rule && rule->pluginLine;
}

std::optional<PackKind> rowNamedBy(const std::wstring& text) {
    if (text.size() < 2) return std::nullopt;
    for (const PackKindRule& rule : kPackKindRules)
        if (startsWithNoCase(rowWord(rule.kind), text)) return rule.kind;
    return std::nullopt;
}

bool isSkinArchiveName(std::wstring_view name) {
    const std::size_t dot = name.rfind(L'.');
    return dot != std::wstring_view::npos && startsWithNoCase(name.substr(dot), L".tsz");
}

std::wstring skinArchiveDisplayName(const std::wstring& fileName) { return withoutExtension(fileName); }

bool detailsSeeZippedSkin(const std::wstring& path) {
    std::wstring lower = path;
    toLowerAscii(lower);
    return path.find(L".zip") != std::wstring::npos || lower.find(L".tsz") != std::wstring::npos;
}

bool scanPassesOverFolder(PackKind folderKind, std::wstring_view name) {
    if (!name.empty() && name[0] == L'.') return true;
    return folderKind == PackKind::Skin && (startsWithNoCase(name, L"skins") || startsWithNoCase(name, L"temp_skins_"));
}

DescLines readDescLines(const std::string& bytes) {
    TextFileReader reader(bytes);
    DescLines lines;
    lines.displayName = reader.readLine(kDescLineBuffer).value_or(std::wstring());
    lines.line2 = reader.readLine(kDescLineBuffer).value_or(std::wstring());
    removeTrailingLineFeed(lines.displayName);
    removeTrailingLineFeed(lines.line2);
    return lines;
}

std::optional<DescLines> readDescLines(FileSystem& files, const std::wstring& packFolder) {
    auto bytes = files.readFile(packFolder + L"\\desc.txt");
    if (!bytes) return std::nullopt;
    return readDescLines(*bytes);
}

}  // namespace swaplin
