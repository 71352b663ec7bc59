#include "source/data_directives.h"

#include "source/syntax.h"

namespace zoltas {

namespace {

using enum MessageId;

// ".d 42", ".d $2A", ".d /label", ".d \constant". A reference leaves 0 in the word until pass 2
// or 3 writes the symbol's value there.
void dataWord(const AssemblyState& state, std::string_view line, LineReading& reading) {
    const std::string_view argument = line.substr(kDataArgument);
    if (argument[0] == '/' || argument[0] == '\\') {
        reading.reference = referenceAt(line, argument, state.address);
        reading.place(0);
        reading.say(referenceMarked);
        return;
    }
    const auto value = readNumberOn(reading, line, argument);
    if (!value) {
        return;
    }
    reading.place(toWord(*value));
    reading.say(valueInserted).number("value", *value);
}

// ".a x": the character at position 3, no quotes expected, the rest of the line ignored.
void character(std::string_view line, LineReading& reading) {
    const std::string_view c = line.substr(kDataArgument, 1);
    reading.place(characterWord(c[0]));
    reading.say(characterInserted).text("character", c);
}

void string(std::string_view line, LineReading& reading, bool zeroTerminated) {
    reading.characters = stringBody(line);
    reading.zeroTerminated = zeroTerminated;
    reading.say(zeroTerminated ? zeroStringInserted : stringInserted)
        .number("length", static_cast<std::int64_t>(reading.characters.size()));
}

void constant(const AssemblyState&, std::string_view line, LineReading& reading) {
    const ConstantParts parts = constantParts(line);
    const auto value = readNumberOn(reading, line, parts.valueText);
    if (!value) {
        return;
    }
    reading.definition = Definition{true, spanOf(line, parts.name), toWord(*value)};
    reading.say(constantCreated).text("name", parts.name).number("value", *value);
}

}  // namespace

std::string_view stringBody(std::string_view line) {
    return line.size() > kDataArgument + 2
               ? line.substr(kDataArgument + 1, line.size() - kDataArgument - 2)
               : std::string_view{};
}

ConstantParts constantParts(std::string_view line) {
    const std::string_view argument = line.substr(kDataArgument);
    std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos) {
        equals = argument.size() - 1;
    }
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

void readDataDirective(const AssemblyState& state, std::string_view line, LineReading& reading) {
    reading.skippedColumn = 2;
    reading.argument = spanOf(line, line.substr(kDataArgument));
    switch (reading.directive) {
        case DirectiveKind::dataWord:
            dataWord(state, line, reading);
            break;
        case DirectiveKind::character:
            character(line, reading);
            break;
        case DirectiveKind::zeroString:
            string(line, reading, true);
            break;
        case DirectiveKind::string:
            string(line, reading, false);
            break;
        case DirectiveKind::constant:
            constant(state, line, reading);
            break;
        default:
            break;
    }
}

}  // namespace zoltas
