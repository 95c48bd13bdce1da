#include "catalogue/desc_details.h"

#include "app/text.h"
#include "app/text_file.h"

namespace swaplin {
namespace {

constexpr std::size_t kPieceBuffer = 256;  // a piece holds at most 255 characters

// The one line buffer the reads go through.
class LineBuffer {
public:
    explicit LineBuffer(TextFileReader& reader) : reader_(reader) {}

    // Reads the next piece into the buffer. False at the end of the text,
    // where the buffer keeps what it held.
    bool read() {
        auto piece = reader_.readLine(kPieceBuffer);
        if (!piece) return false;
        text_ = std::move(*piece);
        return true;
    }
    void clear() { text_.clear(); }
    const std::wstring& text() const { return text_; }

    // The piece just read filled the buffer before its line ended. A full
    // piece that ends in its line feed is a whole line of 254 characters,
    // and what follows it is the next line, not more of this one.
    bool lineGoesOn() const { return text_.size() == kPieceBuffer - 1 && text_.back() != L'\n'; }

    // Reads every piece of the current line; false when the text ended first.
    bool skipWholeLine() {
        do {
            if (!read()) return false;
        } while (lineGoesOn());
        return true;
    }

private:
    TextFileReader& reader_;
    std::wstring text_;
};

std::wstring readDescription(LineBuffer& buffer) {
    buffer.read();  // line 1, the display name
    buffer.read();  // line 2; when there is none the buffer still holds line 1
    std::wstring description = buffer.text();
    while (buffer.lineGoesOn() && buffer.read()) description += buffer.text();
    removeTrailingLineFeed(description);
    return description;
}

std::wstring readToolLine(LineBuffer& buffer) {
    buffer.read();  // line 3, the count
    std::wstring countLine = buffer.text();
    removeTrailingLineFeed(countLine);
    const std::int32_t pairs = readDecimal(countLine);
    bool more = true;
    for (std::int32_t i = 0; more && i < pairs; ++i) more = buffer.skipWholeLine() && buffer.read();
    if (more) more = buffer.read();  // the line before the tool line
    buffer.clear();
    if (more) buffer.read();
    std::wstring tool = buffer.text();
    removeTrailingLineFeed(tool);
    return tool;
}

}  // namespace

DescDetails readDescDetails(const std::string& bytes) {
    TextFileReader reader(bytes);
    LineBuffer buffer(reader);
    DescDetails details;
    details.description = readDescription(buffer);
    details.toolLine = readToolLine(buffer);
    return details;
}

std::optional<DescDetails> readDescDetails(FileSystem& files, const std::wstring& path) {
    auto bytes = files.readFile(path);
    if (!bytes) return std::nullopt;
    return readDescDetails(*bytes);
}

}  // namespace swaplin
