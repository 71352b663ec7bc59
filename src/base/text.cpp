/*
 * Turns numbers and bytes into text. The string-returning helpers build their result directly. The
 * append helpers format into a small stack buffer through the matching write helper and append it
 * with one call. writeDecimal counts the digits first so it can pad, then fills the digits in from
 * the right.
 */
#include "base/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>

namespace zoltas {

std::string hex4(std::uint16_t value) {
    // Each digit is one nibble, highest first: 4660 (0x1234) gives "1234".
    return {kHexDigits[(value >> 12) & 0xF], kHexDigits[(value >> 8) & 0xF],
            kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF]};
}

std::string dollarHex4(std::uint16_t value) {
    return {'$', kHexDigits[(value >> 12) & 0xF], kHexDigits[(value >> 8) & 0xF],
            kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF]};
}

char* writeHex4(char* at, std::uint16_t value) {
    at[0] = kHexDigits[(value >> 12) & 0xF];
    at[1] = kHexDigits[(value >> 8) & 0xF];
    at[2] = kHexDigits[(value >> 4) & 0xF];
    at[3] = kHexDigits[value & 0xF];
    return at + 4;
}

char* writeDecimal(char* at, std::int64_t value, std::size_t width) {
    // Negating in unsigned arithmetic gives the magnitude even for the lowest int64_t, whose
    // positive value no int64_t can hold.
    std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
    // One digit, plus one for a minus sign, plus one per further digit: -305 gives a count of 4.
    std::size_t count = value < 0 ? 2 : 1;
    for (std::uint64_t rest = magnitude; rest >= 10; rest /= 10) {
        ++count;
    }
    // Only the part of width beyond count is padded; a smaller width pads nothing and never cuts
    // digits.
    for (; width > count; --width) {
        *at++ = ' ';
    }
    char* const end = at + count;
    char* digit = end;
    // A do-while, so zero still writes its one digit "0".
    do {
        *--digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--digit = '-';
    }
    return end;
}

void appendHex4(std::string& out, std::uint16_t value) {
    char text[4];
    out.append(text, static_cast<std::size_t>(writeHex4(text, value) - text));
}

void appendDollarHex4(std::string& out, std::uint16_t value) {
    // Only the first element is '$'; writeHex4 fills the four after it, so five characters are
    // appended.
    char text[5] = {'$'};
    out.append(text, static_cast<std::size_t>(writeHex4(text + 1, value) - text));
}

void appendDecimal(std::string& out, std::int64_t value, std::size_t width) {
    // text holds 20 characters, the longest number with its sign, so any wider padding goes
    // straight into out: width 25 for 7 appends 5 blanks, then 19 blanks and "7" from the buffer.
    if (width > 20) {
        out.append(width - 20, ' ');
        width = 20;
    }
    char text[20];
    out.append(text, static_cast<std::size_t>(writeDecimal(text, value, width) - text));
}

std::string formatValue(std::int64_t value, char fill) {
    std::array<char, 8> digits{};
    // The cast to 32 bits prints a negative value as two's complement: -1 gives "ffffffff", eight
    // digits, which digits holds.
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(),
                                            static_cast<std::uint32_t>(value), 16);
    (void)error;
    const auto count = static_cast<std::size_t>(end - digits.data());
    std::string text = "$";
    // 31 with fill '0' gives "$001f [31]"; 74565 keeps all five digits, giving "$12345 [74565]".
    if (count < 4) {
        text.append(4 - count, fill);
    }
    text.append(digits.data(), count);
    text += " [";
    text += std::to_string(value);
    text += ']';
    return text;
}

bool isHexDigits(std::string_view text) {
    return text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

std::string joined(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string text;
    text.reserve(size);
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

void quoteBytes(std::string& out, std::string_view bytes, ByteQuoting quoting) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A quote and a backslash lie in the printable range, so they are tested first; otherwise
        // they would pass through unescaped.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t' && quoting.tabAsT) {
            out += "\\t";
        } else if ((byte >= 0x20 && byte < 0x7F) || (byte >= 0x80 && quoting.keepHigh)) {
            out += c;
        } else {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        }
    }
}

}  // namespace zoltas
