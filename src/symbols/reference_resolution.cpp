#include "symbols/reference_resolution.h"

namespace zoltas {

namespace {

using enum MessageId;

// What differs between the two passes: the words and subjects of their messages.
struct SymbolPass {
    MessageId none;
    MessageId found;
    MessageId undefined;
    MessageId unused;
    Message::Subject reference;
    Message::Subject symbol;
};

constexpr SymbolPass kConstantPass{noConstantReferences,
                                   constantFound,
                                   undefinedConstant,
                                   unusedConstant,
                                   Message::Subject::constantReference,
                                   Message::Subject::constant};
constexpr SymbolPass kLabelPass{noLabelReferences,
                                labelFound,
                                undefinedLabel,
                                unusedLabel,
                                Message::Subject::labelReference,
                                Message::Subject::label};

const SymbolPass& passOf(SymbolKind kind) {
    return kind == SymbolKind::constant ? kConstantPass : kLabelPass;
}

SymbolTable& tableOf(AssemblyState& state, SymbolKind kind) {
    return kind == SymbolKind::constant ? state.constants : state.labels;
}

}  // namespace

ReferenceList& referencesOf(AssemblyState& state, SymbolKind kind) {
    return kind == SymbolKind::constant ? state.constantRefs : state.labelRefs;
}

bool constantReferencesAgree(const AssemblyState& state, Emitter& emitter) {
    const ReferenceList& refs = state.constantRefs;
    if (refs.names.size() == refs.addresses.size()) {
        return true;
    }
    emitter.emit(Message(constantCountMismatch)
                     .number("names", static_cast<std::int64_t>(refs.names.size()))
                     .number("addresses", static_cast<std::int64_t>(refs.addresses.size())));
    return false;
}

void announceNoReferences(SymbolKind kind, const AssemblyState& state, Emitter& emitter) {
    const ReferenceList& refs = kind == SymbolKind::constant ? state.constantRefs : state.labelRefs;
    if (refs.names.empty()) {
        emitter.emit(Message(passOf(kind).none));
    }
}

bool resolveReferences(SymbolKind kind, AssemblyState& state, Emitter& emitter,
                       RunListener& listener) {
    const SymbolPass& pass = passOf(kind);
    ReferenceList& refs = referencesOf(state, kind);
    SymbolTable& table = tableOf(state, kind);
    while (!refs.names.empty()) {
        // Taken off the list only once it is done with: the view points into the list.
        const std::string_view name = refs.names.back();
        const std::uint16_t address = refs.addresses.back();
        const std::size_t reference = refs.names.size() - 1;
        const auto index = table.findName(name);
        if (!index) {
            emitter.emit(
                Message(pass.undefined).about(pass.reference, reference).text("name", name));
            refs.names.pop_back();
            refs.addresses.pop_back();
            return false;
        }
        listener.resolved(kind == SymbolKind::constant, reference, *index);
        ++table.useCounts[*index];
        const std::uint16_t value = table.values[*index];
        emitter.emit(Message(pass.found)
                         .text("name", name)
                         .number("value", value)
                         .number("index", static_cast<std::int64_t>(*index)));
        state.image[address] = value;
        refs.names.pop_back();
        refs.addresses.pop_back();
    }
    return true;
}

void warnUnusedSymbols(SymbolKind kind, const AssemblyState& state, Emitter& emitter) {
    const SymbolPass& pass = passOf(kind);
    const SymbolTable& table = kind == SymbolKind::constant ? state.constants : state.labels;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table.useCounts[i] == 0) {
            emitter.emit(Message(pass.unused)
                             .about(pass.symbol, i)
                             .text("name", table.names[i])
                             .number("id", static_cast<std::int64_t>(i))
                             .number("value", table.values[i]));
        }
    }
}

}  // namespace zoltas
