// zolt export in memory: each case gives the files, the command line, and everything the run
// must leave: the exit status, both output streams and every file afterwards.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "zolt_run.h"

namespace zoltas {
namespace {

// A disk that is full: no file can be written.
class FullFileSystem : public MemoryFileSystem {
  public:
    bool writeFileAtomically(const std::string&, std::string_view) override { return false; }
};

// Like a pipe: the first opening of a name takes all its bytes, and a later one finds none left.
class PipeFileSystem : public MemoryFileSystem {
  public:
    std::unique_ptr<InputFile> openForReading(const std::string& name) override {
        auto file = MemoryFileSystem::openForReading(name);
        if (file) {
            files[name].clear();
        }
        return file;
    }
};

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
    std::map<std::string, std::string> files;
};

Outcome run(MemoryFileSystem& files, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    ToolContext context{files, out, err};
    Outcome outcome;
    outcome.status = test::runZolt(args, context);
    outcome.out = out.str();
    outcome.err = err.str();
    outcome.files = files.files;
    return outcome;
}

// nop; lda $1234; hlt: four words from 0.
const std::string kSource = "\tnop\n\tlda $1234\n\thlt\n";
const std::string kCrom = "M0010=0003\nM0011=000a\n";

struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
    std::map<std::string, std::string> written;  // files the run adds or changes
};

TEST(ExportCommand, ReadsEachInputKindAndWritesWhereItIsTold) {
    const std::vector<Case> cases = {
        {"a source, assembled as zoltas would, to standard output",
         {{"prog.asm", kSource}},
         {"export", "-f", "readmemh", "prog.asm"},
         0,
         "@0000\n0000 0001 1234 00ff\n",
         "",
         {}},
        {"a source's warnings and notes are not the export's",
         {{"prog.asm", ".mess hello\nunused:\n\tnop\n"}},
         {"export", "-f", "readmemh", "prog.asm"},
         0,
         "@0000\n0000\n",
         "",
         {}},
        {"a CROM file, told by its first line, at its own addresses",
         {{"prog.rom", kCrom}},
         {"export", "-f", "logisim", "prog.rom"},
         0,
         "v2.0 raw\n16*0000 0003 000a\n",
         "",
         {}},
        {"a CROM file with CR LF line ends",
         {{"prog.rom", "M0010=0003\r\nM0011=000a\r\n"}},
         {"export", "-f", "readmemh", "prog.rom"},
         0,
         "@0010\n0003 000a\n",
         "",
         {}},
        {"a HI_/LO_ pair from --start, the low chip in S-records",
         {{"HI_p", "\x12\x34"}, {"LO_p", "\x56\x78"}},
         {"export", "-f", "srec", "--chip", "low", "--start", "0x100", "HI_p", "LO_p"},
         0,
         "S0030000FC\nS105010056782B\nS9030000FC\n",
         "",
         {}},
        {"-o writes the file and nothing to standard output",
         {{"prog.asm", kSource}, {"out.mem", "an older file"}},
         {"export", "-f", "readmemh", "-o", "out.mem", "prog.asm"},
         0,
         "",
         "",
         {{"out.mem", "@0000\n0000 0001 1234 00ff\n"}}},
        {"a chip named by its part, image at its start modulo the size, filled",
         {{"prog.rom", "M2001=12ab\n"}},
         {"export", "-f", "bin", "--chip", "high", "--size", "at28c16", "--fill", "$00", "-o",
          "hi.bin", "prog.rom"},
         0,
         "",
         "",
         {{"hi.bin", std::string(1, '\0') + "\x12" + std::string(2046, '\0')}}},
        {"whole words little-endian, re-based to 0",
         {{"prog.rom", kCrom}},
         {"export", "-f", "bin", "--endian", "little", "--offset", "0", "-o", "w.bin", "prog.rom"},
         0,
         "",
         "",
         {{"w.bin", std::string("\x03\x00\x0a\x00", 4)}}},
    };
    for (const Case& c : cases) {
        MemoryFileSystem files;
        files.files = c.files;
        const Outcome outcome = run(files, c.args);
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.out, c.out) << c.what;
        EXPECT_EQ(outcome.err, c.err) << c.what;
        std::map<std::string, std::string> expected = c.files;
        for (const auto& [name, bytes] : c.written) {
            expected[name] = bytes;
        }
        EXPECT_EQ(outcome.files, expected) << c.what;
    }
}

// Code at 0 and a vector at $fff0, both patched by pass 3; the comment after the vector starts at
// $fff1, so the image ends there with a word that no line placed.
const std::string kVectors =
    "\tjmp /reset\n"  // $0000: 003b 0003
    "\tnop\n"         // $0002: 0000, placed all the same
    "reset:\n"
    "\thlt\n"  // $0003: 00ff
    ".org $fff0\n"
    ".d /reset\n"  // $fff0: 0003
    "; the end\n";

TEST(ExportCommand, SparseWritesOnlyTheWordsThatLinesPlaced) {
    struct Sparse {
        const char* what;
        std::string source;
        std::vector<std::string> options;
        std::string out;
    };
    const std::vector<Sparse> cases = {
        {"ihex: a 64 KiB gap skipped, the upper bits of $1ffe0 before its record",
         kVectors,
         {"-f", "ihex"},
         ":08000000003B0003000000FFBB\n:020000040001F9\n:02FFE00000031C\n:00000001FF\n"},
        {"ihex-words",
         kVectors,
         {"-f", "ihex-words"},
         ":02000000003BC3\n:020001000003FA\n:020002000000FC\n:0200030000FFFC\n"
         ":02FFF00000030C\n:00000001FF\n"},
        {"srec",
         kVectors,
         {"-f", "srec"},
         "S0030000FC\nS20C000000003B0003000000FFB6\nS20601FFE0000316\nS804000000FB\n"},
        {"readmemh", kVectors, {"-f", "readmemh"}, "@0000\n003b 0003 0000 00ff\n@fff0\n0003\n"},
        {"logisim3",
         kVectors,
         {"-f", "logisim3"},
         "v3.0 hex words addressed\n0000: 003b 0003 0000 00ff\nfff0: 0003\n"},
        {"mif: the depth of the whole image",
         kVectors,
         {"-f", "mif"},
         "DEPTH = 65522;\nWIDTH = 16;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\nCONTENT\nBEGIN\n"
         "0000 : 003b;\n0001 : 0003;\n0002 : 0000;\n0003 : 00ff;\nfff0 : 0003;\nEND;\n"},
        // Placed, but not in the image: the nop below the start and the operand of the last line.
        {"words outside the image",
         "\tnop\n.start\ntop:\n\tlda $1234\n.rel +2\n\tjmp /top\n",
         {"-f", "readmemh"},
         "@0001\n0001 1234\n@0005\n003b\n"},
        {"moved by --offset",
         "\tnop\n.start\ntop:\n\tlda $1234\n.rel +2\n\tjmp /top\n",
         {"-f", "readmemh", "--offset", "0"},
         "@0000\n0001 1234\n@0004\n003b\n"},
        // "a" at $fffa, "b" to "f" past the image's end, "g" and "h" over the nop at 0.
        {"a string that wraps past $ffff to 0",
         "\tnop\n.org $fffa\n.s 'abcdefgh'\n",
         {"-f", "readmemh"},
         "@0000\n0067 0068\n@fffa\n0061\n"},
    };
    for (const Sparse& c : cases) {
        MemoryFileSystem files;
        files.files["prog.asm"] = c.source;
        std::vector<std::string> args = {"export", "--sparse", "prog.asm"};
        args.insert(args.begin() + 1, c.options.begin(), c.options.end());
        const Outcome outcome = run(files, args);
        EXPECT_EQ(outcome.status, 0) << c.what;
        EXPECT_EQ(outcome.out, c.out) << c.what;
        EXPECT_EQ(outcome.err, "") << c.what;
    }
}

// Every failure is a message on the error stream (one line of this program's own, CLI11's with
// its hint) and status 1, and no file is written.
TEST(ExportCommand, RefusesWhatItCannotDo) {
    const std::map<std::string, std::string> given = {{"prog.asm", kSource},
                                                      {"prog.rom", kCrom},
                                                      {"HI_p", "\x12"},
                                                      {"LO_p", "\x56\x78"},
                                                      {"none.asm", "; nothing here\n"}};
    struct Refusal {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Refusal> refusals = {
        {{"export", "-f", "pdf", "prog.asm"},
         "Error: --format: pdf not in {bin,ihex,ihex-words,srec,logisim,logisim3,readmemh,mif,coe} "
         "(\"zolt --help\" shows the usage)\n"},
        {{"export", "prog.asm"}, "Error: --format is required (\"zolt --help\" shows the usage)\n"},
        {{"export", "-f", "mif", "a", "b", "c"},
         "Error: INPUT: At Most 2 required but received 3 (\"zolt --help\" shows the usage)\n"},
        {{"export", "-f", "logisim", "--chip", "high", "prog.asm"},
         "Error: --chip applies to bin, ihex and srec only\n"},
        {{"export", "-f", "bin", "--chip", "low", "--endian", "little", "-o", "x", "prog.asm"},
         "Error: --endian applies to bin without --chip only\n"},
        {{"export", "-f", "ihex", "--fill", "0", "prog.asm"},
         "Error: --fill applies to bin only\n"},
        {{"export", "-f", "srec", "--size", "2764", "prog.asm"},
         "Error: --size applies to bin only\n"},
        {{"export", "-f", "coe", "--start", "0", "prog.asm"},
         "Error: --start applies to a HI_/LO_ pair only\n"},
        {{"export", "-f", "ihex", "--depth", "8", "prog.asm"},
         "Error: --depth applies to mif and coe only\n"},
        {{"export", "-f", "bin", "--fill", "256", "-o", "x", "prog.asm"},
         "Error: Invalid --fill \"256\": give a whole number from 0 to 255\n"},
        {{"export", "-f", "ihex", "--offset", "$1x", "prog.asm"},
         "Error: Invalid --offset \"$1x\": give a whole number from 0 to 65535\n"},
        {{"export", "-f", "mif", "--depth", "0", "prog.asm"},
         "Error: Invalid --depth \"0\": give a whole number from 1 to 65536\n"},
        {{"export", "-f", "bin", "--size", "27C999", "-o", "x", "prog.asm"},
         "Error: Invalid --size \"27C999\": give a number of bytes up to 16 MiB or a part such "
         "as 2764, 27C256, 28C64, 28C256\n"},
        {{"export", "-f", "bin", "prog.asm"}, "Error: bin is binary and needs -o FILE\n"},
        // An option given with an empty value is given, not left out.
        {{"export", "-f", "bin", "--fill", "", "-o", "x", "prog.asm"},
         "Error: Invalid --fill \"\": give a whole number from 0 to 255\n"},
        {{"export", "-f", "coe", "--size", "", "prog.asm"}, "Error: --size applies to bin only\n"},
        {{"export", "-f", "ihex", "missing.asm"},
         "Load error: No such file \"missing.asm\" exists!\n"},
        {{"export", "-f", "ihex", "HI_p", "LO_p"},
         "Load error: \"HI_p\" has 1 bytes and \"LO_p\" 2; they must be the same length\n"},
        {{"export", "-f", "ihex", "-o", "prog.asm", "prog.asm"},
         "Write error: Won't replace the input file \"prog.asm\"\n"},
        {{"export", "-f", "bin", "--chip", "high", "--size", "2", "-o", "x", "prog.asm"},
         "Error: 4 words at $0000 do not fit in a chip of 2 bytes\n"},
        // A format without addresses would have to move the words after a gap; an image says
        // nothing of which words were placed.
        {{"export", "-f", "bin", "--sparse", "-o", "x", "prog.asm"},
         "Error: --sparse applies to ihex, ihex-words, srec, logisim3, readmemh and mif only\n"},
        {{"export", "-f", "logisim", "--sparse", "prog.asm"},
         "Error: --sparse applies to ihex, ihex-words, srec, logisim3, readmemh and mif only\n"},
        {{"export", "-f", "coe", "--sparse", "prog.asm"},
         "Error: --sparse applies to ihex, ihex-words, srec, logisim3, readmemh and mif only\n"},
        {{"export", "-f", "ihex", "--sparse", "prog.rom"},
         "Error: --sparse applies to a source only: a CROM file does not tell which words "
         "source lines placed\n"},
        {{"export", "-f", "readmemh", "--sparse", "HI_p", "LO_p"},
         "Error: --sparse applies to a source only: a HI_/LO_ pair does not tell which words "
         "source lines placed\n"},
        // The image's one word was placed by no line: a file of no data is no use to anyone.
        {{"export", "-f", "ihex", "--sparse", "-o", "x", "none.asm"},
         "Error: --sparse leaves nothing to write: no line placed a word in the image ($0000 to "
         "$0000); without --sparse it is written whole\n"},
    };
    for (const Refusal& refusal : refusals) {
        MemoryFileSystem files;
        files.files = given;
        const Outcome outcome = run(files, refusal.args);
        EXPECT_EQ(outcome.status, 1) << refusal.err;
        EXPECT_EQ(outcome.out, "") << refusal.err;
        EXPECT_EQ(outcome.err, refusal.err);
        EXPECT_EQ(outcome.files, given) << refusal.err;
    }
}

// The usage line shows how many inputs each command takes: export's one or two as INPUT..., like
// check's any number, not as CLI11's INPUT(1x).
TEST(ExportCommand, HelpShowsThatATwoFilePairIsTwoInputs) {
    const std::map<std::string, std::string> usages = {
        {"export", "Usage: zolt export [OPTIONS] INPUT...\n"},
        {"check", "Usage: zolt check [OPTIONS] [FILE...]\n"},
        {"list", "Usage: zolt list [OPTIONS] FILE\n"},
    };
    for (const auto& [command, usage] : usages) {
        MemoryFileSystem files;
        const Outcome outcome = run(files, {command, "--help"});
        EXPECT_EQ(outcome.status, 0) << command;
        EXPECT_NE(outcome.out.find("\n" + usage), std::string::npos) << outcome.out;
    }
    MemoryFileSystem files;
    EXPECT_NE(run(files, {"help", "export"})
                  .out.find("  INPUT FILE REQUIRED         One source or CROM file, or two: a HI_ "
                            "and a LO_ file\n"),
              std::string::npos);
}

// A source's error is zoltas's, in the form every subcommand reports a source's errors in; a CROM
// file's error is the one zoltdis gives.
TEST(ExportCommand, ReportsASourceErrorAsZoltasDoes) {
    const std::map<std::string, std::string> sources = {
        {"\tnop\n\tfoo\n", "in:2:2: error: Invalid instruction foo! [invalid-instruction]\n"},
        {"\tjmp /nowhere\n", "in:1:6: error: Undefined label \"nowhere\" [undefined-label]\n"},
        {"M0000=0003\nM0002=0004\n", "L2\tERROR: Address $0002 does not follow the one before\n"},
    };
    for (const auto& [source, error] : sources) {
        MemoryFileSystem files;
        files.files["in"] = source;
        const Outcome outcome = run(files, {"export", "-f", "ihex", "-o", "out.hex", "in"});
        EXPECT_EQ(outcome.status, 1) << source;
        EXPECT_EQ(outcome.err, error) << source;
        EXPECT_EQ(outcome.files.count("out.hex"), 0u) << source;
    }
}

// An input that can be read only once, a pipe or standard input, is read whole, whatever its
// kind, and its errors are the ones a file gets.
TEST(ExportCommand, ReadsAnInputThatCanBeReadOnlyOnce) {
    struct Piped {
        const char* what;
        std::string input;
        int status;
        std::string out;
        std::string err;
    };
    const std::vector<Piped> cases = {
        {"a source", kSource, 0, "@0000\n0000 0001 1234 00ff\n", ""},
        {"a source shorter than a CROM line", "\thlt\n", 0, "@0000\n00ff\n", ""},
        {"a CROM file", kCrom, 0, "@0010\n0003 000a\n", ""},
        {"a source's error", "\tnop\n\tfoo\n", 1, "",
         "in:2:2: error: Invalid instruction foo! [invalid-instruction]\n"},
        {"a CROM file's error", "M0000=0003\nM0002=0004\n", 1, "",
         "L2\tERROR: Address $0002 does not follow the one before\n"},
    };
    for (const Piped& c : cases) {
        PipeFileSystem files;
        files.files["in"] = c.input;
        const Outcome outcome = run(files, {"export", "-f", "readmemh", "in"});
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.out, c.out) << c.what;
        EXPECT_EQ(outcome.err, c.err) << c.what;
    }
}

TEST(ExportCommand, SaysWhenTheFileCannotBeWritten) {
    FullFileSystem files;
    files.files["prog.asm"] = kSource;
    const Outcome outcome = run(files, {"export", "-f", "ihex", "-o", "out.hex", "prog.asm"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "Write error: \"out.hex\" could not be written; an existing file is left as it "
              "was\n");
}

}  // namespace
}  // namespace zoltas
