#include "tools/build/build_command.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/emitter.h"
#include "messages/message_table.h"
#include "messages/reporter.h"
#include "output/image_writer.h"
#include "tools/common/analysis.h"
#include "tools/common/diagnostic_text.h"
#include "tools/front_end/front_end.h"
#include "tools/front_end/placed_diagnostics.h"

namespace zoltas {

namespace {

struct FrontEndArguments {
    std::string source;
    std::vector<std::string> includeFolders;
    std::vector<std::string> defines;
};

void addFrontEndOptions(CLI::App& command, FrontEndArguments& args) {
    command.add_option("FILE", args.source, "The Zolt source, plain or extended")->required();
    command
        .add_option("-I,--include-folder", args.includeFolders,
                    "A folder in which .include looks for files, after the including file's "
                    "own; in the order given")
        ->type_name("DIR")
        ->allow_extra_args(false);
    command
        .add_option("-D,--define", args.defines,
                    "A constant for .if and the expressions, written as \".c NAME=VALUE\" at "
                    "the top of the plain source; NAME alone is 1")
        ->type_name("NAME[=VALUE]")
        ->allow_extra_args(false);
}

FrontEndOptions frontEndOptions(const FrontEndArguments& args) {
    FrontEndOptions options;
    options.includeFolders = args.includeFolders;
    for (const std::string& define : args.defines) {
        const std::size_t equals = define.find('=');
        if (equals == std::string::npos) {
            options.defines.emplace_back(define, "1");
        } else {
            options.defines.emplace_back(define.substr(0, equals), define.substr(equals + 1));
        }
    }
    return options;
}

// The front end's run, or nothing after its errors (or zoltas's, for a source it cannot read)
// were written and the status set.
std::optional<FrontEndResult> expand(ToolContext& context, const FrontEndArguments& args) {
    FrontEndResult front = expandSource(context.files, args.source, frontEndOptions(args));
    if (!front.readable) {
        // zoltas's own words for a source it cannot read.
        const Analysis analysis = analyzeSource(context.files, args.source, ErrorPolicy::goOn);
        (void)writeRunErrors(context, analysis);
        context.status = 1;
        return std::nullopt;
    }
    if (front.failed()) {
        writePlacedDiagnostics(context.err, front.map, front.diagnostics,
                               textStyleFor(context, context.errIsTerminal));
        context.status = 1;
        return std::nullopt;
    }
    return front;
}

// The file among those the front end read that `output` would replace, if any.
std::optional<std::string> readFileNamed(ToolContext& context, const SourceMap& map,
                                         const std::string& output) {
    const auto key = context.files.identity(output);
    if (!key) {
        return std::nullopt;
    }
    for (const std::string& name : map.fileNames) {
        if (context.files.identity(name) == key) {
            return name;
        }
    }
    return std::nullopt;
}

// Refuses to replace `read`, a file the front end read, with an output:
//   Write error: Won't replace "<read>", which the source includes, with "<output>"
void refuseToReplace(ToolContext& context, const std::string& read, const std::string& output) {
    context.err << "Write error: Won't replace \"" << read << "\", which the source reads, with \""
                << output << "\"\n";
    context.status = 1;
}

// Whether two names reach one file: the same file, or for one not made yet, the same path.
bool sameFile(ToolContext& context, const std::string& first, const std::string& second) {
    if (const auto key = context.files.identity(first)) {
        return key == context.files.identity(second);
    }
    return std::filesystem::path(first).lexically_normal() ==
           std::filesystem::path(second).lexically_normal();
}

// A name as make reads it in a rule: blanks, "#" and "$" escaped.
std::string makeName(std::string_view name) {
    std::string text;
    for (const char c : name) {
        if (c == ' ' || c == '#') {
            text += '\\';
        } else if (c == '$') {
            text += '$';
        }
        text += c;
    }
    return text;
}

struct BuildArguments : FrontEndArguments {
    std::string output = "output.rom";
    std::string format = "crom";
    std::optional<std::string> deps;
};

// Whether a run said anything zolt build reports: an error or a warning, but that a symbol that
// only expressions named is unused.
class Said : public RunListener {
  public:
    explicit Said(const FrontEndResult& front) : front_(front) {}
    void message(const Message& message) override {
        if (messageRow(message.id).code.empty()) {
            return;
        }
        const auto namedIn = [&](const std::vector<std::uint32_t>& named) {
            return std::binary_search(named.begin(), named.end(), message.index);
        };
        const bool named =
            (message.subject == Message::Subject::label && namedIn(front_.namedLabels)) ||
            (message.subject == Message::Subject::constant && namedIn(front_.namedConstants));
        const bool unused =
            message.id == MessageId::unusedLabel || message.id == MessageId::unusedConstant;
        anything = anything || !(unused && named);
    }
    bool anything = false;

  private:
    const FrontEndResult& front_;
};

// Collects what the image writers say: only that a file could not be made.
class WriterMessages : public MessageListener {
  public:
    void message(const Message& message) override {
        failed = failed || messageRow(message.id).severity == Severity::error;
    }
    bool failed = false;
};

void runBuild(ToolContext& context, const BuildArguments& args) {
    std::optional<FrontEndResult> front = expand(context, args);
    if (!front) {
        return;
    }
    const OutputChoice choice{args.output,
                              args.format == "bin" ? OutputFormat::bin : OutputFormat::crom};
    // Most builds say nothing: the passes run once with a listener that only notes whether the
    // run said anything, and again with the record, which places each message, when it did.
    Said said(*front);
    AssemblyResult result =
        assembleText(context.files, args.source, front->plain, said, ErrorPolicy::goOn, choice);
    if (said.anything) {
        LineUse lineUse;
        lineUse.extentsOnly = true;
        Analysis analysis = analyzeSource(context.files, args.source, ErrorPolicy::goOn,
                                          std::move(front->plain), lineUse, choice);
        writePlacedDiagnostics(context.err, front->map,
                               placeDiagnostics(*front, analysis.record.diagnostics),
                               textStyleFor(context, context.errIsTerminal));
        result = std::move(analysis.result);
    }
    if (result.status != 0) {
        context.status = 1;
        return;
    }
    const OutputPlan& plan = result.plan;
    for (const std::string& name : plan.names) {
        if (const auto read = readFileNamed(context, front->map, name)) {
            refuseToReplace(context, *read, name);
            return;
        }
    }
    // The make rule is written last; what would keep it from being written stops the build
    // before anything is, and it never replaces a file that the build reads or writes.
    if (args.deps) {
        if (const auto read = readFileNamed(context, front->map, *args.deps)) {
            refuseToReplace(context, *read, *args.deps);
            return;
        }
        for (const std::string& name : plan.names) {
            if (sameFile(context, name, *args.deps)) {
                context.err << "Write error: Won't replace the output \"" << name
                            << "\" with the make rule \"" << *args.deps << "\"\n";
                context.status = 1;
                return;
            }
        }
        if (!context.files.mayCreate(*args.deps)) {
            context.err << cannotWriteText(*args.deps) << '\n';
            context.status = 1;
            return;
        }
    }
    // zoltas's own writers make the bytes, in memory; each file then replaces the old one whole.
    auto image = std::make_unique<WordImage>();
    const MemoryImage& words = result.image;
    for (std::size_t i = 0; i < words.words.size(); ++i) {
        (*image)[static_cast<std::uint16_t>(words.start + i)] = words.words[i];
    }
    MemoryFileSystem memory;
    // Room for the whole file at once: a CROM line is 11 bytes, a BIN file a byte a word.
    for (const std::string& name : plan.names) {
        memory.files[name].reserve(static_cast<std::size_t>(plan.wordCount) *
                                   (plan.format == OutputFormat::crom ? 12 : 1));
    }
    std::ostream nowhere(nullptr);
    Reporter reporter(nowhere);
    WriterMessages messages;
    const bool warnings = true;
    Emitter emitter(reporter, messages, warnings);
    const bool written =
        plan.format == OutputFormat::crom
            ? writeCromFile(*image, plan.first, plan.last, plan.names[0], {}, emitter, memory)
            : writeBinFiles(*image, plan.first, plan.last, plan.names, {}, emitter, memory);
    if (!written || messages.failed) {
        context.err << "Write error: the image could not be made\n";
        context.status = 1;
        return;
    }
    for (const std::string& name : plan.names) {
        std::string bytes = std::move(memory.files[name]);
#ifdef _WIN32
        // A CROM file is text, with the platform's line ends, as zoltas writes it.
        if (plan.format == OutputFormat::crom) {
            std::string crlf;
            for (const char c : bytes) {
                if (c == '\n') {
                    crlf += '\r';
                }
                crlf += c;
            }
            bytes = std::move(crlf);
        }
#endif
        if (!writeWholeFile(context, name, bytes)) {
            context.status = 1;
            return;
        }
    }
    if (args.deps) {
        std::string rule;
        for (const std::string& name : plan.names) {
            rule += makeName(name) + " ";
        }
        rule.back() = ':';
        for (std::size_t i = 0; i < front->map.fileNames.size(); ++i) {
            if (front->map.fileNames[i] != "<command-line>") {
                rule += " " + makeName(front->map.fileNames[i]);
            }
        }
        rule += '\n';
        if (!writeWholeFile(context, *args.deps, rule)) {
            context.status = 1;
        }
    }
}

struct PpArguments : FrontEndArguments {
    std::optional<std::string> output;
};

void runPp(ToolContext& context, const PpArguments& args) {
    std::optional<FrontEndResult> front = expand(context, args);
    if (!front) {
        return;
    }
    if (!args.output) {
        context.out << front->plain;
        return;
    }
    if (const auto read = readFileNamed(context, front->map, *args.output)) {
        refuseToReplace(context, *read, *args.output);
        return;
    }
    if (!writeWholeFile(context, *args.output, front->plain)) {
        context.status = 1;
    }
}

}  // namespace

void addBuildCommand(CLI::App& zolt, ToolContext& context) {
    auto args = std::make_shared<BuildArguments>();
    CLI::App* command = zolt.add_subcommand(
        "build",
        "Assemble an extended Zolt source (.include, {expressions}, .if, .macro) into the files "
        "zoltas writes, reporting at the original file and line");
    addFrontEndOptions(*command, *args);
    command
        ->add_option("-o,--output", args->output,
                     "The output's name, as zoltas's second argument (default output.rom); "
                     ".out in the source changes it")
        ->type_name("NAME");
    command
        ->add_option("--format", args->format,
                     "crom (default) or bin (the HI_ and LO_ pair); each .binary in the source "
                     "switches it, as in zoltas")
        ->check(CLI::IsMember({"crom", "bin"}));
    command
        ->add_option("-M,--deps", args->deps,
                     "Also write a make rule: the outputs, then the source and every file it "
                     "includes")
        ->type_name("FILE");
    command->callback([&context, args] { runBuild(context, *args); });
}

void addPpCommand(CLI::App& zolt, ToolContext& context) {
    auto args = std::make_shared<PpArguments>();
    CLI::App* command = zolt.add_subcommand(
        "pp",
        "Write the plain Zolt source an extended source stands for: zoltas assembles it to the "
        "image zolt build writes");
    addFrontEndOptions(*command, *args);
    command
        ->add_option("-o,--output", args->output,
                     "Write it to FILE, replaced only by a complete file (default: standard "
                     "output)")
        ->type_name("FILE");
    command->callback([&context, args] { runPp(context, *args); });
}

}  // namespace zoltas
