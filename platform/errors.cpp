/*
 * Builds the texts of raised errors and parses integers, whose failures take the same route:
 * strToInt calls raise, which has formatMessage fill the pattern and then throws Error.
 */
#include "platform/errors.h"

#include <cctype>
#include <climits>

namespace vorn {

std::string formatMessage(std::string_view pattern, std::string_view arg)
{
    std::string out;
    const auto at = pattern.find("%s");
    if (at == std::string_view::npos)
        return std::string(pattern);
    out.reserve(pattern.size() + arg.size());
    out.append(pattern.substr(0, at));
    // A message is read up to its first NUL: one in arg is shown as "\0".
    for (const char c : arg) {
        if (c == '\0')
            out.append("\\0");
        else
            out += c;
    }
    out.append(pattern.substr(at + 2));
    return out;
}

void raise(std::string_view pattern, std::string_view arg)
{
    throw Error(formatMessage(pattern, arg));
}

void raise(std::string_view pattern, std::string_view arg, std::string_view reason)
{
    throw Error(formatMessage(pattern, arg) + "\n" + std::string(reason));
}

int strToInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Empty text, blanks alone and a bare sign all end here, since no digit is left to read.
    if (i == text.size())
        raise(kNotAnInteger, text);
    long long value = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c))
            raise(kNotAnInteger, text);
        value = value * 10 + (c - '0');
        // Checked after every digit, so value never grows far enough to overflow. The limit is one
        // past INT_MAX to let the digits of "-2147483648" through; without the minus, the range
        // check below refuses them.
        if (value > static_cast<long long>(INT_MAX) + 1)
            raise(kNotAnInteger, text);
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        raise(kNotAnInteger, text);
    return static_cast<int>(value);
}

} // namespace vorn
