// Expressions in braces: C's operators and precedence over 32-bit values that wrap, zoltas's
// three forms of number, names found as zoltas finds them, and an error at its column.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "source/syntax.h"
#include "tools/front_end/expression.h"

namespace zoltas {
namespace {

// /start = $0100, /End = $0200, \SIZE = 16; the line stands at $0042.
class FixedScope : public ExpressionScope {
  public:
    // Names match with equalFolded, so "/END" finds End and "\size" finds SIZE. An unknown name
    // leaves "unknown NAME" in failure, which the error cases expect.
    std::optional<std::int32_t> symbol(SymbolKind kind, std::string_view name,
                                       std::string& failure) override {
        const auto& table = kind == SymbolKind::label ? labels_ : constants_;
        for (const auto& [known, value] : table) {
            if (equalFolded(known, name)) {
                return value;
            }
        }
        failure = "unknown " + std::string(name);
        return std::nullopt;
    }
    // Built on symbol, with its failure text discarded, so defined and lookup always agree.
    bool defined(SymbolKind kind, std::string_view name) override {
        std::string unused;
        return symbol(kind, name, unused).has_value();
    }
    // The current address is always 0x42, so "*" is 0x42 and "2 * *" is 0x84.
    std::optional<std::int32_t> here(std::string&) override { return 0x42; }

  private:
    std::map<std::string, std::int32_t> labels_{{"start", 0x100}, {"End", 0x200}};
    std::map<std::string, std::int32_t> constants_{{"SIZE", 16}};
};

struct ValueCase {
    const char* text;
    std::int32_t value;
};

TEST(Expression, Values) {
    // Division truncates toward zero (-7 / 2 is -3, -7 % 3 is -1). Shifts of 32 or more give 0 to
    // the left and the sign to the right. Sums and products wrap modulo 2^32, so 2147483647 + 1
    // and INT32_MIN / -1 are INT32_MIN, and 65536 * 65536 is 0.
    const ValueCase cases[] = {
        {"{42}", 42},
        {"{$2a}", 42},
        {"{$0x2A}", 42},
        {"{%101010}", 42},
        {"{ 1 + 2 * 3 }", 7},
        {"{(1 + 2) * 3}", 9},
        {"{10 - 3 - 2}", 5},
        {"{7 / 2}", 3},
        {"{-7 / 2}", -3},
        {"{-7 % 3}", -1},
        {"{7 % %11}", 1},
        {"{1 << 4 | 1}", 17},
        {"{1 | 2 ^ 3 & 4}", 1 | (2 ^ (3 & 4))},
        {"{3 < 4 == 1}", 1},
        {"{2 + 3 << 1}", 10},
        {"{-1 >> 4}", -1},
        {"{1 << 32}", 0},
        {"{-8 >> 40}", -1},
        {"{~0}", -1},
        {"{!5}", 0},
        {"{!!5}", 1},
        {"{-(-3)}", 3},
        {"{+4}", 4},
        {"{2147483647 + 1}", INT32_MIN},
        {"{(-2147483647 - 1) / -1}", INT32_MIN},
        {"{65536 * 65536}", 0},
        {"{/start + 2}", 0x102},
        {"{/END - /start}", 0x100},
        {"{\\size * 2}", 32},
        {"{*}", 0x42},
        {"{* + 2}", 0x44},
        {"{2 * *}", 0x84},
        {"{/start / 2}", 0x80},
        {"{hi($1234)}", 0x12},
        {"{LO($1234)}", 0x34},
        {"{hi(-1)}", 0xFF},
        {"{defined(\\SIZE)}", 1},
        {"{defined(/nothere)}", 0},
        // && and || decide without their other side, which may then name what is not there.
        {"{defined(\\X) && \\X > 2}", 0},
        {"{1 || \\X}", 1},
        {"{0 && 1 / 0}", 0},
        {"{1 < 2 && 3 >= 3 && 4 != 5 && 6 <= 6 && 7 > 6}", 1},
    };
    for (const ValueCase& c : cases) {
        FixedScope scope;
        const ExpressionValue result = evaluateExpression(c.text, scope);
        // gtest evaluates the streamed message only when the expectation fails, that is when error
        // is set, so the dereference is guarded.
        EXPECT_FALSE(result.error) << c.text << ": " << result.error->message;
        // value_or turns a missing value into a number no case expects, so the comparison fails
        // instead of throwing.
        EXPECT_EQ(result.value.value_or(-999999), c.value) << c.text;
    }
}

struct ErrorCase {
    const char* text;
    std::uint32_t column;  // 0-based, from the "{"
    const char* says;
};

TEST(Expression, ErrorsAtTheirColumns) {
    // Columns count bytes from the "{" at 0. In "{1 / 0}" the 3 is the "/", in "{defined(5)}" the
    // 9 is the "5", and "{}" is reported at the brace itself.
    const ErrorCase cases[] = {
        {"{1 / 0}", 3, "Division by zero"},
        {"{1 % (2 - 2)}", 3, "Remainder of a division by zero"},
        {"{/nothere}", 1, "unknown nothere"},
        {"{1 + }", 4, "A value is missing"},
        {"{}", 0, "A value is missing"},
        {"{(1 + 2}", 1, "is not closed"},
        {"{1 2}", 3, "Unexpected \"2\""},
        {"{12ab}", 1, "Malformed number \"12ab\""},
        {"{2147483648}", 1, "Malformed number"},
        {"{$}", 1, "Malformed number"},
        {"{%2}", 1, "Malformed number"},
        {"{foo}", 1, "Unknown name \"foo\""},
        {"{hi 5}", 1, "Unknown name \"hi\""},
        {"{/ + 1}", 1, "A name must follow"},
        {"{defined(5)}", 9, "defined takes a label"},
        {"{1 @ 2}", 3, "Unexpected \"@\""},
        // A character of several bytes is named whole, so that the message is UTF-8 text.
        {"{\xC3\xA9}", 1, "Unexpected \"\xC3\xA9\" where"},
        {"{1 \xF0\x9F\x98\x80}", 3, "Unexpected \"\xF0\x9F\x98\x80\" in"},
    };
    for (const ErrorCase& c : cases) {
        FixedScope scope;
        const ExpressionValue result = evaluateExpression(c.text, scope);
        ASSERT_TRUE(result.error) << c.text;
        EXPECT_EQ(result.error->span.begin, c.column) << c.text;
        // Only part of the message is matched, so the wording around it may vary.
        EXPECT_NE(result.error->message.find(c.says), std::string::npos)
            << c.text << ": " << result.error->message;
    }
}

TEST(Expression, PlainNumbersAndSoleReferences) {
    // Non-negative values print as "$" with at least four hex digits and negative ones in signed
    // decimal, so 70000 becomes $11170.
    EXPECT_EQ(plainNumber(0), "$0000");
    EXPECT_EQ(plainNumber(0x1234), "$1234");
    EXPECT_EQ(plainNumber(70000), "$11170");
    EXPECT_EQ(plainNumber(-5), "-5");
    EXPECT_EQ(plainNumber(INT32_MIN), "-2147483648");
    // Each reads back as the value it stands for.
    for (const std::int32_t value : {0, 1, 0xFFFF, 70000, -1, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(readNumber(plainNumber(value)), value);
    }
    // soleReference gives the one name a brace holds, spaces around it allowed. It gives an empty
    // string once anything else is inside, a plain number included.
    EXPECT_EQ(soleReference("{/loop}"), "/loop");
    EXPECT_EQ(soleReference("{ \\SIZE }"), "\\SIZE");
    EXPECT_EQ(soleReference("{/loop + 1}"), "");
    EXPECT_EQ(soleReference("{5}"), "");
}

}  // namespace
}  // namespace zoltas
