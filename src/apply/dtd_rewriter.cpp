#include "apply/dtd_rewriter.h"

#include "app/files.h"
#include "app/text.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/windows_names.h"
#include "app/safe_replace.h"
#include "apply/dtd_formats.h"
#include "apply/dtd_items.h"

namespace swaplin {
namespace {

constexpr std::size_t npos = std::wstring::npos;

const wchar_t kGeneratedMarker[] = L"Generated via Trillian Pro.";
const wchar_t kUnfinishedEnd[] = L"<!-- -->\n";

bool contains(const std::wstring& text, const wchar_t* word) { return text.find(word) != npos; }

bool isBlank(const std::wstring& text) {
    for (wchar_t c : text)
        if (!isAsciiSpace(c)) return false;
    return true;
}

// When a line of a row is written.
enum class When { Always, PackHoldsMainDtd, PackHoldsOnlySettings, DefaultIconEntitiesExist };

struct RowLine {
    DtdFormat format;
    When when;
};

// The lines that replace a declaration of a row's main entity, in order.
struct MainEntityLines {
    DtdRow row;
    std::size_t mainIndex;
    RowLine lines[3];
    std::size_t count;
};

const MainEntityLines kRowLines[] = {
    {DtdRow::Emoticons, 0,
     {{DtdFormat::EmoticonsMainDtd, When::PackHoldsMainDtd}, {DtdFormat::EmoticonsSettings, When::PackHoldsOnlySettings},
      {DtdFormat::EmoticonsMainXml, When::Always}}, 3},
    {DtdRow::Sounds, 0, {{DtdFormat::SoundsMainDtd, When::PackHoldsMainDtd}, {DtdFormat::SoundsMainXml, When::Always}}, 2},
    {DtdRow::Icons, 0,
     {{DtdFormat::IconsMainDtd, When::PackHoldsMainDtd}, {DtdFormat::IconsMainXml, When::Always},
      {DtdFormat::IconsDefaultEntities, When::DefaultIconEntitiesExist}}, 3},
    {DtdRow::Interface, 0, {{DtdFormat::InterfaceMainXml, When::Always}}, 1},  // INTERFACE
    {DtdRow::Interface, 1, {{DtdFormat::InterfaceMainDtd, When::Always}}, 1},  // % InterfaceMain
    {DtdRow::Interface, 2, {{DtdFormat::InterfaceSettings, When::Always}}, 1},  // % ISt
};

// A line that holds nothing but a one-line comment naming the client's
// generator (blanks around it aside).
bool isHeaderLine(const DtdLine& line) {
    const DtdItem* comment = nullptr;
    for (const DtdItem& item : line.items) {
        if (item.kind == DtdItem::Kind::Text && isBlank(item.text)) continue;
        if (comment || item.kind != DtdItem::Kind::Comment) return false;
        comment = &item;
    }
    return comment && !contains(comment->text, L"\n") && contains(comment->text, kGeneratedMarker);
}

// The rewritten text ends inside a comment that is never closed. Asked of
// what the rewrite wrote, not of what it read: the client's header comment
// left open gives way to the program's, closed.
bool endsInOpenComment(const std::string& written) {
    const std::vector<DtdLine> lines = splitDtdLines(decodeClientDtd(written));
    if (lines.empty() || lines.back().items.empty()) return false;
    return isOpenComment(lines.back().items.back());
}

class Rebuilder {
public:
    Rebuilder(FileSystem& files, const AppState& state, const SelectedPacks& packs)
        : files_(files), state_(state), trillianDir_(state.trillianDir.value_or(std::wstring())) {
        const std::optional<std::wstring>* selected[] = {&packs.emoticons, &packs.sounds, &packs.icons,
                                                         &packs.interface};
        for (std::size_t row = 0; row < 4; ++row) {
            if (!*selected[row]) continue;
            std::wstring value = relativePackPath(**selected[row], trillianDir_);
            // A row whose path the file cannot hold is not switched: it keeps its lines.
            if (!fitsQuotedValue(value)) continue;
            packPath_[row] = **selected[row];
            relative_[row] = value;
        }
    }

    std::string run(const std::string& original) {
        const std::vector<DtdLine> lines = splitDtdLines(decodeClientDtd(original));
        // Every line is handled, an unterminated last one too: a line that
        // switches nothing keeps its bytes, and its missing line end.
        for (const DtdLine& line : lines) handle(line);
        // A comment left open would take the default icons line in: it would
        // declare nothing, and every later rewrite would add it once more.
        if (!iconsLineWritten_ && state_.clientVersion.major() > 2 && !endsInOpenComment(out_.bytes()))
            write(formatDtdLine(DtdFormat::DefaultIconsLine));
        return out_.bytes();
    }

private:
    void write(const std::wstring& text) {
        if (unfinishedOpen_) {
            // Blanks change nothing for the unfinished declaration; markup
            // that begins with "<" ends it as the dropped markup did.
            const std::size_t first = text.find_first_not_of(L" \t\n\v\f\r");
            if (first == npos) {
                out_.write(text);
                return;
            }
            if (text[first] != L'<') out_.write(kUnfinishedEnd);
            unfinishedOpen_ = false;
        }
        out_.write(text);
    }

    bool switched(DtdRow row) const { return relative_[static_cast<std::size_t>(row)].has_value(); }

    bool packHolds(DtdRow row, const wchar_t* file) {
        return fileExists(files_, *packPath_[static_cast<std::size_t>(row)] + file);
    }

    bool wanted(DtdRow row, When when) {
        switch (when) {
            case When::Always: return true;
            case When::PackHoldsMainDtd: return packHolds(row, L"\\main.dtd");
            case When::PackHoldsOnlySettings:
                return !packHolds(row, L"\\main.dtd") && packHolds(row, L"\\Settings.ini");
            case When::DefaultIconEntitiesExist:
                return fileExists(files_, trillianDir_ + L"\\stixe\\elements\\IconpackEntities.dtd");
        }
        return false;
    }

    void writeRowLines(const DtdEntityRole& role) {
        for (const MainEntityLines& entity : kRowLines) {
            if (entity.row != role.row || entity.mainIndex != role.mainIndex) continue;
            for (std::size_t i = 0; i < entity.count; ++i)
                if (wanted(role.row, entity.lines[i].when))
                    write(formatDtdLine(entity.lines[i].format, *relative_[static_cast<std::size_t>(role.row)]));
        }
    }

    // The file declares its icon pack, kept or replaced: no default line then.
    void noteIconsLine(const DtdLine& line) {
        for (const DtdItem& item : line.items)
            if (auto role = entityRole(item); role && role->main && role->row == DtdRow::Icons) iconsLineWritten_ = true;
    }

    void handle(const DtdLine& line) {
        noteIconsLine(line);
        bool switchesHere = false;
        for (const DtdItem& item : line.items)
            if (auto role = entityRole(item); role && switched(role->row)) switchesHere = true;
        const std::wstring ending = line.terminated ? L"\n" : L"";
        if (!switchesHere) {
            writeKept(line, ending);
            return;
        }
        // The row's declarations give way to its lines; everything else on
        // the line stays, in its order, on lines of its own around them.
        DtdLine kept;
        bool afterCompanion = false;
        for (const DtdItem& item : line.items) {
            auto role = entityRole(item);
            if (role && switched(role->row)) {
                // What comes before the row's entity goes on a line of its
                // own, so that nothing on either side of a dropped loader
                // joins into markup it was not ("<!ENTI%stixeICONdtd;TY").
                if (!isBlank(kept.text())) writeKept(kept, L"\n");
                kept.items.clear();
                if (role->main)
                    writeRowLines(*role);
                else
                    keepUnfinishedEnded(item);
                afterCompanion = !role->main;
                continue;
            }
            // The comment the rewrite itself put after a companion's loader.
            if (afterCompanion && item.kind == DtdItem::Kind::Comment && item.text == kCompanionComment) {
                if (item.endsUnfinished) {
                    if (!isBlank(kept.text())) writeKept(kept, L"\n");
                    kept.items.clear();
                    keepUnfinishedEnded(item);
                }
                continue;
            }
            // Only blanks stand between the loader and its comment where the
            // rewrite wrote them; text there is the file's own, and dropping
            // the comment would join it to what follows ("%sti" "xe...;").
            if (item.kind != DtdItem::Kind::Text || !isBlank(item.text)) afterCompanion = false;
            kept.items.push_back(item);
        }
        if (!isBlank(kept.text())) writeKept(kept, ending);
    }

    // An unfinished declaration before markup that the rewrite drops was
    // ended by that markup's "<": without it, the declaration would run on
    // to a ">" further on, and the next rewrite would read a declaration
    // there. Unless what the rewrite writes next begins with "<" itself (the
    // row's lines, another declaration) or nothing follows, an empty comment
    // on a line of its own takes the dropped markup's place.
    void keepUnfinishedEnded(const DtdItem& dropped) {
        if (dropped.endsUnfinished) unfinishedOpen_ = true;
    }

    // A line that switches nothing, or a part of one that does, which the
    // next rewrite reads as a line: the client's own header line becomes the
    // program's, here as then.
    void writeKept(const DtdLine& kept, const std::wstring& ending) {
        if (isHeaderLine(kept))
            write(formatDtdLine(DtdFormat::GeneratedHeader));
        else
            write(kept.text() + ending);
    }

    FileSystem& files_;
    const AppState& state_;
    const std::wstring trillianDir_;
    std::optional<std::wstring> packPath_[4];
    std::optional<std::wstring> relative_[4];
    TextFileWriter out_;
    bool iconsLineWritten_ = false;
    bool unfinishedOpen_ = false;  // an unfinished declaration lost what ended it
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

bool fitsQuotedValue(const std::wstring& value) {
    for (wchar_t c : value)
        if (static_cast<std::uint32_t>(c) > 0xFF || c == L'"') return false;
    return true;
}

std::wstring relativePackPath(const std::wstring& packPath, const std::wstring& trillianDir) {
    std::wstring upper = packPath;
    toUpperAscii(upper);
    std::size_t start = 0;
    if (!trillianDir.empty() && startsWithName(packPath, trillianDir))
        start = trillianDir.size() - (trillianDir.back() == L'\\' ? 1 : 0);
    std::size_t at = upper.find(L"\\STIXE\\", start);
    return replaceAll(at == npos ? packPath : packPath.substr(at), L"\\", L"/");
}

std::string rebuildClientDtd(FileSystem& files, const AppState& state, const SelectedPacks& packs,
                             const std::string& original) {
    return Rebuilder(files, state, packs).run(original);
}

std::wstring clientDtdPath(const AppState& state) {
    return state.trillianDir.value_or(std::wstring()) + L"\\stixe\\trillian.dtd";
}

WriteResult copyBeforeFirstWrite(FileSystem& files, const std::wstring& source, const std::wstring& target,
                                 const std::string& current) {
    if (sameName(source, target) || fileExists(files, target)) return WriteResult::done();
    return placeFile(files, target, current, Placement::KeepExisting);
}

Failure dtdNotWrittenFailure(const AppState& state, const std::wstring& file, std::uint32_t systemError) {
    Failure failure = notWrittenFailure(file, systemError);
    if (state.needsAdministrator) failure.message += kNeedsAdministratorText;
    return failure;
}

namespace {

// The DTD the client reads is read at `source`, and written, with its
// backups beside it, at `dtd`: the same file unless the client's view puts
// its writes into the VirtualStore.
WriteResult replaceClientDtd(FileSystem& files, const AppState& state, const SelectedPacks& packs,
                             const std::wstring& source, const std::wstring& dtd) {
    const std::wstring restore = dtd + L".SWrestore";
    const std::optional<std::string> current = files.readFile(source);
    if (!current) {
        // A DTD that is there but cannot be read is left alone. A missing
        // one is rebuilt from the backup an earlier run made, if any.
        const WriteResult unreadable = WriteResult::failed(files.lastError());
        if (fileExists(files, source)) return unreadable;
        const std::optional<std::string> earlier = files.readFile(source + L".bak");
        if (!earlier) return unreadable;
        return placeFile(files, dtd, rebuildClientDtd(files, state, packs, *earlier), Placement::Replace);
    }
    if (WriteResult copied = copyBeforeFirstWrite(files, source, dtd, *current); !copied) return copied;
    // The restore copy is made once, complete before it has its name, and
    // never replaced; without it (or a trustworthy backup) nothing changes.
    if (!fileExists(files, restore)) {
        const WriteResult copied = placeFile(files, restore, *current, Placement::KeepExisting);
        if (!copied && !fileExists(files, restore)) return copied;
    }
    return replaceWithBackup(files, dtd, *current, rebuildClientDtd(files, state, packs, *current));
}

}  // namespace

Status rewriteClientDtd(Platform& platform, const AppState& state, const SelectedPacks& packs) {
    const std::wstring source = clientDtdPath(state);
    const std::wstring dtd = clientViewOf(state).writePath(platform.files, source);
    clearLeftovers(platform.files, folderOf(dtd), platform.process.currentTimeSeconds());
    if (WriteResult written = replaceClientDtd(platform.files, state, packs, source, dtd); !written)
        return dtdNotWrittenFailure(state, dtd, written.systemError());
    return {};
}

}  // namespace swaplin
