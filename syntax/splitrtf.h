#pragma once
// A long text's document written by two converters at once: the second
// scans the text's latter part on a thread of its own from a guessed point,
// and the first, having scanned up to there, takes over the second's
// fragments from the first line start where their points agree. Two scans
// at equal points go on identically, so the document is WriteRtf's, byte
// for byte; where the points never agree, the first scans on alone.
#include "syntax/rtfsyntax.h"

#include <cstddef>

namespace vorn {

// Writes first's document for text (length bytes, the NUL at text[length])
// to stream. second is a fresh converter of first's class; it scans from the
// line start at or after split (none: first scans all). Neither converter
// needs LoadText. Returns the position from which the second's fragments
// were taken, or -1 where first scanned all.
std::ptrdiff_t writeRtfSplit(TRTFSyntax& first, TRTFSyntax& second, const char* text, std::size_t length,
                             std::size_t split, TStream& stream);

} // namespace vorn
