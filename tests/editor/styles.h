#pragma once
// The pane's styles and the styles a fresh whole pass gives the same text:
// the colouring check of the editor tests and the soak program.
#include "editor/pane.h"
#include "syntax/converters.h"
#include "syntax/rtfstyles.h"

#include <string>

namespace vorn::test {

// The styles a fresh pass over text would give, as the style reader reads
// them from the converter's RTF, padded to the text's length (nothing is
// styled past a NUL).
inline std::string expectedStyles(const std::string& text, const std::string& syntax)
{
    auto converter = createConverter(syntax);
    converter->LoadText(text);
    TMemoryStream stream;
    converter->WriteRtf(stream);
    std::string styles = readRtfStyles(stream.Bytes(), false).styles;
    styles.resize(text.size(), '\0');
    return styles;
}

// The style byte of every byte the pane holds.
inline std::string paneStyles(const TEditPane* pane)
{
    const auto length = static_cast<std::size_t>(pane->length());
    // Two bytes per character, text then style, and two NULs after them.
    std::string cells(2 * length + 2, '\0');
    pane->SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, 0L, static_cast<long>(length), cells.data());
    std::string styles(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        styles[i] = cells[2 * i + 1];
    return styles;
}

} // namespace vorn::test
