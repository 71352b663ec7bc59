// Token ends, numbers, reference names and case-insensitive name lookup: the small services
// that every line class and both resolution passes share. None of them prints anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/keyed_hash.h"
#include "base/name_list.h"

namespace zoltas {

// TAB, space and ";" end a token; ";" also starts a comment.
constexpr bool isSeparator(char c) {
    return c == '\t' || c == ' ' || c == ';';
}

// A number read from the source keeps its low 16 bits when it becomes a word or an address:
// -1 becomes 0xFFFF and 65536 becomes 0x0000.
constexpr std::uint16_t toWord(std::int32_t value) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
}

// Index of the first separator, except that a text without one, or whose first separator is its
// last character, ends at its full length ("nop " is a four-character token).
[[nodiscard]] std::size_t tokenEnd(std::string_view text);

// Decimal, "$" hexadecimal or "%" binary, read like strtol with that base: leading white space,
// a sign, "0x" in base 16, then the longest run of digits; the rest is ignored. Empty when no
// digit was read or the value leaves the signed 32-bit range.
[[nodiscard]] std::optional<std::int32_t> readNumber(std::string_view text);

// The same reading, with where it stopped: the index after the last digit read (0 when none was).
struct NumberReading {
    std::optional<std::int32_t> value;
    std::size_t digitsEnd = 0;
};
[[nodiscard]] NumberReading readNumberPrefix(std::string_view text);

// The name after the "/" or "\" that starts `token`. A blank or TAB ends it; a ";" ends it too
// but stays its last character. `token` is not empty.
[[nodiscard]] std::string_view referenceName(std::string_view token);

// Whether a reference can name `name`: references end at a blank or TAB, and at a ";" that then
// stays their last character, so referenceName reads `name` back whole from "/" + name.
[[nodiscard]] constexpr bool referenceCanReach(std::string_view name) {
    const std::size_t semicolon = name.find(';');
    return !name.empty() && name.find_first_of(" \t") == std::string_view::npos &&
           (semicolon == std::string_view::npos || semicolon + 1 == name.size());
}

// Lowers A to Z only; every other byte stays as it is.
constexpr char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Same length and the same bytes once A to Z are lowered.
[[nodiscard]] bool equalFolded(std::string_view a, std::string_view b);

// SipHash-1-3 of the name with A to Z folded, so names that are equalFolded hash alike.
[[nodiscard]] inline std::uint64_t foldedHash(std::string_view name, const HashKey& key) {
    return sipHash13(name, key, [](char c) { return foldAscii(c); });
}

}  // namespace zoltas
