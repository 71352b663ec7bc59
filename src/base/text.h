// Numbers and bytes as text, the same way in every program here: hexadecimal words, the value
// format "$hhhh [d]", and bytes quoted so that a terminal shows them as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zoltas {

// The digits of base 16, lower case as zoltas writes every word, and upper case as the file
// formats and URIs of others want them.
inline constexpr std::string_view kHexDigits = "0123456789abcdef";
inline constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// Exactly four lower-case hexadecimal digits: 31 gives "001f".
[[nodiscard]] std::string hex4(std::uint16_t value);

// "$" and hex4: 31 gives "$001f", the way every tool names an address or a word.
[[nodiscard]] std::string dollarHex4(std::uint16_t value);

// The same appended to `out`, for output built row by row in one buffer.
void appendHex4(std::string& out, std::uint16_t value);
void appendDollarHex4(std::string& out, std::uint16_t value);
// The number in decimal, right-aligned in `width` positions padded with blanks.
void appendDecimal(std::string& out, std::int64_t value, std::size_t width = 0);

// The same written at `at`, for a row built in a fixed buffer; each returns the end of what it
// wrote. writeDecimal writes at most max(width, 20) characters.
char* writeHex4(char* at, std::uint16_t value);
char* writeDecimal(char* at, std::int64_t value, std::size_t width = 0);

// "$", the value in lower-case hexadecimal right-aligned in four positions padded with `fill`
// (longer values in full, negative ones as 32-bit two's complement), " [", the decimal value, "]".
[[nodiscard]] std::string formatValue(std::int64_t value, char fill);

// Whether every character is a hexadecimal digit, in either case (true for "").
[[nodiscard]] bool isHexDigits(std::string_view text);

// The parts one after the other, built in one allocation: a message may carry a name as long as
// a line, and each copy of it would cost that much memory again.
[[nodiscard]] std::string joined(std::initializer_list<std::string_view> parts);

// How quoteBytes shows what is not printable ASCII.
struct ByteQuoting {
    bool tabAsT = false;    // a TAB as \t rather than \x09
    bool keepHigh = false;  // bytes 0x80 to 0xFF as they are (UTF-8 passes through)
};

// Appends `bytes` as they can stand inside double quotes on a terminal: printable ASCII as it is,
// a quote and a backslash behind a backslash, every other byte as \xhh (see ByteQuoting).
void quoteBytes(std::string& out, std::string_view bytes, ByteQuoting quoting = {});

}  // namespace zoltas
