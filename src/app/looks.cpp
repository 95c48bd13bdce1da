#include "app/looks.h"

#include <algorithm>

#include "app/files.h"
#include "app/ini.h"
#include "app/messages.h"
#include "app/safe_replace.h"
#include "app/text.h"
#include "app/windows_names.h"

namespace swaplin {
namespace {

constexpr wchar_t kLooksSubfolder[] = L"The Swaplin\\Looks";
constexpr wchar_t kLookExtension[] = L".ini";

bool isForbiddenInFileName(wchar_t c) {
    return c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos;
}

void appendUtf16(std::string& bytes, const std::wstring& text) {
    for (wchar_t c : text) {
        // wchar_t is 32 bits natively: a character beyond the BMP becomes its surrogate pair.
        const auto code = static_cast<std::uint32_t>(c);
        auto unit = [&bytes](std::uint32_t u) {
            bytes += static_cast<char>(u & 0xFF);
            bytes += static_cast<char>((u >> 8) & 0xFF);
        };
        if (code > 0xFFFF && code <= 0x10FFFF) {
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code > 0xFFFF ? 0xFFFD : code);
        }
    }
}

// A value as the ini functions give it back: they trim its blanks and take
// off one pair of quotes around it, so a name with blanks at either end, or
// in quotes, is written in a pair of quotes of its own.
std::wstring iniValue(const std::wstring& name) {
    const bool blankEnd = isAsciiSpace(name.front()) || isAsciiSpace(name.back());
    const bool quoted = name.size() >= 2 && name.front() == L'"' && name.back() == L'"';
    return blankEnd || quoted ? L"\"" + name + L"\"" : name;
}

}  // namespace

const wchar_t* lookKey(PackKind kind) {
    switch (kind) {
        case PackKind::Emoticons: return L"emotes";
        case PackKind::Sounds: return L"sounds";
        case PackKind::Icons: return L"icons";
        case PackKind::Interface: return L"interface";
        case PackKind::Skin: return L"skin";
        case PackKind::Profile: break;
    }
    return L"";
}

std::optional<std::wstring> lookNameProblem(const std::wstring& name) {
    if (name.empty()) return std::wstring(kLookNameEmpty);
    if (name.size() > kMostLookNameChars) return std::wstring(kLookNameTooLong);
    if (std::any_of(name.begin(), name.end(), isForbiddenInFileName)) return std::wstring(kLookNameBadCharacter);
    if (name.back() == L'.' || name.back() == L' ') return std::wstring(kLookNameTrailing);
    // The file is "<name>.ini": a device name keeps its meaning with any extension.
    if (namesDevice(name)) return std::wstring(kLookNameDevice);
    return std::nullopt;
}

std::optional<std::wstring> looksFolder(Process& process) {
    std::optional<std::wstring> appData = process.environmentVariable(L"APPDATA");
    if (!appData) return std::nullopt;
    if (appData->back() != L'\\') *appData += L'\\';
    return *appData + kLooksSubfolder;
}

std::wstring lookFilePath(const std::wstring& folder, const std::wstring& name) {
    return folder + L"\\" + name + kLookExtension;
}

std::vector<std::wstring> savedLooks(FileSystem& files, const std::wstring& folder) {
    std::vector<std::wstring> names;
    const auto entries = files.listDirectory(folder + L"\\*" + kLookExtension);
    if (!entries) return names;
    const std::size_t extension = std::wstring_view(kLookExtension).size();
    for (const DirectoryEntry& entry : *entries) {
        // The pattern matches short names too ("*.ini" finds "Night.inix"):
        // only the files that end in ".ini" and whose name could be saved count.
        if (entry.isDirectory || entry.name.size() <= extension) continue;
        if (!sameName(entry.name.substr(entry.name.size() - extension), kLookExtension)) continue;
        std::wstring name = entry.name.substr(0, entry.name.size() - extension);
        if (!lookNameProblem(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring foldedA = foldName(a);
        const std::wstring foldedB = foldName(b);
        return foldedA != foldedB ? foldedA < foldedB : a < b;
    });
    return names;
}

std::optional<Look> readLook(FileSystem& files, ProfileFiles& profiles, const std::wstring& path) {
    if (!fileExists(files, path)) return std::nullopt;
    Look look;
    for (PackKind kind : kLookRows) {
        std::wstring value = readIniTextWhole(profiles, path, L"Swaplin", lookKey(kind), L"");
        if (!value.empty()) look.pack(kind) = std::move(value);
    }
    return look;
}

namespace {

std::optional<std::wstring> decodeLookText(const std::string& bytes) {
    std::wstring text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        if (bytes.size() % 2 != 0) return std::nullopt;
        for (std::size_t i = 2; i < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8);
        return text;
    }
    return widenLatin1(bytes);
}

std::wstring trimmed(const std::wstring& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isAsciiSpace(text[begin])) ++begin;
    while (end > begin && isAsciiSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

std::optional<Look> parseLook(const std::string& bytes) {
    const std::optional<std::wstring> text = decodeLookText(bytes);
    if (!text) return std::nullopt;
    Look look;
    std::array<bool, 6> seen{};
    enum class Where { Before, Inside, After } where = Where::Before;
    for (std::size_t begin = 0; begin <= text->size() && where != Where::After;) {
        std::size_t end = text->find_first_of(L"\r\n", begin);
        if (end == std::wstring::npos) end = text->size();
        const std::wstring line = trimmed(text->substr(begin, end - begin));
        begin = end + 1;
        if (!line.empty() && line.front() == L'[') {
            const std::size_t close = line.find(L']');
            const bool ours = close != std::wstring::npos && equalsNoCase(trimmed(line.substr(1, close - 1)), L"Swaplin");
            if (where == Where::Inside) where = Where::After;
            else if (ours) where = Where::Inside;
            continue;
        }
        const std::size_t equals = line.find(L'=');
        if (where != Where::Inside || equals == std::wstring::npos) continue;
        const std::wstring key = trimmed(line.substr(0, equals));
        std::wstring value = trimmed(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
        for (PackKind kind : kLookRows) {
            if (!equalsNoCase(key, lookKey(kind)) || seen[rowIndex(kind)]) continue;
            seen[rowIndex(kind)] = true;
            if (!value.empty()) look.pack(kind) = value;
        }
    }
    if (where == Where::Before) return std::nullopt;
    return look;
}

std::string lookFileBytes(const Look& look) {
    std::string bytes = "\xFF\xFE";
    appendUtf16(bytes, L"[Swaplin]\r\n");
    for (PackKind kind : kLookRows)
        if (const auto& pack = look.pack(kind); pack && !pack->empty())
            appendUtf16(bytes, std::wstring(lookKey(kind)) + L"=" + iniValue(*pack) + L"\r\n");
    return bytes;
}

Status saveLook(FileSystem& files, const std::wstring& folder, const std::wstring& name, const Look& look,
                std::int64_t now) {
    const std::wstring path = lookFilePath(folder, name);
    // The folder and the one above it, made where missing; what stands in
    // their way shows as the write's failure.
    const std::size_t parent = folder.rfind(L'\\');
    if (parent != std::wstring::npos) files.createDirectory(folder.substr(0, parent));
    files.createDirectory(folder);
    clearLeftovers(files, folder, now);
    if (const WriteResult written = placeFile(files, path, lookFileBytes(look), Placement::Replace); !written)
        return Failure{ExitCode::LookNotSaved, fillFormat(kNotWrittenFormat, {path}), written.systemError()};
    return {};
}

}  // namespace swaplin
