/*
 * Tests the reporter's text helpers and its console stream. formatValue writes a value as hex and
 * decimal, hex4 writes exactly four hex digits, and appendDecimal right-aligns a number after
 * whatever text is already there. A Reporter built on an output stream is checked for what reaches
 * that stream when no log is open.
 */
#include "messages/reporter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace zoltas {
namespace {

// The hex is padded to four positions with the fill character. A value needing more digits prints
// all of them with no fill, so 70000 = 0x11170 gives "$11170". Negatives print as 32-bit
// two's-complement hex, so -100 gives ffffff9c.
TEST(FormatValue, PadsFourHexPositionsWithTheFillAndAddsTheDecimal) {
    struct Row {
        std::int32_t value;
        char fill;
        std::string text;
    };
    const Row rows[] = {
        {31, '0', "$001f [31]"},
        {31, ' ', "$  1f [31]"},
        {0, '0', "$0000 [0]"},
        {0, ' ', "$   0 [0]"},
        {65535, '0', "$ffff [65535]"},
        {65535, ' ', "$ffff [65535]"},
        {171, '0', "$00ab [171]"},
        {70000, '0', "$11170 [70000]"},
        {-100, '0', "$ffffff9c [-100]"},
        {-1, ' ', "$ffffffff [-1]"},
        {INT32_MIN, '0', "$80000000 [-2147483648]"},
        {256, '0', "$0100 [256]"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatValue(row.value, row.fill), row.text);
    }
}

// Upper-case input digits come out lower case: 0xABCD gives "abcd".
TEST(Hex4, IsFourLowerCaseDigits) {
    EXPECT_EQ(hex4(31), "001f");
    EXPECT_EQ(hex4(0), "0000");
    EXPECT_EQ(hex4(0xABCD), "abcd");
    EXPECT_EQ(hex4(0xFF00), "ff00");
}

// The rows of the tools' tables: a number right-aligned in its column, or in full when longer.
TEST(AppendDecimal, RightAlignsInTheWidthAndWritesLongerNumbersWhole) {
    struct Row {
        std::int64_t value;
        std::size_t width;
        const char* text;
    };
    const Row rows[] = {
        {0, 0, "0"},
        {7, 6, "     7"},
        {60000, 6, " 60000"},
        {1234567, 6, "1234567"},
        {-42, 4, " -42"},
        {10, 25, "                       10"},
        {INT64_MIN, 0, "-9223372036854775808"},
        {INT64_MAX, 20, " 9223372036854775807"},
    };
    for (const Row& row : rows) {
        // The text starts as "x" so that the expected result proves appendDecimal appends and does
        // not replace.
        std::string text = "x";
        appendDecimal(text, row.value, row.width);
        EXPECT_EQ(text, std::string("x") + row.text) << row.value;
    }
}

// Each consoleLine gets exactly one trailing "\n", and breaks and tabs inside it pass through
// unchanged. With no log open, logLine, listingPrefix and closeLog add nothing to the console.
TEST(Reporter, ConsoleLinesEndWithALineBreakAndLogLinesAreDroppedWithoutALog) {
    std::ostringstream console;
    Reporter reporter(console);
    reporter.consoleLine("one");
    reporter.consoleLine("\ntwo\n\tthree");
    reporter.logLine("nowhere");
    reporter.listingPrefix(0x1f, 12);
    reporter.closeLog();
    EXPECT_EQ(console.str(), "one\n\ntwo\n\tthree\n");
}

}  // namespace
}  // namespace zoltas
