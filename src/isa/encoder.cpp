/*
 * Decodes one instruction's text into opcode and operand words without changing any state. The
 * mnemonic is tested for being empty, a remark and its length, then lowered and looked up. Only a
 * two-word row has its operand read: as a reference token left for the caller, or as a number
 * turned into a word.
 */
#include "isa/encoder.h"

#include <algorithm>
#include <array>

#include "isa/instruction_table.h"

namespace zoltas {

namespace {

// The operand of a two-word instruction. Exactly one separator follows the mnemonic; further
// blanks and TABs are passed over so that "lda  $1234" reads the whole number.
void encodeOperand(std::string_view text, std::size_t mnemonicEnd, InstructionEncoding& encoding) {
    // With nothing after the mnemonic, as in "lda" (mnemonicEnd 3, size 3), min keeps the start at
    // 3, so the operand is empty and gets the missing problem instead of an out-of-range start.
    std::string_view operand = text.substr(std::min(mnemonicEnd + 1, text.size()));
    while (!operand.empty() && (operand[0] == ' ' || operand[0] == '\t')) {
        operand.remove_prefix(1);
    }
    if (operand.empty() || operand[0] == ';') {
        encoding.operandProblem = InstructionEncoding::OperandProblem::missing;
        return;
    }
    if (operand[0] == '/' || operand[0] == '\\') {
        encoding.operandIsReference = true;
        // The token is the slash or backslash plus the name that referenceName reads after it.
        encoding.operandText = operand.substr(0, 1 + referenceName(operand).size());
        return;
    }
    encoding.numberText = operand;
    encoding.number = readNumberPrefix(operand);
    encoding.operandText = operand.substr(0, encoding.number.digitsEnd);
    if (!encoding.number.value) {
        encoding.operandProblem = InstructionEncoding::OperandProblem::notANumber;
        // When the number cannot be read, the error names the whole operand text, not only the
        // digits.
        encoding.operandText = operand;
        return;
    }
    encoding.operandWord = toWord(*encoding.number.value);
}

}  // namespace

InstructionEncoding encodeInstruction(std::string_view text, std::size_t mnemonicEnd) {
    InstructionEncoding encoding;
    const std::string_view mnemonic = text.substr(0, mnemonicEnd);
    if (mnemonic.empty()) {
        encoding.invalid = true;
        return encoding;
    }
    // Remarks come before the length tests: ".abcdefgh" is a remark, not an invalid mnemonic.
    if (isRemark(mnemonic)) {
        encoding.remark = true;
        return encoding;
    }
    if (mnemonic.size() > kLongestMnemonic) {
        encoding.invalid = true;
        return encoding;
    }
    // The length test above keeps the mnemonic within these six characters.
    std::array<char, kLongestMnemonic> lowered{};
    for (std::size_t i = 0; i < mnemonic.size(); ++i) {
        lowered[i] = foldAscii(mnemonic[i]);
    }
    const InstructionRow* row = findInstruction(std::string_view(lowered.data(), mnemonic.size()));
    if (row == nullptr) {
        encoding.invalid = true;
        return encoding;
    }
    encoding.opcodeWord = row->opcodeWord;
    encoding.twoWord = row->wordCount == 2;
    if (encoding.twoWord) {
        encodeOperand(text, mnemonicEnd, encoding);
    }
    return encoding;
}

}  // namespace zoltas
