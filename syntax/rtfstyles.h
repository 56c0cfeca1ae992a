#pragma once
// The RTF style reader: turns a converter's RTF document back into one style
// per source byte, the bytes the editing pane shows (QScintilla's
// SCI_SETSTYLINGEX). The pane gets them from the converters' style path,
// which must give exactly what this reader gives for their RTF.
//
// A raw byte and the escapes \\, \{, \} and \'hh each stand for one source
// byte; \par and every other control word stand for none. Raw CR and LF count
// as source bytes once the document body has begun (at the first \pard,
// \plain, \par, \cf or literal byte); before that they only lay out the
// header. \cfN, \b, \b0, \i, \i0 and \plain set the style; groups keep their
// style to themselves; destinations such as the font table are skipped.
#include "syntax/rtfsyntax.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// A style byte: bits 0-5 the colour index, bit 6 bold, bit 7 italic. Colour
// indices above kMaxStyleColor are clamped to it, so a style never falls on
// Scintilla's predefined styles 32-39. An index may lie beyond the colour
// table (the Pascal converter's asm tokens use index 9 of a 9-entry table);
// the pane decides how such an index looks.
inline constexpr std::uint8_t kStyleColorMask = 0x3F;
inline constexpr std::uint8_t kStyleBold = 0x40;
inline constexpr std::uint8_t kStyleItalic = 0x80;
inline constexpr int kMaxStyleColor = 31;

inline constexpr int styleColor(std::uint8_t style) { return style & kStyleColorMask; }
inline constexpr bool styleBold(std::uint8_t style) { return (style & kStyleBold) != 0; }
inline constexpr bool styleItalic(std::uint8_t style) { return (style & kStyleItalic) != 0; }

struct RtfStyles {
    std::vector<TColor> colors;  // the colour table, index 0 first
    std::string styles;          // one style byte per source byte
    std::string text;            // the source bytes (only when asked for)
};

// Reads a whole RTF document. Malformed input raises vorn::Error with a short
// description; the reader makes one pass and never reads outside rtf.
RtfStyles readRtfStyles(std::string_view rtf, bool wantText = true);

} // namespace vorn
