#include "apply/dtd_rewriter.h"

#include "app/files.h"
#include "app/text.h"
#include "app/text_file.h"

namespace swaplin {
namespace {

constexpr std::size_t kPieceChars = 1023;
constexpr std::size_t npos = std::wstring::npos;

const wchar_t kGeneratedMarker[] = L"Generated via Trillian Pro.";
const wchar_t kOwnHeader[] = L"<!-- Generated via The Swaplin / Trillian Pro.  This file may be overwritten -->\n";
const wchar_t kDefaultIconsLine[] = L"\n\t<!ENTITY ICONS\t\t\tSYSTEM\t\"../../stixe/icons/Default/main.xml\">\n";
const wchar_t kDefaultIconEntities[] =
    L"\t<!ENTITY % stixeICONdtddefault SYSTEM \"../../stixe/elements/IconpackEntities.dtd\">%stixeICONdtddefault;\n";

// "\t<!ENTITY % stixeEMOTEdtd SYSTEM \"../..%s/main.dtd\">..." and its kin:
// `before` and `after` surround the relative pack path.
std::wstring packLine(const wchar_t* before, const std::wstring& relative, const wchar_t* after) {
    return std::wstring(before) + relative + after;
}

// A value that the 8-bit, double-quoted entity value can hold.
bool fitsQuotedValue(const std::wstring& value) {
    for (wchar_t c : value)
        if (static_cast<std::uint32_t>(c) > 0xFF || c == L'"') return false;
    return true;
}

bool followedBySpace(const std::wstring& piece, const std::wstring& word) {
    std::size_t at = piece.find(word);
    return at != npos && at + word.size() < piece.size() && isAsciiSpace(piece[at + word.size()]);
}

bool contains(const std::wstring& text, const wchar_t* word) { return text.find(word) != npos; }

class Rebuilder {
public:
    Rebuilder(FileSystem& files, const AppState& state, const SelectedPacks& packs)
        : files_(files), state_(state), packs_(packs), trillianDir_(state.trillianDir.value_or(std::wstring())) {}

    std::string run(const std::string& original) {
        TextFileReader reader(original);
        if (auto first = reader.readPiece(kPieceChars)) {
            handle(*first);
            while (auto piece = reader.readPiece(kPieceChars)) {
                if (piece->back() != L'\n' && piece->size() < kPieceChars) {
                    write(*piece);  // the unterminated last line goes through untested
                    break;
                }
                handle(*piece);
            }
        }
        if (!iconsLineWritten_ && state_.clientVersion.major() > 2) write(kDefaultIconsLine);
        return out_.bytes();
    }

private:
    void write(const std::wstring& text) { out_.write(text); }

    // The relative path of a row's selected pack, or none when the row has
    // no selection or its path cannot be written into the file.
    std::optional<std::wstring> relative(const std::optional<std::wstring>& pack) {
        if (!pack) return std::nullopt;
        std::wstring value = relativePackPath(*pack, trillianDir_);
        if (!fitsQuotedValue(value)) return std::nullopt;
        return value;
    }

    bool packHolds(const std::wstring& pack, const wchar_t* file) { return fileExists(files_, pack + file); }

    void handle(const std::wstring& piece) {
        if (!contains(piece, L"<!ENTITY")) {
            if (contains(piece, kGeneratedMarker))
                write(kOwnHeader);
            else if (!contains(piece, L"stixeICONdtd"))
                write(piece);
            return;
        }
        // Lines that load icon entity files, and the extra lines an earlier
        // rewrite added (their comment mentions stixeICONdtd), are dropped;
        // the pack lines below bring them back for the packs now selected.
        if (followedBySpace(piece, L"stixeICONdtd") || followedBySpace(piece, L"stixeICONdtddefault") ||
            contains(piece, L"%stixeICONdtd;") || contains(piece, L"%stixeICONdtddefault;"))
            return;

        if (contains(piece, L"Emoticons")) {
            auto value = relative(packs_.emoticons);
            if (!value) return write(piece);
            if (packHolds(*packs_.emoticons, L"\\main.dtd"))
                write(packLine(L"\t<!ENTITY % stixeEMOTEdtd SYSTEM \"../..", *value,
                               L"/main.dtd\">%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\n"));
            else if (packHolds(*packs_.emoticons, L"\\Settings.ini"))
                write(packLine(L"\t<!ENTITY % stixeEMOTEdtd SYSTEM \"../..", *value,
                               L"/settings.ini\">%stixeEMOTEdtd; <!-- like stixeICONdtd below -->\n"));
            write(packLine(L"\t<!ENTITY Emoticons SYSTEM \"../..", *value, L"/main.xml\">\n"));
        } else if (contains(piece, L"Sounds")) {
            auto value = relative(packs_.sounds);
            if (!value) return write(piece);
            if (packHolds(*packs_.sounds, L"\\main.dtd"))
                write(packLine(L"\t<!ENTITY % stixeSOUNDdtd SYSTEM \"../..", *value,
                               L"/main.dtd\">%stixeSOUNDdtd; <!-- like stixeICONdtd below -->\n"));
            write(packLine(L"\t<!ENTITY Sounds SYSTEM \"../..", *value, L"/main.xml\">\n"));
        } else if (contains(piece, L"ICONS")) {
            iconsLineWritten_ = true;  // the file declares its icon pack, kept or replaced
            auto value = relative(packs_.icons);
            if (!value) return write(piece);
            if (packHolds(*packs_.icons, L"\\main.dtd"))
                write(packLine(L"\t<!ENTITY % stixeICONdtd SYSTEM \"../..", *value,
                               L"/main.dtd\">%stixeICONdtd;\n"));
            write(packLine(L"\t<!ENTITY ICONS SYSTEM \"../..", *value, L"/main.xml\">\n"));
            if (fileExists(files_, trillianDir_ + L"\\stixe\\elements\\IconpackEntities.dtd"))
                write(kDefaultIconEntities);
        } else if (contains(piece, L"INTERFACE")) {
            auto value = relative(packs_.interface);
            write(value ? packLine(L"\t<!ENTITY INTERFACE SYSTEM \"../..", *value, L"/main.xml\">\n") : piece);
        } else if (contains(piece, L"% InterfaceMain")) {
            auto value = relative(packs_.interface);
            write(value ? packLine(L"\t<!ENTITY % InterfaceMain\tSYSTEM \t\"../..", *value, L"/main.dtd\">\n")
                        : piece);
        } else if (contains(piece, L"% ISt")) {
            auto value = relative(packs_.interface);
            write(value ? packLine(L"\t<!ENTITY % ISt\t\t\tSYSTEM \t\"../..", *value, L"/settings.ini\">\n") : piece);
        } else {
            write(piece);
        }
    }

    FileSystem& files_;
    const AppState& state_;
    const SelectedPacks& packs_;
    const std::wstring trillianDir_;
    TextFileWriter out_;
    bool iconsLineWritten_ = false;
};

}  // namespace

std::wstring replaceAll(const std::wstring& source, const std::wstring& search, const std::wstring& replacement) {
    if (search.empty()) return source;
    std::wstring result;
    std::size_t from = 0;
    for (std::size_t at; (at = source.find(search, from)) != npos; from = at + search.size())
        result.append(source, from, at - from).append(replacement);
    return result.append(source, from, npos);
}

std::wstring relativePackPath(const std::wstring& packPath, const std::wstring& trillianDir) {
    std::wstring upper = packPath;
    toUpperAscii(upper);
    std::size_t start = 0;
    if (!trillianDir.empty() && startsWithNoCase(packPath, trillianDir))
        start = trillianDir.size() - (trillianDir.back() == L'\\' ? 1 : 0);
    std::size_t at = upper.find(L"\\STIXE\\", start);
    return replaceAll(at == npos ? packPath : packPath.substr(at), L"\\", L"/");
}

std::string rebuildClientDtd(FileSystem& files, const AppState& state, const SelectedPacks& packs,
                             const std::string& original) {
    return Rebuilder(files, state, packs).run(original);
}

void rewriteClientDtd(Platform& platform, const AppState& state, const SelectedPacks& packs) {
    FileSystem& files = platform.files;
    const std::wstring dtd = state.trillianDir.value_or(std::wstring()) + L"\\stixe\\trillian.dtd";
    const std::wstring restore = dtd + L".SWrestore";
    const std::wstring backup = dtd + L".bak";
    const std::wstring fresh = dtd + L".SWnew";

    files.copyFile(dtd, restore, true);  // fails once a restore copy exists: it is never replaced
    const bool backedUp = files.copyFile(dtd, backup, false);
    const std::optional<std::string> current = files.readFile(dtd);
    // The DTD exists but no backup of it could be made: leave it alone.
    if (!backedUp && fileExists(files, dtd)) return;
    const std::optional<std::string> input = files.readFile(backup);
    if (!input) return;
    // A backup that does not hold the DTD as it is now is no backup.
    if (current && *current != *input) return;

    if (!files.writeFile(fresh, rebuildClientDtd(files, state, packs, *input)) || !files.replaceFile(fresh, dtd))
        files.deleteFile(fresh);
}

}  // namespace swaplin
