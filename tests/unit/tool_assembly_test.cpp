// The tools assemble through assembleSource: the image it gives must be the one zoltas writes,
// its status zoltas's whenever the output can be written, and the messages its listener hears
// what zoltas prints.
#include "assembly/tool_assembly.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "case_file.h"
#include "in_memory_run.h"
#include "messages/message_table.h"

namespace zoltas {
namespace {

// Renders every message that has a console line, as the emitter would print it.
struct ConsoleEcho : RunListener {
    std::string console;
    void message(const Message& message) override {
        if (!messageRow(message.id).console.empty()) {
            console += consoleText(message) + "\n";
        }
    }
};

TEST(AssembleSource, GivesTheImageMessagesAndStatusOfZoltas) {
    const std::vector<std::string> sources = {
        e2e::readFile(ZOLTAS_SOURCE_DIR "/examples/countdown.asm"),
        e2e::readFile(ZOLTAS_SOURCE_DIR "/examples/message.asm"),
        "",
        ".org $fff0\n.start\n\tlda /x\nx:\n.s 'wraps'\n; end\n",
        ".lim 4\n\tnop\n\tnop\n\tnop\n\tnop\n",
        "\tjmp /nowhere\n",
        "\tfoo\n",
        ".org 5\n.org 2\n.mess hi\n.addr\n.cshow\nunused:\n.c K=1\n",
    };
    for (const std::string& source : sources) {
        MemoryFileSystem files;
        files.files["prog.asm"] = source;
        ConsoleEcho echo;
        const AssemblyResult result =
            assembleSource(files, "prog.asm", echo, ErrorPolicy::stopAtFirst);
        const test::InMemoryRun zoltas =
            test::runZoltas({{"prog.asm", source}}, {"prog.asm", "out", "rom"});
        EXPECT_EQ(result.status, zoltas.status) << source;
        // zoltas prints its banner first, and pass 4 after what the passes said.
        EXPECT_TRUE(zoltas.console.starts_with("Vanta Zolt Assembler v0.76\n" + echo.console))
            << source << "\n"
            << echo.console;
        if (result.status == 0) {
            std::istringstream written(zoltas.files.files.at("out"));
            std::ostringstream errors;
            const auto image = readCromImage(written, "out", errors);
            ASSERT_TRUE(image.has_value()) << errors.str();
            EXPECT_EQ(result.image.start, image->start) << source;
            EXPECT_EQ(result.image.words, image->words) << source;
        }
    }
}

TEST(AssembleSource, PlansTheOutputTheSourceChose) {
    MemoryFileSystem files;
    files.files["prog.asm"] = ".binary\n.out other.bin\n\tnop\n";
    RunListener nobody;
    const AssemblyResult result = assembleSource(files, "prog.asm", nobody, ErrorPolicy::goOn);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.plan.format, OutputFormat::bin);
    EXPECT_EQ(result.plan.names, (std::vector<std::string>{"HI_other.bin", "LO_other.bin"}));
    EXPECT_EQ(result.plan.nameLine, 2);
    EXPECT_EQ(result.plan.nameSpan, (Span{5, 14}));
    ConsoleEcho echo;
    EXPECT_EQ(assembleSource(files, "missing.asm", echo, ErrorPolicy::goOn).status, 1);
    EXPECT_EQ(echo.console, "Load error: No such file \"missing.asm\" exists!\n");
}

}  // namespace
}  // namespace zoltas
