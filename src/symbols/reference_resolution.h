// Passes 2 and 3: patch every word that names a constant or a label, then warn about the
// symbols nothing used.
#pragma once

#include "messages/emitter.h"
#include "source/assembly_state.h"
#include "source/run_listener.h"

namespace zoltas {

enum class SymbolKind : std::uint8_t { constant, label };

// The references of pass 2 (constants) or pass 3 (labels).
[[nodiscard]] ReferenceList& referencesOf(AssemblyState& state, SymbolKind kind);

// The two halves of the constant references grow together; a run whose halves differ is
// reported and ends.
[[nodiscard]] bool constantReferencesAgree(const AssemblyState& state, Emitter& emitter);

// The log says so when the pass has no reference to patch.
void announceNoReferences(SymbolKind kind, const AssemblyState& state, Emitter& emitter);

// Patches the references from the last recorded back, until none is left (true) or one names
// no symbol (false): that one is reported and taken off the list, so a call after it goes on
// with the next. With several undefined names, the last one in the source is reported first.
[[nodiscard]] bool resolveReferences(SymbolKind kind, AssemblyState& state, Emitter& emitter,
                                     RunListener& listener);

// One warning for every symbol nothing used; counted whether or not warnings are shown.
void warnUnusedSymbols(SymbolKind kind, const AssemblyState& state, Emitter& emitter);

}  // namespace zoltas
