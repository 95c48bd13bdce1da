#include "catalogue/dtd_reader.h"

#include "app/text.h"

namespace swaplin {
namespace {

constexpr std::size_t npos = std::wstring::npos;

}  // namespace

std::size_t dtdCommentEnd(const std::wstring& text, std::size_t from) {
    static constexpr std::wstring_view kClose = L"-->";
    const std::size_t close = text.find(kClose, from);
    return close == npos ? npos : close + kClose.size();
}

std::wstring DtdEntityReader::readEntityValue(const std::wstring& name) {
    bool inComment = false;
    bool restartAllowed = true;
    for (;;) {
        // Carry the tail of a long buffer over, so that a declaration split
        // between two pieces of one long line is still found.
        if (buffer_.size() > kCarryOverLimit)
            buffer_.erase(0, buffer_.size() - kCarriedChars);
        else
            buffer_.clear();

        auto piece = file_.readPiece(kPieceChars);
        // The end of the file is found by a read that hits it: nothing
        // left, or a last piece that stopped short without a line feed.
        bool foundEnd = !piece || (file_.atEnd() && piece->back() != L'\n' && piece->size() < kPieceChars);
        if (piece) buffer_ += *piece;

        std::size_t candidate = npos;
        std::size_t start = 0;
        bool searching = true;
        if (inComment) {
            start = dtdCommentEnd(buffer_, 0);
            searching = start != npos;  // else the whole buffer lies inside the comment
        }
        if (searching) {
            std::size_t declaration = buffer_.find(L"<!ENTITY", start);
            inComment = false;
            if (declaration != npos) {
                std::size_t open = buffer_.find(kDtdCommentOpen, start);
                if (open == npos || open > declaration) {
                    candidate = buffer_.find(name, declaration);
                } else {
                    std::size_t close = dtdCommentEnd(buffer_, open + kDtdCommentOpen.size());
                    if (close == npos) {
                        inComment = true;
                    } else if (close <= declaration) {
                        candidate = buffer_.find(name, declaration);
                    } else {
                        std::size_t after = buffer_.find(L"<!ENTITY", close);
                        if (after != npos) candidate = buffer_.find(name, after);
                    }
                }
            }
        }
        bool accepted = candidate != npos && candidate > 0 && isAsciiSpace(buffer_[candidate - 1]) &&
                        candidate + name.size() < buffer_.size() && isAsciiSpace(buffer_[candidate + name.size()]);

        bool restarted = false;
        if (foundEnd && restartAllowed) {
            file_.rewind();
            inComment = false;
            restartAllowed = false;
            restarted = true;
        }
        if (accepted) {
            wchar_t quote = L'"';
            std::size_t opening = buffer_.find(quote, candidate);
            if (opening == npos) {
                quote = L'\'';
                opening = buffer_.find(quote, candidate);
            }
            if (opening == npos) return std::wstring();
            std::size_t closing = buffer_.find(quote, opening + 1);
            return buffer_.substr(opening + 1, closing == npos ? npos : closing - opening - 1);
        }
        if (foundEnd && !restarted) return std::wstring();
    }
}

CurrentEntities readCurrentEntities(FileSystem& files, const std::wstring& trillianDir) {
    CurrentEntities values;
    // Read with the rewrite's rules for line ends and Ctrl-Z, so that the
    // reader sees every declaration the rewrite keeps.
    auto bytes = files.readFile(trillianDir + L"\\stixe\\trillian.dtd");
    if (!bytes) return values;
    DtdEntityReader reader(TextFileReader::ofText(decodeClientDtd(*bytes)));
    values.interface = reader.readEntityValue(L"INTERFACE");
    values.emoticons = reader.readEntityValue(L"Emoticons");
    values.sounds = reader.readEntityValue(L"Sounds");
    values.icons = reader.readEntityValue(L"ICONS");
    return values;
}

}  // namespace swaplin
