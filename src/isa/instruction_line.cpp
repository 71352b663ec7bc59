/*
 * Reads one instruction line into a LineReading. encodeInstruction supplies the words, and
 * noteParts records the spans of the name, the operand and the unread tail. The reading then fails
 * on an invalid mnemonic before any operand problem, or places the opcode word and then either the
 * operand word or a reference to be resolved later.
 */
#include "isa/instruction_line.h"

#include <algorithm>

#include "isa/encoder.h"

namespace zoltas {

namespace {

using enum MessageId;

// The mnemonic, the operand and the text after them that nothing reads.
void noteParts(LineReading& reading, std::string_view line, std::string_view text,
               std::string_view mnemonic, const InstructionEncoding& encoding) {
    // A TAB and ";" hands the encoder the text ";" alone; its mnemonic is the line's ";".
    reading.name = spanOf(line, line[1] == ';' ? line.substr(1, 1) : mnemonic);
    reading.opcodeWord = encoding.opcodeWord;
    // An invalid mnemonic counts zero words; otherwise the row's size gives one or two.
    reading.instructionWords = encoding.invalid ? 0 : (encoding.twoWord ? 2 : 1);
    reading.remark = encoding.remark;
    if (encoding.twoWord && !encoding.operandText.empty()) {
        reading.argument = spanOf(line, encoding.operandText);
        // Everything from the operand's end to the line's end is marked as text nothing reads.
        reading.ignored = {reading.argument.end, static_cast<std::uint32_t>(line.size())};
    } else if (!encoding.twoWord && line[1] != ';') {
        // The 1 skips the TAB: for "\tnop x" the text is "nop x", so after is 4 and the ignored
        // span runs from 4 to 6.
        const auto after = static_cast<std::uint32_t>(1 + std::min(mnemonic.size(), text.size()));
        reading.ignored = {after, static_cast<std::uint32_t>(line.size())};
    }
}

}  // namespace

LineReading readInstructionLine(const AssemblyState& state, std::string_view line) {
    LineReading reading;
    reading.lineClass = LineClass::instruction;
    // A TAB and a comment is a one-word remark, whatever the comment says.
    const std::string_view text = line[1] == ';' ? std::string_view(";") : line.substr(1);
    const std::size_t mnemonicEnd = tokenEnd(text);
    const std::string_view mnemonic = text.substr(0, mnemonicEnd);

    const InstructionEncoding encoding = encodeInstruction(text, mnemonicEnd);
    noteParts(reading, line, text, mnemonic, encoding);
    // numberText is set only for a number operand, never for a reference.
    if (!encoding.numberText.empty()) {
        reading.number = numberReadAt(line, encoding.numberText, encoding.number);
    }
    if (encoding.invalid) {
        // The error names the whole text after the TAB.
        reading.fail(invalidInstruction, spanOf(line, text)).text("text", text);
        return reading;
    }
    switch (encoding.operandProblem) {
        case InstructionEncoding::OperandProblem::none:
            break;
        case InstructionEncoding::OperandProblem::missing:
            reading.fail(missingOperand, spanOf(line, mnemonic)).text("mnemonic", mnemonic);
            return reading;
        case InstructionEncoding::OperandProblem::notANumber:
            reading.fail(invalidNumber, spanOf(line, encoding.operandText))
                .text("text", encoding.operandText);
            return reading;
    }

    reading.place(encoding.opcodeWord);
    if (encoding.twoWord && encoding.operandIsReference) {
        // The operand word is left to pass 2 or 3.
        reading.leavesWord = true;
        // The reference is recorded at address + 1, where the operand word goes after the opcode
        // word placed above.
        reading.reference =
            referenceAt(line, encoding.operandText, static_cast<std::uint16_t>(state.address + 1));
    } else if (encoding.twoWord) {
        reading.place(encoding.operandWord);
    }
    // Reached only when no earlier step has failed.
    reading.say(instructionPlaced)
        .number("words", encoding.twoWord ? 2 : 1)
        .text("mnemonic", mnemonic);
    return reading;
}

}  // namespace zoltas
