// The message table: every text renders from its holes, every diagnostic has a name and a
// summary, and the shapes put the line tag and the kind word where zoltas prints them.
#include "messages/message_table.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace zoltas {
namespace {

// Both texts of every row are scanned for holes. A row that has a code is a diagnostic, and its
// code must be unique across the table.
TEST(MessageTable, EveryHoleHasAKnownFormatAndEveryDiagnosticANameAndASummary) {
    // Group 1 is the hole's name and group 2 its optional format. For "{value:hex4}" group 2 is
    // "hex4", and for "{name}" it is empty.
    const std::regex hole(R"(\{([A-Za-z]+)(?::([a-z_0-9]+))?\})");
    const std::set<std::string> formats{"", "hex4", "value", "blank_value"};
    std::set<std::string_view> codes;
    for (const MessageRow& row : messageTable()) {
        const auto id = static_cast<int>(row.id);
        for (const std::string_view text : {row.console, row.log}) {
            const std::string s(text);
            for (auto m = std::sregex_iterator(s.begin(), s.end(), hole);
                 m != std::sregex_iterator(); ++m) {
                // A hole without a colon leaves group 2 empty, which the "" entry in formats
                // admits.
                EXPECT_TRUE(formats.contains((*m)[2].str())) << id << ": " << s;
            }
            // A brace is always a hole: no text prints one.
            EXPECT_EQ(std::regex_replace(s, hole, "").find_first_of("{}"), std::string::npos)
                << id << ": " << s;
        }
        // Empty console text is allowed, but then the log must have text, so every row renders
        // somewhere.
        EXPECT_FALSE(row.console.empty() && row.log.empty()) << id;
        if (!row.code.empty()) {
            // insert(...).second is false for a code already seen, so two rows sharing a code fail
            // here.
            EXPECT_TRUE(codes.insert(row.code).second) << row.code;
            EXPECT_FALSE(row.summary.empty()) << row.code;
            // Rows with a code are diagnostics, and none of them may have info severity.
            EXPECT_NE(row.severity, Severity::info) << row.code;
        }
    }
}

// Each row fills a Message's holes and compares three renderings: console text, log text and
// description.
TEST(MessageTable, RendersHolesAndShapesAsZoltasPrintsThem) {
    struct Row {
        Message message;
        std::string console;
        std::string log;
        std::string description;
    };
    // The console and log shapes differ per id. currentAddress shows blank fill on the console and
    // zero fill in the log. wordLimit takes a line but prints no "L7" tag. relativeMoved prints
    // nothing on the console and shows 70000 in full hex.
    const Row rows[] = {
        {Message(MessageId::invalidNumber).at(12).text("text", "$xyz"),
         "L12\tERROR: Invalid number \"$xyz\"", "Invalid number", "Invalid number \"$xyz\""},
        {Message(MessageId::originBackwards).at(3),
         "L3\tWARN: Origin changed to address lower than current!",
         "Origin moved before previous address", "Origin changed to address lower than current!"},
        {Message(MessageId::unusedLabel).text("name", "x").number("id", 4).number("value", 31),
         "WARN: Unused label \"x\"!", "WARN: Unused label \"x\" with ID 4 and value $001f [31]",
         "Unused label \"x\"!"},
        {Message(MessageId::currentAddress).number("address", 31),
         "ZOLTAS: Current address is $  1f [31]", "Current address is $001f [31]",
         "Current address is $  1f [31]"},
        {Message(MessageId::wordLimit).at(7).number("address", 0x10),
         "Word limit reached, stopping assembly early",
         "Word limit reached, stopping at $0010[16] on line 7.",
         "Word limit reached, stopping assembly early"},
        {Message(MessageId::prompted).at(9), "L9\tPROMPT Continue assembling?", "Prompted the user",
         "PROMPT Continue assembling?"},
        {Message(MessageId::loadError).text("name", "a.asm"),
         "Load error: No such file \"a.asm\" exists!",
         "Error: Specified input file could not be accessed", "No such file \"a.asm\" exists!"},
        {Message(MessageId::relativeMoved)
             .text("sign", "-")
             .number("amount", 70000)
             .number("address", 5),
         "", "Relative jump -$11170 [70000] addresses to $0005 [5]", ""},
    };
    for (const Row& row : rows) {
        // consoleText is called only for rows with console text; for the others the expected
        // console is "".
        const bool printed = !messageRow(row.message.id).console.empty();
        EXPECT_EQ(printed ? consoleText(row.message) : "", row.console);
        std::string log;
        // renderLog writes into the caller's string, which starts empty here.
        renderLog(log, row.message);
        EXPECT_EQ(log, row.log);
        // The description drops the line tag and leading kind word. For example, the L12 ERROR row
        // describes as "Invalid number \"$xyz\"", and a row with no console text describes as "".
        EXPECT_EQ(describe(row.message), row.description);
    }
}

}  // namespace
}  // namespace zoltas
