#include "driver/run.h"

#include <new>
#include <span>
#include <string>
#include <vector>

#include "assembly/source_passes.h"
#include "messages/emitter.h"
#include "output/file_guard.h"
#include "output/image_writer.h"
#include "output/output_plan.h"
#include "source/assembly_state.h"

namespace zoltas {

namespace {

// Reads the command line into the state. Arguments 3 to 5 count by presence only: "bin" as the
// third still selects CROM, "nolog" as the fourth still turns the log on.
void configure(int argc, const char* const* argv, AssemblyState& state, Emitter& emitter) {
    if (argc == 2) {
        state.outputName = "output.rom";
        emitter.emit(Message(MessageId::defaultOutput).text("name", state.outputName));
        state.outputFormat = OutputFormat::crom;
        state.logEnabled = true;
        state.warningsEnabled = true;
    } else {
        state.outputName = argv[2];
        state.outputFormat = argc > 3 ? OutputFormat::crom : OutputFormat::bin;
        state.logEnabled = argc > 4;
        state.warningsEnabled = argc <= 5;
    }
    state.inputName = argv[1];
}

void writeLogHeader(int argc, const char* const* argv, const AssemblyState& state,
                    Emitter& emitter) {
    emitter.logOnly(Message(MessageId::banner).text("version", kVersion));
    std::string arguments;
    for (int i = 0; i < argc; ++i) {
        arguments += argv[i];
        arguments += ' ';
    }
    emitter.emit(Message(MessageId::argumentCount).number("count", argc));
    emitter.emit(Message(MessageId::commandLine).text("arguments", arguments));
    emitter.emit(Message(MessageId::inputFile).text("name", state.inputName));
    emitter.emit(Message(MessageId::outputFile).text("name", state.outputName));
}

void writeSummary(Emitter& emitter) {
    const std::int64_t warnings = emitter.warningCount();
    emitter.emit(warnings == 0 ? Message(MessageId::done)
                               : Message(MessageId::doneWithWarnings).number("count", warnings));
    emitter.emit(Message(MessageId::warningsDuringAssembly).number("count", warnings));
    emitter.emit(Message(MessageId::logDone));
}

int assemble(int argc, const char* const* argv, AssemblyState& state, Emitter& emitter,
             FileSystem& files, const RunOverrides& overrides) {
    emitter.emit(Message(MessageId::banner).text("version", kVersion));
    if (argc <= 1) {
        emitter.emit(Message(MessageId::noInputFile));
        return 1;
    }

    configure(argc, argv, state, emitter);
    state.logEnabled = overrides.logEnabled.value_or(state.logEnabled);
    // The source is opened before the log, silently: the log is then compared with the open
    // source, and a source that does not exist yet cannot become the log that is created. It
    // stays open until the run ends, and is read as bytes: the line reader drops a CR before LF
    // itself, the same on every platform.
    const auto source = files.openForReading(state.inputName);
    std::vector<KeptFile> kept;
    if (source) {
        kept.push_back({source->key(), KeptFile::Role::source});
    }
    if (state.logEnabled) {
        const std::string logName = "asm.log";
        OpenedOutputs opened = openOutputFiles(files, {&logName, 1}, FileMode::text, kept, emitter);
        if (opened.refused) {
            return 1;
        }
        auto& log = opened.files[0];
        // A log that cannot be created is no error: its lines are lost.
        if (log && log->discardContents()) {
            kept.push_back({log->key(), KeptFile::Role::log});
            emitter.reporter().attachLog(std::move(log));
        }
        writeLogHeader(argc, argv, state, emitter);
    }
    if (!source) {
        emitter.emit(Message(MessageId::loadError).text("name", state.inputName));
        return 1;
    }
    LineReader reader(*source);
    RunListener nobody;
    if (!runSourcePasses(reader, state, emitter, nobody, ErrorPolicy::stopAtFirst).passed ||
        !writeImage(state, planOutputs(state), kept, emitter, files)) {
        return 1;
    }
    writeSummary(emitter);
    return 0;
}

}  // namespace

int runAssembler(int argc, const char* const* argv, std::ostream& console, FileSystem& files,
                 const RunOverrides& overrides) {
    Reporter reporter(console);
    int status = 1;
    try {
        AssemblyState state;
        RunListener nobody;
        Emitter emitter(reporter, nobody, state.warningsEnabled);
        status = assemble(argc, argv, state, emitter, files, overrides);
    } catch (const std::bad_alloc&) {
        // No source can ask for much memory, but a machine can still run out of it.
        reporter.consoleLine(kOutOfMemoryText);
    }
    reporter.closeLog();
    return status;
}

}  // namespace zoltas
