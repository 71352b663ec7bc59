#include "source/control_directives.h"

#include <array>
#include <cstdint>

#include "source/data_directives.h"
#include "source/syntax.h"

namespace zoltas {

namespace {

using enum MessageId;
using Reader = void (*)(const AssemblyState&, std::string_view line, LineReading&);

// The argument of a control directive starts at position 5: the character after a three-letter
// name is skipped whatever it is, so ".org$10" reads "10". ".org" and ".lim" cut it to one
// token, where a separator in the last position stays in the token.
constexpr std::size_t kControlArgument = 5;

std::string_view argumentToken(std::string_view line) {
    const std::string_view argument = line.substr(kControlArgument);
    return argument.substr(0, tokenEnd(argument));
}

// The character skipped after the name, the argument, and what the line holds after it that
// nothing reads.
void noteArgument(LineReading& reading, std::string_view line, std::size_t skipped,
                  std::string_view argument) {
    if (skipped < line.size()) {
        reading.skippedColumn = static_cast<std::uint32_t>(skipped);
    }
    reading.argument = spanOf(line, argument);
    const std::size_t after =
        static_cast<std::size_t>(argument.data() - line.data()) + argument.size();
    reading.ignored = spanOf(line, line.substr(std::min(after, line.size())));
}

void literal(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.change = StateChange::literalMode;
    reading.say(literalMode);
}

void general(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.change = StateChange::generalMode;
    reading.say(generalMode);
}

void start(const AssemblyState& state, std::string_view, LineReading& reading) {
    reading.change = StateChange::startHere;
    reading.say(startAddressSet).number("address", state.address);
}

// Always moves: 16 words from an address that is already a multiple of 16.
void align(const AssemblyState& state, std::string_view, LineReading& reading) {
    const int ahead = 16 - state.address % 16;
    reading.moveTo = static_cast<std::uint16_t>(state.address + ahead);
    reading.say(alignedAhead).number("words", ahead);
}

void end(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.result = LineResult::endOfSource;
    reading.say(endOfSource);
}

void org(const AssemblyState& state, std::string_view line, LineReading& reading) {
    if (line.size() < kControlArgument + 1) {
        reading.fail(unspecifiedAddress, wholeLine(line));
        return;
    }
    const std::string_view token = argumentToken(line);
    noteArgument(reading, line, kControlArgument - 1, token);
    const auto value = readNumberOn(reading, line, token);
    if (!value) {
        return;
    }
    if (*value < state.address) {
        reading.say(originBackwards).at(0, spanOf(line, token));
    }
    reading.moveTo = toWord(*value);
    reading.say(originMoved).number("address", *reading.moveTo);
}

// ".rel +n" or ".rel -n": the sign at position 5, the number from position 6. The number is read
// before the sign is looked at.
void rel(const AssemblyState& state, std::string_view line, LineReading& reading) {
    if (line.size() < kControlArgument + 2) {
        reading.fail(unspecifiedRelative, wholeLine(line));
        return;
    }
    noteArgument(reading, line, kControlArgument - 1, line.substr(kControlArgument));
    const auto amount = readNumberOn(reading, line, line.substr(kControlArgument + 1));
    if (!amount) {
        return;
    }
    const std::string_view sign = line.substr(kControlArgument, 1);
    if (sign == "+") {
        reading.moveTo = static_cast<std::uint16_t>(state.address + toWord(*amount));
    } else if (sign == "-") {
        reading.moveTo = static_cast<std::uint16_t>(state.address - toWord(*amount));
    } else {
        reading.fail(invalidSign, spanOf(line, sign)).text("sign", sign);
        return;
    }
    reading.say(relativeMoved)
        .text("sign", sign)
        .number("amount", *amount)
        .number("address", *reading.moveTo);
}

void lim(const AssemblyState&, std::string_view line, LineReading& reading) {
    if (line.size() < kControlArgument + 1) {
        reading.fail(unlimitedSize, wholeLine(line));
        return;
    }
    const std::string_view token = argumentToken(line);
    noteArgument(reading, line, kControlArgument - 1, token);
    const auto value = readNumberOn(reading, line, token);
    if (!value) {
        return;
    }
    reading.change = StateChange::sizeLimit;
    reading.setting = toWord(*value);
    reading.say(limitSet).number("limit", reading.setting);
}

// The name is the rest of the line as it stands: a trailing comment or blank becomes part of it.
void out(const AssemblyState& state, std::string_view line, LineReading& reading) {
    if (line.size() < kControlArgument + 1) {
        reading.fail(unspecifiedFilename, wholeLine(line));
        return;
    }
    const std::string_view name = line.substr(kControlArgument);
    noteArgument(reading, line, kControlArgument - 1, name);
    reading.change = StateChange::outputName;
    reading.say(outputNamed).text("old", state.outputName).text("name", name);
}

// The text starts at position 6, after ".mess" and one skipped character; ".mess" alone prints
// an empty message.
void mess(const AssemblyState&, std::string_view line, LineReading& reading) {
    constexpr std::size_t kText = 6;
    const std::string_view text =
        line.size() > kText ? line.substr(kText) : line.substr(line.size());
    noteArgument(reading, line, kText - 1, text);
    reading.say(note).text("text", text);
}

void addr(const AssemblyState& state, std::string_view, LineReading& reading) {
    reading.say(currentAddress).number("address", state.address);
}

void pause(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.say(paused);
}

void lfree(const AssemblyState& state, std::string_view, LineReading& reading) {
    reading.say(freeBeforeLimit)
        .number("free",
                static_cast<std::int32_t>(state.startAddress) + state.sizeLimit - state.address);
}

void free(const AssemblyState& state, std::string_view, LineReading& reading) {
    reading.say(freeBeforeEnd).number("free", 65535 - state.address);
}

void prompt(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.say(prompted);
}

// The line loop keeps the counter up to date at the end of every line while counting runs.
void cstart(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.change = StateChange::startCounting;
    reading.say(countingStarted);
}

void cstop(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.change = StateChange::stopCounting;
    reading.say(countingStopped);
}

void creset(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.change = StateChange::resetCounter;
    reading.say(counterReset);
}

void cshow(const AssemblyState& state, std::string_view, LineReading& reading) {
    reading.say(counterShown).number("value", state.counterValue);
}

void nowarn(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.change = StateChange::warningsOff;
    reading.say(warningsOff);
}

void dowarn(const AssemblyState&, std::string_view, LineReading& reading) {
    reading.change = StateChange::warningsOn;
    reading.say(warningsOn);
}

void binary(const AssemblyState& state, std::string_view, LineReading& reading) {
    reading.change = StateChange::toggleFormat;
    reading.say(state.outputFormat == OutputFormat::crom ? exportingBin : exportingCrom);
}

struct ControlDirective {
    std::string_view name;
    Reader read;
};

// Tested in this order, by prefix and with case: ".endless" is ".end", ".END" is nothing.
constexpr std::array<ControlDirective, 22> kControlDirectives{{
    {"literal", literal}, {"general", general}, {"start", start},   {"align", align},
    {"end", end},         {"org", org},         {"rel", rel},       {"lim", lim},
    {"out", out},         {"mess", mess},       {"addr", addr},     {"pause", pause},
    {"lfree", lfree},     {"free", free},       {"prompt", prompt}, {"cstart", cstart},
    {"cstop", cstop},     {"creset", creset},   {"cshow", cshow},   {"nowarn", nowarn},
    {"dowarn", dowarn},   {"binary", binary},
}};

constexpr auto kControlDirectiveNames = [] {
    std::array<std::string_view, kControlDirectives.size()> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = kControlDirectives[i].name;
    }
    return names;
}();

constexpr std::array<DataSelector, 5> kDataSelectors{{
    {'d', DirectiveKind::dataWord, "d"},
    {'a', DirectiveKind::character, "a"},
    {'z', DirectiveKind::zeroString, "z"},
    {'s', DirectiveKind::string, "s"},
    {'c', DirectiveKind::constant, "c"},
}};

}  // namespace

std::span<const std::string_view> controlDirectiveNames() {
    return kControlDirectiveNames;
}

std::span<const DataSelector> dataSelectors() {
    return kDataSelectors;
}

const DataSelector* findDataSelector(char selector) {
    for (const DataSelector& row : kDataSelectors) {
        if (row.selector == selector) {
            return &row;
        }
    }
    return nullptr;
}

LineReading readDirective(const AssemblyState& state, std::string_view line) {
    LineReading reading;
    reading.lineClass = LineClass::directive;
    const std::string_view nameText = line.substr(1);
    if (line.size() == 3) {
        reading.directive = DirectiveKind::tooShort;
        reading.name = spanOf(line, nameText);
        reading.fail(invalidDirective, reading.name).text("name", nameText);
        return reading;
    }
    // The first character is compared on its own first: most lines fail there, at no cost.
    for (const ControlDirective& directive : kControlDirectives) {
        if (nameText[0] == directive.name[0] && nameText.starts_with(directive.name)) {
            reading.directive = DirectiveKind::control;
            reading.controlIndex = static_cast<std::int8_t>(&directive - kControlDirectives.data());
            reading.name = spanOf(line, nameText.substr(0, directive.name.size()));
            directive.read(state, line, reading);
            return reading;
        }
    }
    // No control directive: the second character picks a data directive, or nothing at all.
    const DataSelector* selector = findDataSelector(line[1]);
    if (selector == nullptr) {
        reading.name = spanOf(line, nameText.substr(0, tokenEnd(nameText)));
        return reading;
    }
    reading.directive = selector->kind;
    reading.name = spanOf(line, line.substr(1, 1));
    readDataDirective(state, line, reading);
    return reading;
}

}  // namespace zoltas
