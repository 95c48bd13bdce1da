/*
 * Turns file bytes into text and back, one character per byte. A reader decodes everything when it
 * is built and then hands out lines from a moving position; a writer gathers bytes in memory, and
 * storing them is left to its caller. The client's DTD has its own decoder, whose result reaches a
 * reader through ofText.
 */
#include "app/text_file.h"

#include "app/text.h"

namespace swaplin {

TextFileReader::TextFileReader(const std::string& bytes) {
    text_.resize(bytes.size());
    std::size_t length = 0;
    for (unsigned char b : bytes) {
        if (b == 26) break;       // Ctrl-Z ends the text
        if (b == 13) continue;    // carriage returns are dropped wherever they stand
        text_[length++] = static_cast<wchar_t>(b);
    }
    text_.resize(length);
}

TextFileReader TextFileReader::ofText(std::wstring text) {
    TextFileReader reader{std::string()};
    reader.text_ = std::move(text);
    return reader;
}

std::wstring decodeClientDtd(const std::string& bytes) {
    std::wstring text(bytes.size(), L'\0');
    std::size_t length = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b != 13) {
            text[length++] = static_cast<wchar_t>(b);
            continue;
        }
        // Carriage returns right before a line feed belong to it.
        std::size_t next = i;
        while (next < bytes.size() && bytes[next] == '\r') ++next;
        // For "a\r\r\nb" the index moves to the last carriage return, so the next round copies the
        // line feed once. In "\r\rb", with no line feed after the run, each carriage return
        // becomes a line feed of its own.
        if (next < bytes.size() && bytes[next] == '\n') {
            i = next - 1;
            continue;
        }
        text[length++] = L'\n';
    }
    text.resize(length);
    return text;
}

std::optional<std::wstring> TextFileReader::readLine(std::size_t bufferChars) {
    if (bufferChars == 0 || atEnd()) return std::nullopt;
    std::size_t limit = bufferChars - 1;
    // Room for no characters gives an empty text and does not advance, so a loop waiting for the
    // end would never finish with such a size.
    if (limit == 0) return std::wstring();
    std::size_t end = position_;
    // A long line comes in pieces: "abc\n" with a buffer of 3 gives "ab", then "c\n".
    while (end < text_.size() && end - position_ < limit) {
        if (text_[end++] == L'\n') break;
    }
    std::wstring line = text_.substr(position_, end - position_);
    position_ = end;
    return line;
}

std::optional<TextFileReader> openTextForReading(FileSystem& files, const std::wstring& path) {
    auto bytes = files.readFile(path);
    if (!bytes) return std::nullopt;
    return TextFileReader(*bytes);
}

std::optional<std::wstring> readFirstLine(FileSystem& files, const std::wstring& path,
                                          std::size_t bufferChars) {
    auto reader = openTextForReading(files, path);
    if (!reader) return std::nullopt;
    std::wstring line = reader->readLine(bufferChars).value_or(std::wstring());
    removeTrailingLineFeed(line);
    return line;
}

bool TextFileWriter::write(const std::wstring& text) {
    // The first pass checks every character before bytes_ grows, which is what leaves earlier
    // output untouched on failure. It also counts the line feeds, as each takes two bytes: "a\nb"
    // needs four.
    std::size_t lineFeeds = 0;
    for (wchar_t c : text) {
        if (static_cast<std::uint32_t>(c) > 0xFF) return false;
        lineFeeds += c == L'\n';
    }
    std::size_t at = bytes_.size();
    bytes_.resize(at + text.size() + lineFeeds);
    for (wchar_t c : text) {
        if (c == L'\n') bytes_[at++] = '\r';
        bytes_[at++] = static_cast<char>(static_cast<unsigned char>(c));
    }
    return true;
}

void removeTrailingLineFeed(std::wstring& line) {
    if (!line.empty() && line.back() == L'\n') line.pop_back();
}

}  // namespace swaplin
