// The program's own 8-bit text files (the client's DTD and its copies,
// packs' desc.txt): each byte is the character of the same code, carriage
// returns are dropped on reading, a byte 26 (Ctrl-Z) ends the text, and a
// line feed is written as carriage return and line feed.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace swaplin {

class TextFileReader {
public:
    explicit TextFileReader(const std::string& bytes);
    // A reader over text decoded already (see decodeClientDtd).
    static TextFileReader ofText(std::wstring text);

    // fgetws with a buffer of n characters: at most n - 1 characters, up to
    // and including the first line feed. None at the end of the text.
    std::optional<std::wstring> readLine(std::size_t bufferChars);
    // Reads at most `maxChars` characters of the current line (line feed
    // included when it comes within them).
    std::optional<std::wstring> readPiece(std::size_t maxChars) { return readLine(maxChars + 1); }

    bool atEnd() const { return position_ >= text_.size(); }
    void rewind() { position_ = 0; }

private:
    std::wstring text_;
    std::size_t position_ = 0;
};

// The client's DTD as the program takes it, so that no layout the client
// accepts hides a declaration: each byte the character of the same code,
// every line end (a line feed, carriage returns and a line feed, a lone
// carriage return) one line feed, a Ctrl-Z an ordinary byte.
std::wstring decodeClientDtd(const std::string& bytes);

// Opens a file for reading as text ("r"); none when it cannot be opened.
std::optional<TextFileReader> openTextForReading(FileSystem& files, const std::wstring& path);

// Reads the first line with the given limit, its line feed removed; an
// empty text for an empty file; none when the file cannot be opened.
std::optional<std::wstring> readFirstLine(FileSystem& files, const std::wstring& path,
                                          std::size_t bufferChars);

// Collects text written in text mode ("w") as the bytes of the file.
class TextFileWriter {
public:
    // False (and nothing written) when the text holds a character above
    // U+00FF, which has no byte in the file.
    bool write(const std::wstring& text);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Cuts one trailing line feed.
void removeTrailingLineFeed(std::wstring& line);

}  // namespace swaplin
