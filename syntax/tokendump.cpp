/*
 * Lists a converter's remaining tokens by taking each through the prepare and format steps that
 * yield its RTF fragment, then printing the colour found there beside the source bytes.
 */
#include "syntax/tokendump.h"

#include <charconv>

namespace vorn {

std::string visibleBytes(std::string_view bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() + 8);
    // Unsigned, so that byte 0xE9 counts as above 126 and indexes hex with 14 and 9; a negative
    // char would index before the array.
    for (unsigned char c : bytes) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 32 || c > 126) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

std::string dumpTokens(TRTFSyntax& converter)
{
    // The colour is read back from the fragment, so converter rules that
    // change it in FormatToken show too.
    std::string out, token, fragment;
    while (!converter.AtEnd()) {
        std::string_view raw = converter.TokenText();
        // PrepareToken works on this copy, so the listing below still shows the bytes in raw.
        token.assign(raw);
        int color = converter.TokenColor();
        converter.PrepareToken(token);
        converter.FormatToken(color, token, fragment);
        // Keeps the token's own colour if the fragment opens with no colour number.
        int shown = color;
        if (fragment.compare(0, 3, "\\cf") == 0)
            std::from_chars(fragment.data() + 3, fragment.data() + fragment.size(), shown);
        out += std::to_string(shown);
        out += " \"";
        out += visibleBytes(raw);
        out += "\"\n";
        converter.Advance();
    }
    return out;
}

} // namespace vorn
