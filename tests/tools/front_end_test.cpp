// The front end on hostile sources, too large for a case file: each ends with its error at the
// right line, within the bounds the front end sets itself, and never runs the stack out.
#include "tools/front_end/front_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include "base/file_system.h"

namespace zoltas {
namespace {

std::string repeated(std::string_view text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += text;
    }
    return all;
}

// The files, prog.asm the source, and the error expected first: its line and the start of its
// message.
struct HostileRow {
    std::string name;
    std::function<std::map<std::string, std::string>()> files;
    std::int64_t line;
    std::string message;
    bool alone = true;  // the only error
};

const HostileRow kHostileRows[] = {
    {"NestedParentheses",
     [] {
         return std::map<std::string, std::string>{
             {"prog.asm",
              "\tnop\n\tlda {" + repeated("(", 100000) + "1" + repeated(")", 100000) + "}\n"}};
     },
     2, "The expression nests deeper than 256"},
    {"NestedParenthesesOfAnIf",
     [] {
         return std::map<std::string, std::string>{
             {"prog.asm",
              ".if {" + repeated("(", 100000) + "1" + repeated(")", 100000) + "}\n.fi\n"}};
     },
     1, "The expression nests deeper than 256"},
    {"UnaryOperators",
     [] {
         return std::map<std::string, std::string>{
             {"prog.asm", ".d {" + repeated("-~", 500000) + "1}\n"}};
     },
     1, "The expression nests deeper than 256"},
    {"NestedFunctions",
     [] {
         return std::map<std::string, std::string>{
             {"prog.asm",
              ".c K={" + repeated("hi(", 100000) + "1" + repeated(")", 100000) + "}\n"}};
     },
     1, "The expression nests deeper than 256"},
    // Each constant names the next, defined later: evaluated one within the other.
    {"ConstantsNamingLaterOnes",
     [] {
         std::string source;
         for (int k = 0; k < 100000; ++k) {
             source += ".c A" + std::to_string(k) + "={\\A" + std::to_string(k + 1) + " + 1}\n";
         }
         source += ".c A100000=1\n\tlda {\\A0 + 0}\n";
         return std::map<std::string, std::string>{{"prog.asm", source}};
     },
     257, "The expression nests deeper than 256", false},
    // Each level passes its argument on ten times: the lines grow tenfold from one to the next.
    {"ArgumentsThatGrow",
     [] {
         std::string source = ".macro m0 p\n;" + repeated("{p}", 10) + "\n.mend\n";
         for (int k = 1; k <= 10; ++k) {
             source += ".macro m" + std::to_string(k) + " p\n\tm" + std::to_string(k - 1) + " " +
                       repeated("{p}", 10) + "\n.mend\n";
         }
         return std::map<std::string, std::string>{{"prog.asm", source + "\tm10 x\n"}};
     },
     14, "The arguments of macro m3 make a line of it longer than 16 MiB"},
    // A macro that uses itself three times: the first way down too deep ends the expansion.
    {"MacroUsingItselfThrice",
     [] {
         return std::map<std::string, std::string>{
             {"prog.asm", ".macro mm\n\tmm\n\tmm\n\tmm\n.mend\n\tmm\n"}};
     },
     2, "Includes and macro uses nest deeper than 64: does macro mm use itself?"},
    // Each file includes the next three times, 20 deep: 3^20 lines, cut at the bound.
    {"IncludesManyTimesOver",
     [] {
         std::map<std::string, std::string> files{{"prog.asm", ".include \"f0.inc\"\n"},
                                                  {"f20.inc", "\tnop\n"}};
         for (int k = 0; k < 20; ++k) {
             files["f" + std::to_string(k) + ".inc"] =
                 repeated(".include \"f" + std::to_string(k + 1) + ".inc\"\n", 3);
         }
         return files;
     },
     1, "Includes and macro uses make more than 4194304 lines"},
};

void PrintTo(const HostileRow& row, std::ostream* out) {
    *out << row.name;
}

class HostileSource : public testing::TestWithParam<HostileRow> {};

TEST_P(HostileSource, EndsWithItsError) {
    const HostileRow& row = GetParam();
    MemoryFileSystem files;
    for (const auto& [name, text] : row.files()) {
        files.files[name] = text;
    }
    const FrontEndResult front = expandSource(files, "prog.asm", {});
    ASSERT_TRUE(front.failed());
    EXPECT_TRUE(!row.alone || front.diagnostics.size() == 1) << front.diagnostics.size();
    const PlacedDiagnostic& first = front.diagnostics.front();
    EXPECT_EQ(first.place.line, row.line);
    EXPECT_TRUE(first.message.starts_with(row.message)) << first.message;
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, HostileSource, testing::ValuesIn(kHostileRows),
                         [](const testing::TestParamInfo<HostileRow>& info) {
                             return info.param.name;
                         });

// Within the bound, a deep expression and a long chain of constants are evaluated.
TEST(FrontEnd, NestingWithinTheBoundIsEvaluated) {
    MemoryFileSystem files;
    std::string source = ".d {" + repeated("(", 200) + "2" + repeated(")", 200) + "}\n";
    for (int k = 0; k < 100; ++k) {
        source += ".c A" + std::to_string(k) + "={\\A" + std::to_string(k + 1) + " + 1}\n";
    }
    source += ".c A100=1\n\tlda {\\A0 + 0}\n";
    files.files["prog.asm"] = source;
    const FrontEndResult front = expandSource(files, "prog.asm", {});
    ASSERT_FALSE(front.failed()) << front.diagnostics.front().message;
    EXPECT_TRUE(front.plain.starts_with(".d $0002 ; {")) << front.plain.substr(0, 20);
    EXPECT_TRUE(front.plain.ends_with("\tlda $0065 ; {\\A0 + 0}\n"));
}

// An error in a -D value stands at its columns of ".c NAME=VALUE", the command line's own line;
// one at the value's end (where its "}" would be) at the line's end, never past it.
TEST(FrontEnd, AnErrorInADefineStandsWithinItsLine) {
    const std::tuple<std::string, std::uint32_t, std::uint32_t> rows[] = {
        {"1+", 6, 7}, {"", 4, 5}, {"(1", 5, 6}, {"1/0", 6, 7}, {"2*\\B", 7, 9}};
    for (const auto& [value, begin, end] : rows) {
        MemoryFileSystem files;
        files.files["prog.asm"] = "\thlt\n";
        FrontEndOptions options;
        options.defines = {{"A", value}};
        const FrontEndResult front = expandSource(files, "prog.asm", options);
        ASSERT_EQ(front.diagnostics.size(), 1u) << value;
        const SourcePlace& place = front.diagnostics[0].place;
        EXPECT_EQ(front.map.fileNames[place.file], "<command-line>") << value;
        EXPECT_EQ(place.line, 1) << value;
        EXPECT_EQ(place.span.begin, begin) << value;
        EXPECT_EQ(place.span.end, end) << value;
    }
}

// The body of a bad .macro line is left alone up to its .mend, which closes it like any other,
// also as the last line of its file.
TEST(FrontEnd, ABadDefinitionEndsAtItsMend) {
    for (const std::string lineEnd : {"\n", ""}) {
        MemoryFileSystem files;
        files.files["prog.asm"] = ".include \"a.inc\"\n\tnop\n";
        files.files["a.inc"] = ".macro 1x\n\tnop\n.mend" + lineEnd;
        const FrontEndResult front = expandSource(files, "prog.asm", {});
        ASSERT_EQ(front.diagnostics.size(), 1u) << front.diagnostics[1].message;
        EXPECT_EQ(front.map.fileNames[front.diagnostics[0].place.file], "a.inc");
        EXPECT_TRUE(front.diagnostics[0].message.starts_with(".macro wants a name"));
    }
}

}  // namespace
}  // namespace zoltas
