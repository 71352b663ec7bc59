// Turns the text of one instruction line into its opcode word and operand word. It reads, and
// changes nothing: a reference operand is returned for the caller to record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "source/syntax.h"

namespace zoltas {

// A mnemonic of one character, or one that begins with ";" or ".", is a remark: it places one
// 0x0000 word, whatever follows it.
[[nodiscard]] constexpr bool isRemark(std::string_view mnemonic) {
    return !mnemonic.empty() && (mnemonic[0] == ';' || mnemonic[0] == '.' || mnemonic.size() == 1);
}

struct InstructionEncoding {
    std::uint16_t opcodeWord = 0;
    std::uint16_t operandWord = 0;
    bool twoWord = false;
    bool invalid = false;
    bool remark = false;
    bool operandIsReference = false;

    // A two-word instruction whose operand is absent, or is not a number.
    enum class OperandProblem { none, missing, notANumber };
    OperandProblem operandProblem = OperandProblem::none;
    // The operand as read: the reference token, or the number's text up to its last digit;
    // for a number that cannot be read, all the text that was given to the number reader.
    std::string_view operandText;
    // A number operand: the text given to the number reader, and what it read there.
    std::string_view numberText;
    NumberReading number;
};

// `text` is the line without its TAB; `mnemonicEnd` is tokenEnd(text).
[[nodiscard]] InstructionEncoding encodeInstruction(std::string_view text, std::size_t mnemonicEnd);

}  // namespace zoltas
