/*
 * Runs passes 1 to 3 over one AssemblyState: pass 1 through parseSource, then the constant pass,
 * then the label pass. If the reader failed, that becomes a load error after pass 1. Under
 * stopAtFirst each step runs only while nothing has failed; under goOn every step runs and passed
 * only records a failure.
 */
#include "assembly/source_passes.h"

#include "symbols/reference_resolution.h"

namespace zoltas {

namespace {

bool runSymbolPass(SymbolKind kind, AssemblyState& state, Emitter& emitter, RunListener& listener,
                   ErrorPolicy policy) {
    emitter.emit(Message(kind == SymbolKind::constant ? MessageId::passTwo : MessageId::passThree));
    // If the constant references do not agree, the constant pass stops here, before any resolution
    // or unused-symbol warning.
    if (kind == SymbolKind::constant && !constantReferencesAgree(state, emitter)) {
        return false;
    }
    announceNoReferences(kind, state, emitter);
    bool passed = true;
    // A false answer marks the pass failed. stopAtFirst returns at the first one, while goOn calls
    // resolveReferences again until it answers true.
    while (!resolveReferences(kind, state, emitter, listener)) {
        passed = false;
        if (policy == ErrorPolicy::stopAtFirst) {
            return false;
        }
    }
    warnUnusedSymbols(kind, state, emitter);
    return passed;
}

}  // namespace

SourcePassesOutcome runSourcePasses(LineReader& reader, AssemblyState& state, Emitter& emitter,
                                    RunListener& listener, ErrorPolicy policy) {
    SourcePassesOutcome outcome;
    outcome.passOne = parseSource(reader, state, emitter, listener, policy);
    bool passed = !outcome.passOne.failed;
    const bool goOn = policy == ErrorPolicy::goOn;
    if (reader.failed() && (passed || goOn)) {
        emitter.emit(Message(MessageId::loadError).text("name", state.inputName));
        passed = false;
    }
    if (passed || goOn) {
        // The pass runs first and passed is joined after, so under goOn it runs even after an
        // earlier failure.
        passed = runSymbolPass(SymbolKind::constant, state, emitter, listener, policy) && passed;
    }
    if (passed || goOn) {
        passed = runSymbolPass(SymbolKind::label, state, emitter, listener, policy) && passed;
    }
    outcome.passed = passed;
    return outcome;
}

}  // namespace zoltas
