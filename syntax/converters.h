#pragma once
// The one table of syntax names: the name the editor's syntax box shows, the
// file extensions that choose it, and its converter class.
#include "syntax/rtfsyntax.h"

#include <memory>
#include <span>
#include <string_view>

namespace vorn {

struct SyntaxEntry {
    std::string_view name;                         // exact and case-sensitive
    std::span<const std::string_view> extensions;  // with the dot, compared exactly
    std::unique_ptr<TRTFSyntax> (*create)();
};

// Every syntax name, in the order the editor's syntax box lists them:
// "HTML", "PHP", "JAVA SCRIPT", "VBSCRIPT", "DELPHI SCRIPT", "SQL", "XML", "CSS".
std::span<const SyntaxEntry> syntaxTable();

// The entry of a syntax name, or nullptr for any other text.
const SyntaxEntry* findSyntax(std::string_view name);

// The entry whose extensions hold ext (".htm", ".js", ...), or nullptr.
// The comparison is exact: ".HTM" chooses nothing.
const SyntaxEntry* syntaxForExtension(std::string_view ext);

// The converter for a syntax name; any text that is not a syntax name picks
// the HTML converter.
std::unique_ptr<TRTFSyntax> createConverter(std::string_view syntaxName);

// True when syntaxName picks the HTML converter (the "Automatic Preview" box
// goes on after a pass exactly then).
bool isHtmlSyntax(std::string_view syntaxName);

} // namespace vorn
