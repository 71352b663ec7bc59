#include "disassembler/command_line.h"

#include <CLI/CLI.hpp>
#include <iomanip>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/program.h"
#include "disassembler/annotations.h"
#include "disassembler/disassembler.h"
#include "driver/run.h"
#include "output/image_files.h"

namespace zoltas {

namespace {

// The usage, as --help prints it and as it follows a wrong command line:
//
//     Usage:
//     	zoltdis [options] crom-file
//     	zoltdis [options] [--start address] hi-file lo-file
//     Options:
//     	--start ADDRESS  the address of a BIN pair's first word (default 0)
//     	...
//     	-h, --help       print this text
//     	--version        print the version
class UsageFormatter : public CLI::Formatter {
  public:
    UsageFormatter() { column_width(17); }

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        return make_usage(app, name) + make_groups(app, mode);
    }

    std::string make_usage(const CLI::App*, std::string name) const override {
        return "Usage:\n\t" + name + " [options] crom-file\n\t" + name +
               " [options] [--start address] hi-file lo-file\n";
    }

    std::string make_group(std::string group, bool,
                           std::vector<const CLI::Option*> options) const override {
        std::string text = group + ":\n";
        for (const CLI::Option* option : options) {
            text += make_option(option, false);
        }
        return text;
    }

    std::string make_option(const CLI::Option* option, bool) const override {
        std::ostringstream row;
        row << '\t' << std::left << std::setw(static_cast<int>(get_column_width()))
            << make_option_name(option, false) + make_option_opts(option)
            << make_option_desc(option) << '\n';
        return row.str();
    }

    // "-h, --help", where CLI11 would write "-h,--help".
    std::string make_option_name(const CLI::Option* option, bool) const override {
        std::string names;
        for (const std::string& name : option->get_snames()) {
            names += (names.empty() ? "-" : ", -") + name;
        }
        for (const std::string& name : option->get_lnames()) {
            names += (names.empty() ? "--" : ", --") + name;
        }
        return names;
    }
};

struct Arguments {
    std::vector<std::string> files;
    std::optional<std::string> start;
    std::optional<std::string> symbols;
    std::optional<std::string> info;
    bool plain = false;
    bool help = false;
    bool version = false;
};

// CLI11 reads more into an argument than zoltdis has ever meant by it: "--start=5" as "--start 5",
// "-hx" as "-h -x", "-5" and "---x" as files. zoltdis takes an option only as a whole argument,
// and anything else that starts with a dash (before "--") is an unknown option. So such an
// argument reaches CLI11 behind this prefix, which makes it an unknown long option to CLI11, and
// loses the prefix again wherever it lands: as an option's value, as a file after "--", or as
// the unknown option that the error names. An argument that already starts with the prefix gets
// another one, so nothing is mistaken for a shielded argument.
constexpr std::string_view kShield = "--\x01";

std::string shielded(const CLI::App& app, const std::string& arg) {
    const bool option = arg.size() > 1 && arg[0] == '-' && arg != "--";
    return option && app.get_option_no_throw(arg) == nullptr ? std::string(kShield) + arg : arg;
}

std::string unshielded(const std::string& arg) {
    return arg.starts_with(kShield) ? arg.substr(kShield.size()) : arg;
}

// zoltdis's options, read into `parsed`. An option with a value is taken the moment CLI11 meets
// it, so that its repeat ends the reading there: what is wrong further on is not told first.
void addOptions(CLI::App& app, Arguments& parsed, const std::string& version) {
    app.formatter(std::make_shared<UsageFormatter>());
    // Files and unknown options both stay with CLI11, in their order; see readArguments.
    app.allow_extras();
    // CLI11 built for Windows would take "/help" and "/start:5" as options too; there, as
    // everywhere, they name files.
    app.allow_windows_style_options(false);
    const auto addValue = [&app](const std::string& name, const std::string& value,
                                 std::optional<std::string>& target, const std::string& what) {
        app.add_option_function<std::string>(
               name,
               [name, &target](const std::string& given) {
                   if (target) {
                       throw CLI::ParseError(name + " is given twice", 1);
                   }
                   target = unshielded(given);
               },
               what)
            ->option_text(value)
            ->trigger_on_parse();
    };
    addValue("--start", "ADDRESS", parsed.start,
             "the address of a BIN pair's first word (default 0)");
    addValue("--symbols", "FILE", parsed.symbols,
             "name addresses and values as in FILE (NAME = $hhhh, \\NAME = $hhhh)");
    addValue("--info", "FILE", parsed.info,
             "ranges of code, data and text, and labels, as in FILE");
    app.add_flag("--plain", parsed.plain,
                 "one line per word: no labels, gaps, strings or data ranges");
    app.set_help_flag("-h,--help", "print this text");
    app.set_version_flag("--version", version, "print the version");
}

// Reads `args` into `parsed`: nothing, or the text of what is wrong with them. Options may stand
// anywhere; after "--" every argument is a file. The first thing wrong on the command line is
// the one told, and it is told also when help or the version is asked for.
std::optional<std::string> readArguments(CLI::App& app, const std::vector<std::string>& args,
                                         Arguments& parsed) {
    std::vector<std::string> reversed;  // CLI11 takes the arguments last first
    for (auto arg = args.rbegin(); arg != args.rend(); ++arg) {
        reversed.push_back(shielded(app, *arg));
    }
    std::optional<std::string> stopped;
    try {
        app.parse(std::move(reversed));
    } catch (const CLI::CallForHelp&) {
        parsed.help = true;
    } catch (const CLI::CallForVersion&) {
        parsed.version = true;
    } catch (const CLI::ArgumentMismatch&) {
        // An option lacks its value only where the arguments end.
        stopped = args.back() + " needs a value after it";
    } catch (const CLI::ParseError& error) {
        stopped = error.what();
    }
    // What CLI11 did not take: the files, and the unknown options before the point where it
    // stopped. The first "--" among them is the one after which every argument is a file.
    bool filesOnly = false;
    for (const std::string& arg : app.remaining()) {
        if (!filesOnly && arg == "--") {
            filesOnly = true;
        } else if (!filesOnly && arg.starts_with(kShield)) {
            return "Unknown option \"" + unshielded(arg) + "\"";
        } else {
            parsed.files.push_back(unshielded(arg));
        }
    }
    if (stopped || parsed.help || parsed.version) {
        return stopped;
    }
    if (parsed.files.empty()) {
        return "No image file given: a CROM file, or the HI_ and LO_ files of a BIN pair";
    }
    if (parsed.files.size() > 2) {
        return "Too many files: \"" + parsed.files[2] +
               "\" follows a BIN pair; an image is one CROM file or two BIN files";
    }
    if (parsed.start && parsed.files.size() == 1) {
        return "--start is for a BIN pair; a CROM file carries its own addresses";
    }
    return std::nullopt;
}

// No symbol or info file needs more: 131,072 names on lines of 512 bytes. An endless input
// (/dev/zero) ends here instead of filling the memory.
constexpr std::size_t kLargestAnnotationFile = std::size_t{64} << 20;

// Reads a symbol or an info file into `annotations`; false after an error.
template <typename Read>
bool readAnnotations(FileSystem& files, const std::string& name, Annotations& annotations,
                     std::ostream& errors, Read read) {
    const auto bytes = readAtMost(files, name, kLargestAnnotationFile + 1, errors);
    if (!bytes) {
        return false;
    }
    if (bytes->size() > kLargestAnnotationFile) {
        errors << "Load error: \"" << name
               << "\" has more than 64 MiB, more than any symbol or info file needs\n";
        return false;
    }
    std::istringstream file(*bytes);
    return read(file, name, annotations, errors);
}

// Writes `text` to standard output; 1 after a write error, which it reports.
int writeOut(std::string_view text, std::ostream& out, std::ostream& errors) {
    out << text << std::flush;
    if (!out) {
        errors << "Write error: Couldn't write to standard output\n";
        return 1;
    }
    return 0;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& errors,
        FileSystem& files) {
    const std::string version = std::string("zoltdis ") + kVersion + " (zoltas " + kVersion + ")";
    CLI::App app("", "zoltdis");
    Arguments parsed;
    addOptions(app, parsed, version);
    if (const auto wrong = readArguments(app, args, parsed)) {
        errors << "Error: " << *wrong << "\n" << app.help();
        return 1;
    }
    if (parsed.help) {
        return writeOut(app.help(), out, errors);
    }
    if (parsed.version) {
        return writeOut(version + "\n", out, errors);
    }
    std::uint16_t start = 0;
    if (parsed.start) {
        const auto value = readWholeAddress(*parsed.start);
        if (!value) {
            errors << "Error: Invalid start address \"" << *parsed.start << "\"\n";
            return 1;
        }
        start = *value;
    }

    Annotations annotations;
    if (parsed.symbols &&
        !readAnnotations(files, *parsed.symbols, annotations, errors, readSymbolFile)) {
        return 1;
    }
    if (parsed.info && !readAnnotations(files, *parsed.info, annotations, errors, readInfoFile)) {
        return 1;
    }

    const bool crom = parsed.files.size() == 1;
    const std::optional<MemoryImage> image =
        crom ? readCromFile(files, parsed.files[0], errors)
             : readBinPair(files, parsed.files[0], parsed.files[1], start, errors);
    if (!image) {
        return 1;
    }
    const std::string origin = crom ? parsed.files[0] : parsed.files[0] + " and " + parsed.files[1];

    DisassemblyOptions options;
    options.readable = !parsed.plain;
    options.annotations = &annotations;
    std::string whyNot;
    const auto result = disassemble(*image, origin, crom, options, whyNot);
    if (!result) {
        errors << "Error: No source can make zoltas write exactly this image: " << whyNot << "\n";
        return 1;
    }
    if (result->fellBack) {
        errors << "Note: the readable source would not assemble into this image, so it is written "
                  "one line per word; please report this image\n";
    }
    return writeOut(result->source, out, errors);
}

}  // namespace

int runDisassembler(int argc, const char* const* argv, std::ostream& out, std::ostream& errors,
                    FileSystem& files) {
    try {
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0),
                                            argv + (argc > 0 ? argc : 0));
        return run(args, out, errors, files);
    } catch (const std::bad_alloc&) {
        errors << kOutOfMemoryText << '\n';
        return 1;
    }
}

}  // namespace zoltas
