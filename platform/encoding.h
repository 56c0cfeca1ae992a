#pragma once
// The document's bytes and the pane's UTF-8. A document whose bytes are valid
// UTF-8 goes into the pane as it is; any other document is taken as
// Windows-1252 and mapped one-to-one (the five bytes the code page leaves
// undefined map to the C1 controls of the same value), so both directions are
// lossless.
#include <string>
#include <string_view>

namespace vorn {

enum class TextEncoding { Utf8, Windows1252 };

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The encoding a file's bytes are read with.
inline TextEncoding detectEncoding(std::string_view bytes)
{
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

// How many bytes at the end of s begin a UTF-8 sequence that runs past it.
std::size_t cutTail(std::string_view s);

// The bytes of s that are not UTF-8 continuation bytes: its characters, and
// its length in a single-byte code page that holds them all.
std::size_t characterCount(std::string_view s);

// isValidUtf8 over bytes that come in blocks: a sequence may span blocks.
class Utf8Check {
public:
    void feed(std::string_view block);
    // The verdict once every block has come.
    bool valid() const { return valid_ && carry_.empty(); }
    // No invalid sequence so far (the last block may have cut one off).
    bool validSoFar() const { return valid_; }

private:
    bool valid_ = true;
    std::string carry_;  // the start of a sequence the last block cut off
};

const char* encodingName(TextEncoding encoding);  // "UTF-8", "Windows-1252"

std::string windows1252ToUtf8(std::string_view bytes);

// The Windows-1252 bytes of UTF-8 text. A character the code page cannot hold
// raises vorn::Error naming it and its line (counted from 0).
std::string utf8ToWindows1252(std::string_view utf8);

// Document bytes to pane bytes and back.
std::string toPane(std::string_view fileBytes, TextEncoding encoding);
std::string fromPane(std::string_view paneBytes, TextEncoding encoding);

} // namespace vorn
