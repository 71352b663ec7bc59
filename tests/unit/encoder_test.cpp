/*
 * Checks, row by row, how encodeInstruction turns the text after a line's TAB into an opcode word,
 * an optional operand word and an operand problem, and how readInstructionLine reads a label or
 * constant reference as the operand. Each table row gives the input and the expected result. The
 * loops compare only the fields that apply to that row's outcome.
 */
#include "isa/encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "isa/instruction_line.h"
#include "source/syntax.h"

namespace zoltas {
namespace {

using Problem = InstructionEncoding::OperandProblem;

// Rows that give only four values are valid with no operand problem, since invalid defaults to
// false and problem to none.
struct Row {
    std::string text;  // the line after its TAB
    std::uint16_t opcode;
    std::uint16_t operand;
    bool twoWord;
    bool invalid = false;
    Problem problem = Problem::none;
};

TEST(EncodeInstruction, EncodesMnemonicsAndNumericOperands) {
    // Mnemonics match in any case, and some opcodes have two names (psh/psha, pop/popa, ngt/not).
    // Operands wrap to 16 bits: -1 gives 0xFFFF and 65536 gives 0. But 2147483648 and a minus
    // before '$' are not numbers. A one-word instruction such as nop ignores any operand.
    const Row rows[] = {
        {"LDA $1F", 0x0001, 0x001F, true},
        {"Lda $1f", 0x0001, 0x001F, true},
        {"lda $1F", 0x0001, 0x001F, true},
        {"nop", 0x0000, 0, false},
        {"nop 5", 0x0000, 0, false},  // a one-word instruction never reads an operand
        {"brk", 0x00FE, 0, false},
        {"hlt", 0x00FF, 0, false},
        {"or", 0x001F, 0, false},
        {"ngt", 0x0020, 0, false},
        {"not", 0x0020, 0, false},
        {"psh", 0x005F, 0, false},
        {"psha", 0x005F, 0, false},
        {"pop", 0x0060, 0, false},
        {"popa", 0x0060, 0, false},
        {"add", 0x001A, 0, false},
        {"sub", 0x001B, 0, false},
        {"adn 1", 0x001C, 1, true},
        {"sun 2", 0x001D, 2, true},
        {"ldbisy 3", 0x008B, 3, true},
        {"sndn 7", 0x00C3, 7, true},
        {"lda -1", 0x0001, 0xFFFF, true},
        {"lda %101", 0x0001, 0x0005, true},
        {"lda 65536", 0x0001, 0x0000, true},
        {"lda;5", 0x0001, 5, true},  // the ";" ending the mnemonic is the one separator skipped
        {"lda\t$10", 0x0001, 0x10, true},
        {"lda 12 ; twelve", 0x0001, 12, true},
        {"lda  $1234", 0x0001, 0x1234, true},  // extra blanks before the operand are passed over
        {"lda \t 77;x", 0x0001, 77, true},
        {"nop;comment", 0x0000, 0, false},
        // remarks: one zero word
        {";", 0x0000, 0, false},
        {"q", 0x0000, 0, false},
        {"x 5", 0x0000, 0, false},
        {".abcdefgh", 0x0000, 0, false},
        // invalid
        {"xyz", 0, 0, false, true},
        {"abcdefg", 0, 0, false, true},
        {"nop ", 0, 0, false, true},  // the trailing blank belongs to the mnemonic
        {"lda;", 0, 0, false, true},
        {" lda 5", 0, 0, false, true},  // an empty mnemonic
        {"ldaiaxx 5", 0, 0, false, true},
        {"foo 5", 0, 0, false, true},
        // operand problems
        {"lda", 0x0001, 0, true, false, Problem::missing},
        {"lda  ", 0x0001, 0, true, false, Problem::missing},
        {"lda ;five", 0x0001, 0, true, false, Problem::missing},
        {"lda  ; five", 0x0001, 0, true, false, Problem::missing},
        {"lda five", 0x0001, 0, true, false, Problem::notANumber},
        {"lda $", 0x0001, 0, true, false, Problem::notANumber},
        {"lda 2147483648", 0x0001, 0, true, false, Problem::notANumber},
        {"lda -$10", 0x0001, 0, true, false, Problem::notANumber},
    };
    for (const Row& row : rows) {
        // tokenEnd marks where the mnemonic ends in the text, and the encoder reads the operand
        // from there.
        const InstructionEncoding e = encodeInstruction(row.text, tokenEnd(row.text));
        SCOPED_TRACE('"' + row.text + '"');
        EXPECT_EQ(e.invalid, row.invalid);
        EXPECT_EQ(e.operandProblem, row.problem);
        // Invalid rows stop here, so the zeros written for their opcode, operand and twoWord are
        // never compared.
        if (row.invalid) {
            continue;
        }
        EXPECT_EQ(e.opcodeWord, row.opcode);
        EXPECT_EQ(e.twoWord, row.twoWord);
        // With a missing or unreadable operand, the row's operand value of 0 is not checked, only
        // the problem and the opcode.
        if (row.problem == Problem::none) {
            EXPECT_EQ(e.operandWord, row.operand);
        }
        // A numeric operand is never flagged as a reference, and reference operands are covered by
        // the next test.
        EXPECT_FALSE(e.operandIsReference);
    }
}

// The instruction line reads the reference; the loop records it when the line is applied.
TEST(ReadInstructionLine, ReadsReferenceOperandsForTheNextAddress) {
    // address is state.address before the line. recordedAt is where the reference is recorded, one
    // word on, at the operand word. For example, 0x0040 gives 0x0041, and 0xFFFF wraps to 0x0000.
    struct RefRow {
        std::string text;
        std::uint16_t address;
        bool constant;
        std::string name;
        std::uint16_t recordedAt;
    };
    // '/' reads a label and '\\' a constant. An empty name after '/' is still a reference. A ';'
    // right after the name stays part of it ("loop;"), while a blank before ';' ends the name.
    const RefRow rows[] = {
        {"jmp /start", 0x0040, false, "start", 0x0041},
        {"jmp /Start", 0x0040, false, "Start", 0x0041},
        {"lda \\count", 0x0010, true, "count", 0x0011},
        {"jmp /", 0xFFFF, false, "", 0x0000},
        {"jmp /loop ; back", 0, false, "loop", 1},
        {"jmp /loop;back", 0, false, "loop;", 1},
        {"lda  \\Max", 7, true, "Max", 8},
    };
    for (const RefRow& row : rows) {
        AssemblyState state;
        state.address = row.address;
        // The TAB is put back because the name span counts columns in the whole line, TAB
        // included.
        const std::string line = "\t" + row.text;
        const LineReading reading = readInstructionLine(state, line);
        SCOPED_TRACE('"' + row.text + '"');
        EXPECT_EQ(reading.instructionWords, 2);
        EXPECT_EQ(reading.wordCount, 1);  // the opcode; the operand word is left to patch
        EXPECT_TRUE(reading.leavesWord);
        ASSERT_TRUE(reading.reference.has_value());
        EXPECT_EQ(reading.reference->constant, row.constant);
        const Span name = reading.reference->name;
        // The name span is half-open, from begin up to but not including end, over the full line.
        EXPECT_EQ(line.substr(name.begin, name.end - name.begin), row.name);
        EXPECT_EQ(reading.reference->address, row.recordedAt);
    }
}

}  // namespace
}  // namespace zoltas
