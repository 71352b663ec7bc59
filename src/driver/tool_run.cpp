#include "driver/tool_run.h"
#include "record/diagnostic_codes.h"

#include <algorithm>
#include <new>
#include <sstream>
#include <vector>

#include "driver/passes.h"
#include "messages/reporter.h"
#include "output/file_guard.h"
#include "output/image_writer.h"
#include "source/control_directives.h"

namespace zoltas {

namespace {

// The values (AssembleAddress moves with every line) and the use counts, as the passes leave
// them.
void finishSymbols(const SymbolTable& table, std::vector<SymbolRecord>& symbols) {
    for (std::size_t i = 0; i < symbols.size() && i < table.size(); ++i) {
        symbols[i].uses = table.useCounts[i];
        symbols[i].value = table.values[i];
    }
}

// The ".out" line that named the output, if one did: the place of an error about the output.
const LineRecord* outputNameLine(const AssemblyRecord& record) {
    const auto names = controlDirectiveNames();
    for (auto line = record.lines.rbegin(); line != record.lines.rend(); ++line) {
        if (line->directive == DirectiveKind::control && line->controlIndex >= 0 &&
            names[static_cast<std::size_t>(line->controlIndex)] == "out" && !line->failed) {
            return &*line;
        }
    }
    return nullptr;
}

// What zoltas would meet in pass 4 and can be known without writing anything: it refuses an
// output that is its own source (the file an output's name reaches is compared with the open
// source), and it cannot make an output that is a folder or lies in a folder that
// does not exist (for a BIN pair, zoltas names both files then).
void checkOutputs(FileSystem& files, const InputFile& source, const AssemblyState& state,
                  AssemblyRecord& record, Reporter& reporter, int& status) {
    const LineRecord* named = outputNameLine(record);
    const auto report = [&](std::string_view code, const std::string& text, std::size_t tag) {
        reporter.consoleLine(text);
        record.runDiagnostic(Severity::error, code, std::string_view(text).substr(tag), text,
                             named != nullptr ? named->number : 0,
                             named != nullptr ? named->argument : Span{});
        status = 1;
    };
    const std::vector<std::string> names = outputFileNames(state);
    for (const std::string& name : names) {
        // Looked up, not opened: opening a pipe or a device could wait for ever.
        if (files.identity(name) == source.key()) {
            report(codes::outputIsSource, keptFileText(KeptFile::Role::source, name), 13);
            return;
        }
    }
    const bool creatable = std::all_of(
        names.begin(), names.end(), [&](const std::string& name) { return files.mayCreate(name); });
    if (!creatable) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            report(codes::cannotCreateOutput, createFailureText(names[i]), 13);
            // One failure, whose lines zoltas prints together: the second is no later error.
            record.diagnostics.back().afterFirstError =
                i == 0 && record.diagnostics.back().afterFirstError;
        }
    }
}

}  // namespace

ToolRun runPassesForTool(FileSystem& files, const std::string& sourceName, AssemblyRecord* record) {
    ToolRun run;
    std::ostringstream console;
    {
        Reporter reporter(console);
        AssemblyState& state = run.state;
        state.inputName = sourceName;
        state.outputName = "output.rom";
        state.outputFormat = OutputFormat::crom;
        state.record = record;
        try {
            const auto source = files.openForReading(sourceName);
            if (!source) {
                reportLoadError(state, reporter);
                if (record != nullptr) {
                    const std::string text = noSuchFileText(sourceName);
                    record->runDiagnostic(Severity::error, codes::loadError,
                                          std::string_view(text).substr(12), text);
                }
            } else {
                run.status = runSourcePasses(*source, state, reporter) ? 0 : 1;
                if (record != nullptr) {
                    if (source->bad()) {
                        const std::string text = noSuchFileText(sourceName);
                        record->runDiagnostic(Severity::error, codes::loadError,
                                              std::string_view(text).substr(12), text);
                    }
                    finishSymbols(state.labels, record->labels);
                    finishSymbols(state.constants, record->constants);
                    if (run.status == 0) {
                        checkOutputs(files, *source, state, *record, reporter, run.status);
                    }
                }
            }
        } catch (const std::bad_alloc&) {
            reporter.consoleLine(kOutOfMemoryText);
            run.status = 1;
            if (record != nullptr) {
                record->runDiagnostic(Severity::error, codes::outOfMemory, kOutOfMemoryText,
                                      kOutOfMemoryText);
            }
        }
        state.record = nullptr;
    }
    run.console = console.str();
    return run;
}

MemoryImage outputImage(const AssemblyState& state) {
    MemoryImage image;
    image.start = state.startAddress;
    const std::uint32_t count =
        state.highestAddress < state.startAddress
            ? 0
            : static_cast<std::uint32_t>(state.highestAddress) - state.startAddress + 1;
    image.words.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        image.words.push_back(state.image[static_cast<std::uint16_t>(state.startAddress + k)]);
    }
    return image;
}

}  // namespace zoltas
