// zolt check's output: on a terminal and in a pipe, the caret line and the count only on a
// terminal, colour on a terminal unless NO_COLOR is set and not empty, and also in a pipe with
// CLICOLOR_FORCE; and SARIF's file names as URI references.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "zolt_run.h"

namespace zoltas {
namespace {

struct Row {
    bool terminal;
    std::map<std::string, std::string> environment;
    bool caret;
    bool colour;
};

TEST(CheckOutput, CaretAndColourFollowTheTerminalAndTheEnvironment) {
    const Row rows[] = {
        {false, {}, false, false},
        {true, {}, true, true},
        {true, {{"NO_COLOR", "1"}}, true, false},
        {true, {{"NO_COLOR", ""}}, true, true},
        {false, {{"CLICOLOR_FORCE", "1"}}, false, true},
        {false, {{"CLICOLOR_FORCE", "0"}}, false, false},
        {false, {{"CLICOLOR_FORCE", ""}}, false, false},
        {true, {{"NO_COLOR", "1"}, {"CLICOLOR_FORCE", "1"}}, true, false},
    };
    for (const Row& row : rows) {
        MemoryFileSystem files;
        files.files["t.asm"] = "\tfoo\n\tnop 5\n";
        std::ostringstream out;
        std::ostringstream err;
        ToolContext context{files, out, err};
        context.outIsTerminal = row.terminal;
        context.errIsTerminal = row.terminal;
        context.environment = [&](const char* name) -> const char* {
            const auto found = row.environment.find(name);
            return found == row.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(test::runZolt({"check", "t.asm"}, context), 1);
        const std::string text = out.str();
        std::string plain;  // without the colour sequences
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\x1b') {
                i = text.find('m', i);
            } else {
                plain += text[i];
            }
        }
        std::string expected =
            "t.asm:1:2: error: Invalid instruction foo! [invalid-instruction]\n"
            "t.asm:2:6: warning: \"nop\" takes no operand: \"5\" is ignored [operand-ignored]\n";
        if (row.caret) {
            expected =
                "t.asm:1:2: error: Invalid instruction foo! [invalid-instruction]\n"
                "\tfoo\n"
                "\t^~~\n"
                "t.asm:2:6: warning: \"nop\" takes no operand: \"5\" is ignored [operand-ignored]\n"
                "\tnop 5\n"
                "\t    ^\n"
                "1 error and 1 warning.\n";
        }
        const std::string trace =
            std::string(row.terminal ? "terminal" : "pipe") +
            (row.environment.count("NO_COLOR") ? " NO_COLOR" : "") +
            (row.environment.count("CLICOLOR_FORCE") ? " CLICOLOR_FORCE" : "");
        EXPECT_EQ(plain, expected) << trace;
        EXPECT_EQ(text.find('\x1b') != std::string::npos, row.colour) << trace;
    }
}

// A name with a blank, a "#" and a byte that is no UTF-8 is percent-encoded, so that a reader of
// the URI finds the file; an absolute name is a file: URI.
// A terminal shows the source's bytes, never acts on them: an escape sequence in a line or a
// message is written \x1b, and the caret line counts a character of several bytes as one column.
TEST(CheckOutput, OnATerminalControlBytesAreEscapedAndCaretsCountCharacters) {
    MemoryFileSystem files;
    files.files["t.asm"] = "\t\xc3\xa9\xc3\xa9 5\n\tlda \x1b]0;x\x07\n";
    for (const bool terminal : {true, false}) {
        std::ostringstream out;
        std::ostringstream err;
        ToolContext context{files, out, err};
        context.outIsTerminal = terminal;
        context.environment = [](const char*) -> const char* { return nullptr; };
        EXPECT_EQ(test::runZolt({"check", "t.asm"}, context), 1);
        std::string plain;  // without the colour sequences
        const std::string text = out.str();
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\x1b' && text.compare(i, 2, "\x1b[") == 0) {
                i = text.find('m', i);
            } else {
                plain += text[i];
            }
        }
        const std::string later =
            " (zoltas stops at the error it meets first and never reports "
            "this one) [invalid-number]\n";
        EXPECT_EQ(plain, terminal ? "t.asm:1:2: error: Invalid instruction \xc3\xa9\xc3\xa9 5! "
                                    "[invalid-instruction]\n"
                                    "\t\xc3\xa9\xc3\xa9 5\n"
                                    "\t^~~~\n"
                                    "t.asm:2:6: error: Invalid number \"\\x1b]0;x\\x07\"" +
                                        later +
                                        "\tlda \\x1b]0;x\\x07\n"
                                        "\t    ^~~~~~~~~~~~\n"
                                        "2 errors and 0 warnings.\n"
                                  : "t.asm:1:2: error: Invalid instruction \xc3\xa9\xc3\xa9 5! "
                                    "[invalid-instruction]\n"
                                    "t.asm:2:6: error: Invalid number \"\x1b]0;x\x07\"" +
                                        later)
            << (terminal ? "terminal" : "pipe");
    }
}

TEST(CheckOutput, SarifNamesFilesByUriReferences) {
    MemoryFileSystem files;
    const std::string names[] = {"my prog#1\xe9.asm", "/abs/x.asm"};
    for (const std::string& name : names) {
        files.files[name] = "\tfoo\n";
    }
    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{files, out, err};
    EXPECT_EQ(test::runZolt({"check", "--format=sarif", names[0], names[1]}, context), 1);
    const auto report = nlohmann::json::parse(out.str());
    std::vector<std::string> uris;
    for (const auto& result : report["runs"][0]["results"]) {
        uris.push_back(result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]);
    }
    EXPECT_EQ(uris, (std::vector<std::string>{"my%20prog%231%E9.asm", "file:///abs/x.asm"}));
}

}  // namespace
}  // namespace zoltas
