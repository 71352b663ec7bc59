/*
 * Checks how LineReader splits bytes into lines, including lines longer than its buffer, and how
 * the first pass of parseSource counts lines, predefines AssembleAddress and stops at the word
 * limit. PassOne wires a console, a state and an emitter so that each test reads its result from
 * the state and from what was printed.
 */
#include "source/line_reader.h"

#include "assembly/line_loop.h"
#include "messages/emitter.h"
#include "source/assembly_state.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zoltas {
namespace {

using namespace std::string_literals;

std::vector<std::string> readLines(const std::string& bytes) {
    // Each view is copied into a string as it is read, and the loop ends when next returns false.
    std::istringstream in(bytes);
    LineReader reader(in);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line)) {
        lines.emplace_back(line);
    }
    return lines;
}

TEST(LineReader, SplitsAtLineFeedsAndDropsOnlyACarriageReturnBeforeOne) {
    struct Row {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Only a CR directly before a LF is dropped, so a lone CR stays and "a\r\r\n" keeps its first
    // CR. Empty input gives no lines. A last line without a LF still counts, and no empty line
    // follows a final LF. NUL and high bytes pass through.
    const Row rows[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r", {"a\r"}},
        {"a\rb\n", {"a\rb"}},
        {"a\r\r\n", {"a\r"}},
        {"\n\n\n", {"", "", ""}},
        {"\r\n", {""}},
        {"x\0y\xff\x80\n"s, {"x\0y\xff\x80"s}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(readLines(row.bytes), row.lines);
    }
}

TEST(LineReader, ReadsLinesLongerThanItsBufferAndCrLfAcrossReads) {
    // The 200,000-character line goes beyond what the reader holds at once. The CRLF after the
    // 65,535 'y's checks that the CR is still dropped when the LF comes in a later read.
    const std::string longLine(200000, 'x');
    std::string bytes = longLine + "\r\nshort\n";
    bytes += std::string(65535, 'y') + "\r\n" + "z";
    const std::vector<std::string> expected{longLine, "short", std::string(65535, 'y'), "z"};
    EXPECT_EQ(readLines(bytes), expected);
}

}  // namespace
}  // namespace zoltas

namespace zoltas {
namespace {

// Members are built in the order they are declared, so console exists before reporter takes it,
// and state exists before emitter takes its warningsEnabled.
struct PassOne {
    std::ostringstream console;
    Reporter reporter{console};
    AssemblyState state;
    RunListener nobody;
    Emitter emitter{reporter, nobody, state.warningsEnabled};

    bool run(const std::string& source) {
        std::istringstream in(source);
        LineReader reader(in);
        // True when the pass did not fail, and stopAtFirst ends the pass at the first error.
        return !parseSource(reader, state, emitter, nobody, ErrorPolicy::stopAtFirst).failed;
    }
};

TEST(ParseSource, CountsEveryLineAndKeepsAssembleAddressInBothTables) {
    PassOne pass;
    pass.state.address = 0x0123;
    // Blank and comment lines are counted too, so four lines give lineNumber 4, and the remark "x"
    // leaves highestAddress at the start address.
    ASSERT_TRUE(pass.run("; one\n\nx\n; four\n"));
    EXPECT_EQ(pass.state.lineNumber, 4);
    EXPECT_EQ(pass.state.highestAddress, 0x0123);
    ASSERT_EQ(pass.state.labels.size(), 1u);
    ASSERT_EQ(pass.state.constants.size(), 1u);
    // AssembleAddress is in both tables with the address at the start, and its label already has a
    // use count of 1.
    EXPECT_EQ(pass.state.labels.names[0], "AssembleAddress");
    EXPECT_EQ(pass.state.labels.values[0], 0x0123);
    EXPECT_EQ(pass.state.constants.values[0], 0x0123);
    EXPECT_EQ(pass.state.labels.useCounts[0], 1);
    EXPECT_EQ(pass.console.str(), "Starting parse part 1 of 4...\n");
}

TEST(ParseSource, WordLimitStopsAtTheFirstLineLongEnoughToBeHandled) {
    // A limit of 0 gives a negative bound: the first line of three or more characters stops.
    PassOne pass;
    pass.state.sizeLimit = 0;
    // "ab" and the empty line are too short to be handled. ";three" stops the pass, so lineNumber
    // is 3 and the fourth line is never read.
    ASSERT_TRUE(pass.run("ab\n\n;three\n; never read\n"));
    EXPECT_EQ(pass.state.lineNumber, 3);
    EXPECT_EQ(pass.console.str(),
              "Starting parse part 1 of 4...\nWord limit reached, stopping assembly early\n");
}

TEST(ParseSource, WordLimitCountsFromTheStartAddressTwoBelowTheLimit) {
    struct Row {
        std::uint16_t address;
        std::uint16_t start;
        std::uint16_t limit;
        bool stops;
    };
    // The pass stops when (address - start) mod 65,536 is at least limit - 2. For example, {16, 0,
    // 18} gives 16 >= 16, which stops, while 15 does not. With limit 1 the bound is -1, so it
    // always stops. For {0x00FD, 0x0100, 0xFFFF} the distance is 0xFFFD >= 0xFFFD, which stops.
    const Row rows[] = {
        {16, 0, 18, true},
        {15, 0, 18, false},
        {0xFFFD, 0, 0xFFFF, true},
        {0xFFFC, 0, 0xFFFF, false},
        {0x0110, 0x0100, 18, true},
        {0x010F, 0x0100, 18, false},
        {0, 0, 1, true},
        {0, 0, 2, true},
        {0, 0, 3, false},
        // the distance is taken modulo 65,536
        {0x00FD, 0x0100, 0xFFFF, true},
        {0x00FC, 0x0100, 0xFFFF, false},
    };
    for (const Row& row : rows) {
        PassOne pass;
        pass.state.address = row.address;
        pass.state.startAddress = row.start;
        pass.state.sizeLimit = row.limit;
        // ";one" has four characters, long enough for the limit to be checked on it.
        ASSERT_TRUE(pass.run(";one\n"));
        // Whether the pass stopped is read from the console message, since the run does not fail
        // either way.
        const bool stopped = pass.console.str().find("Word limit reached") != std::string::npos;
        EXPECT_EQ(stopped, row.stops)
            << row.address << " from " << row.start << " limit " << row.limit;
    }
}

}  // namespace
}  // namespace zoltas
