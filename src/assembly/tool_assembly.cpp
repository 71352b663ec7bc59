#include "assembly/tool_assembly.h"

#include <algorithm>
#include <new>
#include <ostream>

#include "assembly/source_passes.h"
#include "messages/emitter.h"

namespace zoltas {

namespace {

// zoltas refuses an output that is its own source (the file an output's name reaches is
// compared with the open source) or a BIN pair whose two names reach one file, and it cannot
// make an output that is a folder, a socket, in a folder that does not exist, too long a name,
// or behind a loop of links (for a BIN pair, zoltas names both files then). Each is reported at
// the ".out" line that named the output.
bool outputsCanBeWritten(FileSystem& files, const InputFile& source, const OutputPlan& plan,
                         Emitter& emitter) {
    for (const std::string& name : plan.names) {
        // Looked up, not opened: opening a pipe or a device could wait for ever.
        if (files.identity(name) == source.key()) {
            emitter.emit(Message(MessageId::outputIsSource)
                             .at(plan.nameLine, plan.nameSpan)
                             .text("name", name));
            return false;
        }
    }
    // The two files of a BIN pair must be two: zoltas would write one half over the other.
    if (plan.names.size() == 2) {
        const auto high = files.identity(plan.names[0]);
        if (high && high == files.identity(plan.names[1])) {
            emitter.emit(Message(MessageId::outputsSameFile)
                             .at(plan.nameLine, plan.nameSpan)
                             .text("first", plan.names[0])
                             .text("second", plan.names[1]));
            return false;
        }
    }
    const bool creatable =
        std::all_of(plan.names.begin(), plan.names.end(),
                    [&](const std::string& name) { return files.mayCreate(name); });
    if (creatable) {
        return true;
    }
    for (std::size_t i = 0; i < plan.names.size(); ++i) {
        Message failure(MessageId::cannotCreateOutput);
        failure.at(plan.nameLine, plan.nameSpan).text("name", plan.names[i]);
        if (i > 0) {
            failure.continuing();
        }
        emitter.emit(failure);
    }
    return false;
}

}  // namespace

AssemblyResult assembleSource(FileSystem& files, const std::string& sourceName,
                              RunListener& listener, ErrorPolicy policy,
                              const OutputChoice& output) {
    AssemblyResult result;
    // Nothing is printed: the listener hears every message.
    std::ostream nowhere(nullptr);
    Reporter reporter(nowhere);
    AssemblyState state;
    Emitter emitter(reporter, listener, state.warningsEnabled);
    state.inputName = sourceName;
    state.outputName = output.name;
    state.outputFormat = output.format;
    try {
        const auto source = files.openForReading(sourceName);
        if (!source) {
            emitter.emit(Message(MessageId::loadError).text("name", sourceName));
            return result;
        }
        LineReader reader(*source);
        const SourcePassesOutcome outcome =
            runSourcePasses(reader, state, emitter, listener, policy);
        // The lines zoltas never reads, so that a tool can say what they are.
        std::string_view line;
        std::int64_t number = state.lineNumber;
        while (reader.next(line)) {
            listener.lineNotRead(++number, line, reader.offset(), state.address);
        }
        listener.passesEnded(state, outcome.passOne.end, outcome.passOne.endLine);
        result.plan = planOutputs(state);
        result.assembled = outcome.passed;
        result.status =
            outcome.passed && outputsCanBeWritten(files, *source, result.plan, emitter) ? 0 : 1;
        result.image = plannedImage(state, result.plan);
    } catch (const std::bad_alloc&) {
        emitter.emit(Message(MessageId::outOfMemory));
        result.status = 1;
    }
    result.warnings = emitter.warningCount();
    return result;
}

}  // namespace zoltas
