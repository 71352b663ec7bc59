#include "tools/export/export_command.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "output/image_files.h"
#include "tools/common/analysis.h"
#include "tools/common/diagnostic_text.h"
#include "tools/export/formats.h"
#include "tools/front_end/front_end.h"
#include "tools/front_end/placed_diagnostics.h"

namespace zoltas {

namespace {

// The command line as given; numbers are read once the subcommand runs, so that each gets this
// program's own message.
struct ExportArguments {
    std::string format;
    std::optional<std::string> output;  // given, even as ""
    std::string chip;
    std::string endian;
    std::optional<std::string> size;    // given, even as ""
    std::optional<std::string> fill;    // given, even as ""
    std::optional<std::string> offset;  // given, even as ""
    std::optional<std::string> depth;   // given, even as ""
    std::optional<std::string> start;   // given, even as ""
    bool sparse = false;
    std::vector<std::string> inputs;
};

// A whole number in decimal, hexadecimal after "$" or "0x", or binary after "%": the forms of the
// assembler's numbers and the shell's. Nothing when anything else is in the text.
std::optional<std::uint32_t> wholeNumber(std::string_view text) {
    int base = 10;
    if (text.starts_with("$")) {
        text.remove_prefix(1);
        base = 16;
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    } else if (text.starts_with("%")) {
        text.remove_prefix(1);
        base = 2;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Error stream: Error: Invalid --fill "<text>": give a whole number from 0 to 255
std::optional<std::uint32_t> boundedNumber(std::string_view option, const std::string& text,
                                           std::uint32_t lowest, std::uint32_t highest,
                                           std::ostream& err) {
    const auto value = wholeNumber(text);
    if (!value || *value < lowest || *value > highest) {
        err << "Error: Invalid " << option << " \"" << text << "\": give a whole number from "
            << lowest << " to " << highest << '\n';
        return std::nullopt;
    }
    return value;
}

// Programmers name a chip by its part number; its size in bytes is what the file must have.
struct Part {
    std::string_view name;
    std::uint32_t bytes;
};
constexpr Part kParts[] = {
    {"2716", 2048},      {"2732", 4096},       {"2764", 8192},       {"27128", 16384},
    {"27256", 32768},    {"27512", 65536},     {"27C16", 2048},      {"27C32", 4096},
    {"27C64", 8192},     {"27C128", 16384},    {"27C256", 32768},    {"27C512", 65536},
    {"27C010", 131072},  {"27C020", 262144},   {"27C040", 524288},   {"27C080", 1048576},
    {"27C1024", 131072}, {"27C2048", 262144},  {"27C4096", 524288},  {"2816", 2048},
    {"2864", 8192},      {"28C16", 2048},      {"28C17", 2048},      {"28C64", 8192},
    {"28C256", 32768},   {"28C010", 131072},   {"28C040", 524288},   {"29C256", 32768},
    {"29C512", 65536},   {"29C010", 131072},   {"39SF010", 131072},  {"39SF020", 262144},
    {"39SF040", 524288}, {"39SF010A", 131072}, {"39SF020A", 262144}, {"39SF040A", 524288},
};

// A part number with or without the maker's letters in front (AT28C256, SST39SF010A), in any
// letter case.
std::optional<std::uint32_t> partBytes(std::string_view name) {
    const std::size_t digit = name.find_first_of("0123456789");
    if (digit == std::string_view::npos) {
        return std::nullopt;
    }
    name.remove_prefix(digit);
    for (const Part& part : kParts) {
        const bool same =
            part.name.size() == name.size() &&
            std::equal(name.begin(), name.end(), part.name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == b;
            });
        if (same) {
            return part.bytes;
        }
    }
    return std::nullopt;
}

constexpr std::uint32_t kLargestChip = 16u << 20;

// Two inputs, as the messages name them.
constexpr std::string_view kBinPair = "a HI_/LO_ pair";

// Error stream: Error: --chip applies to bin, ihex and srec only
void reportNotApplicable(std::string_view option, std::string_view where, std::ostream& err) {
    err << "Error: " << option << " applies to " << where << " only\n";
}

// The options checked against each other and read as numbers; nothing after the first error.
std::optional<ExportRequest> readRequest(const ExportArguments& args, std::ostream& err) {
    ExportRequest request;
    for (const ExportFormatName& known : kExportFormatNames) {
        if (known.name == args.format) {
            request.format = known.format;
        }
    }
    const ExportFormat format = request.format;
    const bool bin = format == ExportFormat::bin;
    if (!args.chip.empty()) {
        if (!bin && format != ExportFormat::ihex && format != ExportFormat::srec) {
            reportNotApplicable("--chip", "bin, ihex and srec", err);
            return std::nullopt;
        }
        request.chip = args.chip == "high" ? Chip::high : Chip::low;
    }
    if (!args.endian.empty()) {
        if (!bin || request.chip != Chip::words) {
            reportNotApplicable("--endian", "bin without --chip", err);
            return std::nullopt;
        }
        request.endian = args.endian == "little" ? Endian::little : Endian::big;
    }
    if (!bin && (args.size || args.fill)) {
        reportNotApplicable(!args.size ? "--fill" : "--size", "bin", err);
        return std::nullopt;
    }
    if (args.depth && format != ExportFormat::mif && format != ExportFormat::coe) {
        reportNotApplicable("--depth", "mif and coe", err);
        return std::nullopt;
    }
    // A format without addresses has no way to leave a word out but to move every word after it.
    if (args.sparse) {
        if (bin || format == ExportFormat::logisim || format == ExportFormat::coe) {
            reportNotApplicable("--sparse", "ihex, ihex-words, srec, logisim3, readmemh and mif",
                                err);
            return std::nullopt;
        }
        request.sparse = true;
    }
    if (args.size) {
        request.sizeBytes = partBytes(*args.size);
        if (!request.sizeBytes) {
            request.sizeBytes = wholeNumber(*args.size);
        }
        if (!request.sizeBytes || *request.sizeBytes == 0 || *request.sizeBytes > kLargestChip) {
            err << "Error: Invalid --size \"" << *args.size
                << "\": give a number of bytes up to 16 MiB or a part such as 2764, 27C256, 28C64, "
                   "28C256\n";
            return std::nullopt;
        }
    }
    if (args.fill) {
        const auto fill = boundedNumber("--fill", *args.fill, 0, 0xFF, err);
        if (!fill) {
            return std::nullopt;
        }
        request.fill = static_cast<std::uint8_t>(*fill);
    }
    if (args.offset) {
        request.offset = boundedNumber("--offset", *args.offset, 0, 0xFFFF, err);
        if (!request.offset) {
            return std::nullopt;
        }
    }
    if (args.depth) {
        request.depth = boundedNumber("--depth", *args.depth, 1, 0x10000, err);
        if (!request.depth) {
            return std::nullopt;
        }
    }
    return request;
}

// A CROM file is told by its first line, "M", four hexadecimal digits, "=" and four more, as
// zoltas writes it; a file whose first line is anything else is a source. (Such a line in a
// source would define one odd label and place nothing.) `head` is the file's first bytes, as many
// as kCromHead when it has that many.
constexpr std::size_t kCromHead = 12;
bool startsAsCrom(std::string_view head) {
    const std::size_t end = head.find('\n');
    if (end == std::string_view::npos && head.size() == kCromHead) {
        return false;
    }
    std::string_view line = head.substr(0, end);
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line.size() == 10 && line[0] == 'M' && line[5] == '=' &&
           isHexDigits(line.substr(1, 4)) && isHexDigits(line.substr(6, 4));
}

// The bytes already taken from a file to tell its kind, then the rest of it, so that the file is
// read whole through the one opening (a pipe has no second). A read error passes through as the
// file's own buffer throws it.
class HeadThenRest : public std::streambuf {
  public:
    HeadThenRest(std::string head, std::streambuf& rest) : head_(std::move(head)), rest_(rest) {
        setg(head_.data(), head_.data(), head_.data() + head_.size());
    }

  protected:
    int_type underflow() override {
        const std::streamsize got = rest_.sgetn(buffer_.data(), buffer_.size());
        if (got <= 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::string head_;
    std::streambuf& rest_;
    std::array<char, 1 << 14> buffer_{};
};

// Which words of the image the lines of a source placed, whatever a later line or a reference
// made of them. A word placed outside the image is not written: below the start address, or the
// second word of a last line, which zoltas leaves out.
PlacedWords placedWords(const AssemblyRecord& record, const MemoryImage& image) {
    PlacedWords placed(image.words.size(), false);
    for (const LineRecord& line : record.lines) {
        // A longer line wraps around to the addresses it placed already.
        const std::uint32_t count = std::min<std::uint32_t>(line.wordsPlaced, 0x10000);
        for (std::uint32_t k = 0; k < count; ++k) {
            const auto address = static_cast<std::uint16_t>(line.addressBefore + k);
            const std::size_t index = address - image.start;
            if (address >= image.start && index < placed.size()) {
                placed[index] = true;
            }
        }
    }
    return placed;
}

// The image, and for a source with --sparse which of its words lines placed.
struct InputImage {
    MemoryImage image;
    PlacedWords placed;
};

// Error stream: Error: --sparse applies to a source only: a CROM file does not tell which words
// source lines placed
void reportNotASource(std::string_view input, std::ostream& err) {
    err << "Error: --sparse applies to a source only: " << input
        << " does not tell which words source lines placed\n";
}

// The image of the inputs: a HI_/LO_ pair from --start, a CROM file, or a source assembled as
// zoltas would, writing nothing. Errors are the ones zoltas and zoltdis print for the same files.
std::optional<InputImage> readImage(const ExportArguments& args, ToolContext& context) {
    FileSystem& files = context.files;
    std::ostream& err = context.err;
    if (args.inputs.size() == 2) {
        if (args.sparse) {
            reportNotASource(kBinPair, err);
            return std::nullopt;
        }
        std::uint32_t start = 0;
        if (args.start) {
            const auto value = boundedNumber("--start", *args.start, 0, 0xFFFF, err);
            if (!value) {
                return std::nullopt;
            }
            start = *value;
        }
        auto image = readBinPair(files, args.inputs[0], args.inputs[1],
                                 static_cast<std::uint16_t>(start), err);
        if (!image) {
            return std::nullopt;
        }
        return InputImage{std::move(*image), {}};
    }
    if (args.start) {
        reportNotApplicable("--start", kBinPair, err);
        return std::nullopt;
    }
    const std::string& name = args.inputs[0];
    // Opened once: a second opening of a pipe would find only what the first left.
    const auto file = openInputFile(files, name, err);
    if (!file) {
        return std::nullopt;
    }
    std::string head(kCromHead, '\0');
    file->read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file->gcount()));
    // A file that fails to be read is taken for a source: the passes report its read error.
    const bool unreadable = file->bad();
    const bool crom = !unreadable && startsAsCrom(head);
    HeadThenRest whole(std::move(head), *file->rdbuf());
    std::istream wholeFile(&whole);
    if (crom) {
        if (args.sparse) {
            reportNotASource("a CROM file", err);
            return std::nullopt;
        }
        auto image = readCromImage(wholeFile, name, err);
        if (!image) {
            return std::nullopt;
        }
        return InputImage{std::move(*image), {}};
    }
    // A source's errors are reported as every other subcommand reports them. The output its
    // ".out" names is not the one written here, so only passes 1 to 3 count. A source that reads
    // whole goes through the front end first: it may be extended.
    std::optional<FrontEndResult> front;
    std::string text;
    const bool readWhole = !unreadable && readWholeStream(wholeFile, text, kLargestSource);
    if (text.size() > kLargestSource) {
        // zoltas would read on as long as memory lasts (/dev/zero).
        err << "Load error: " << tooLargeMessage(name) << '\n';
        return std::nullopt;
    }
    if (readWhole) {
        front = expandSource(files, name, {}, std::move(text));
        if (front->failed()) {
            writePlacedDiagnostics(err, front->map, front->diagnostics,
                                   textStyleFor(context, context.errIsTerminal));
            return std::nullopt;
        }
        text = front->extended ? std::move(front->plain) : std::move(front->map.fileTexts[0]);
    }
    Analysis analysis =
        unreadable ? analyzeSource(files, name, ErrorPolicy::stopAtFirst, *file, file->key())
                   : analyzeRead(files, name, ErrorPolicy::stopAtFirst, std::move(text),
                                 file->key(), !readWhole);
    if (!analysis.result.assembled) {
        if (front && front->extended) {
            (void)writePlacedRunErrors(context, *front, analysis);
        } else {
            (void)writeRunErrors(context, analysis);
        }
        return std::nullopt;
    }
    InputImage input{std::move(analysis.result.image), {}};
    if (args.sparse) {
        input.placed = placedWords(analysis.record, input.image);
        // A file of no data says nothing its reader can use (srec_cat refuses one), and is
        // never what was meant.
        if (std::find(input.placed.begin(), input.placed.end(), true) == input.placed.end()) {
            const auto last =
                static_cast<std::uint16_t>(input.image.start + input.image.words.size() - 1);
            context.err << "Error: --sparse leaves nothing to write: no line placed a word in the "
                           "image ("
                        << dollarHex4(input.image.start) << " to " << dollarHex4(last)
                        << "); without --sparse it is written whole\n";
            return std::nullopt;
        }
    }
    return input;
}

// Standard output for the text formats without -o; otherwise the whole file at once, so an
// existing file is replaced only by a complete one.
bool writeOutput(const ExportArguments& args, const std::string& bytes, ToolContext& context) {
    if (!args.output) {
        // zolt itself reports standard output that cannot be written, for every subcommand.
        context.out << bytes;
        return true;
    }
    // The file itself, whatever path or link names it.
    const auto output = context.files.identity(*args.output);
    for (const std::string& input : args.inputs) {
        if (output && output == context.files.identity(input)) {
            context.err << "Write error: Won't replace the input file \"" << *args.output << "\"\n";
            return false;
        }
    }
    return writeWholeFile(context, *args.output, bytes);
}

int runExport(const ExportArguments& args, ToolContext& context) {
    std::ostream& err = context.err;
    const auto request = readRequest(args, err);
    if (!request) {
        return 1;
    }
    if (request->format == ExportFormat::bin && !args.output) {
        err << "Error: bin is binary and needs -o FILE\n";
        return 1;
    }
    const auto input = readImage(args, context);
    if (!input) {
        return 1;
    }
    std::string whyNot;
    const auto placement = placeImage(input->image, *request, whyNot, input->placed);
    if (!placement) {
        err << whyNot << '\n';
        return 1;
    }
    return writeOutput(args, exportBytes(input->image, *placement), context) ? 0 : 1;
}

}  // namespace

void addExportCommand(CLI::App& zolt, ToolContext& context) {
    auto args = std::make_shared<ExportArguments>();
    CLI::App* command = zolt.add_subcommand(
        "export",
        "Write the image in a format that EEPROM programmers, simulators and FPGA tools load");
    std::vector<std::string> formats;
    for (const ExportFormatName& known : kExportFormatNames) {
        formats.emplace_back(known.name);
    }
    command->add_option("-f,--format", args->format, "The file format")
        ->type_name("FORMAT")
        ->required()
        ->check(CLI::IsMember(formats));
    command
        ->add_option("-o,--output", args->output,
                     "The file to write; without it a text format goes to standard output")
        ->type_name("FILE");
    command->add_option("--chip", args->chip, "bin, ihex, srec: one 8-bit half of every word")
        ->type_name("CHIP")
        ->check(CLI::IsMember({"high", "low"}));
    command->add_option("--endian", args->endian, "bin: the byte order of whole words (big)")
        ->type_name("ORDER")
        ->check(CLI::IsMember({"big", "little"}));
    command
        ->add_option("--size", args->size,
                     "bin: the chip's size in bytes or its part name (2764, 28C256, ...)")
        ->type_name("N|PART");
    command->add_option("--fill", args->fill, "bin: the byte of the chip beyond the image ($ff)")
        ->type_name("N");
    command
        ->add_option("--offset", args->offset,
                     "The address of the image's first word in the output (its start)")
        ->type_name("N");
    command
        ->add_option("--depth", args->depth,
                     "mif, coe: the memory's size in words (up to the image's end)")
        ->type_name("N");
    command->add_option("--start", args->start, "The start address of a HI_/LO_ pair (0)")
        ->type_name("N");
    command->add_flag("--sparse", args->sparse,
                      "ihex, ihex-words, srec, logisim3, readmemh, mif: only the words that "
                      "source lines placed");
    command
        ->add_option("INPUT", args->inputs, "One source or CROM file, or two: a HI_ and a LO_ file")
        ->type_name("FILE")
        ->required()
        ->expected(1, 2);
    command->callback([args, &context] { context.status = runExport(*args, context); });
}

}  // namespace zoltas
