// The directives that place data words, characters and strings, and define constants. Each takes
// the whole line: position 1 selects the directive, position 2 is skipped, the argument starts
// at position 3.
#pragma once

#include <cstdint>
#include <string_view>

#include "source/assembly_state.h"
#include "source/line_reading.h"

namespace zoltas {

// The argument of a data directive starts here: position 1 selects the directive, position 2 is
// skipped whatever it is. A string's opening delimiter is the argument's first character.
inline constexpr std::size_t kDataArgument = 3;

// One character per word, its byte sign-extended: 0xE9 becomes 0xFFE9.
[[nodiscard]] constexpr std::uint16_t characterWord(char c) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(c)));
}

// The text between a string's delimiters: the argument's first character and the line's last,
// whatever they are, so quotes inside need no escape. An argument of one character has no text
// between its delimiters: it places what an empty string places.
[[nodiscard]] std::string_view stringBody(std::string_view line);

// The name and the value text of ".c NAME=value": the name is everything before the first "=",
// untrimmed, so "SIZE = 8" defines "SIZE ". Without "=" the last character is dropped and the
// value text is empty.
struct ConstantParts {
    std::string_view name;
    std::string_view valueText;
};
[[nodiscard]] ConstantParts constantParts(std::string_view line);

// Reads the data or constant directive that `reading.directive` names.
void readDataDirective(const AssemblyState& state, std::string_view line, LineReading& reading);

}  // namespace zoltas
