// What pass 1 read on one line, as a value: its class and the parts of its text, the number,
// definition and reference it holds, the words it places, what it changes in the run's state,
// and its messages. The handlers fill one from the line and the state as they find it, without
// changing anything; the line loop applies it and hands it to whoever listens.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "messages/message.h"
#include "source/syntax.h"

namespace zoltas {

enum class LineClass : std::uint8_t {
    tooShort,     // one or two characters: counted, not handled
    comment,      // ";"
    directive,    // "."
    instruction,  // TAB
    label,        // anything else
    notRead,      // after ".end", the word limit or an error: zoltas never reads it
};

enum class DirectiveKind : std::uint8_t {
    tooShort,    // exactly three characters: an error
    control,     // one of the 22 names; `controlIndex` says which
    dataWord,    // ".d"
    character,   // ".a"
    zeroString,  // ".z"
    string,      // ".s"
    constant,    // ".c"
    unknown,     // no name and no data selector: ignored
};

// How a line ends pass 1's reading: on to the next line, the end of the source (".end"), or an
// error that ends zoltas's run.
enum class LineResult : std::uint8_t { proceed, endOfSource, abortRun };

// The column a line has not: no character is skipped after its directive's name.
inline constexpr std::uint32_t kNoColumn = UINT32_MAX;

[[nodiscard]] constexpr Span wholeLine(std::string_view line) {
    return {0, static_cast<std::uint32_t>(line.size())};
}

// The columns of `piece`, a part of `line`. An empty piece may point anywhere, past the line too;
// one that lies outside the line stands for the whole line.
[[nodiscard]] constexpr Span spanOf(std::string_view line, std::string_view piece) {
    if (piece.data() < line.data() || piece.data() > line.data() + line.size()) {
        return wholeLine(line);
    }
    const auto begin = static_cast<std::uint32_t>(piece.data() - line.data());
    return {begin, begin + static_cast<std::uint32_t>(piece.size())};
}

struct NumberRead {
    Span text;    // what was given to the number reader
    Span digits;  // what it read, from the start of `text` to the end of the last digit
    std::optional<std::int32_t> value;
};

struct Definition {
    bool constant = false;  // ".c" rather than a label line
    Span name;
    std::uint16_t value = 0;
};

struct ReferenceRead {
    bool constant = false;  // "\" rather than "/"
    Span token;             // from the "/" or "\" to the end of the name
    Span name;
    std::uint16_t address = 0;  // of the word the reference patches
};

// What a control directive changes besides the address.
enum class StateChange : std::uint8_t {
    none,
    literalMode,
    generalMode,
    startHere,
    sizeLimit,   // to `setting`
    outputName,  // to the argument's text
    startCounting,
    stopCounting,
    resetCounter,
    warningsOff,
    warningsOn,
    toggleFormat,
};

struct LineReading {
    static constexpr std::size_t kMostMessages = 2;

    LineClass lineClass = LineClass::notRead;
    LineResult result = LineResult::proceed;
    DirectiveKind directive = DirectiveKind::unknown;
    std::int8_t controlIndex = -1;  // into controlDirectiveNames()

    // The directive's name or data selector, the mnemonic, or the label's name.
    Span name;
    // The directive's argument, or the instruction's operand.
    Span argument;
    // Text on the line that nothing reads: after a one-word mnemonic or an operand, after a
    // label's ":", after the token of ".org" or ".lim".
    Span ignored;
    // The character after a directive's name that is skipped whatever it is, or kNoColumn.
    std::uint32_t skippedColumn = kNoColumn;

    std::uint16_t opcodeWord = 0;
    std::uint8_t instructionWords = 0;  // 0 for no valid instruction
    bool remark = false;  // a mnemonic of one character or one that begins with ";" or "."

    std::optional<NumberRead> number;
    std::optional<Definition> definition;
    std::optional<ReferenceRead> reference;

    // The words placed from the current address on: `words`, then one word left as the image
    // holds it (for pass 2 or 3 to patch), then one word for every character of `characters`
    // and a 0 when `zeroTerminated`.
    std::array<std::uint16_t, 2> words{};
    std::uint8_t wordCount = 0;
    bool leavesWord = false;
    std::string_view characters;
    bool zeroTerminated = false;

    // Where the address goes after the words, and the other state the line changes.
    std::optional<std::uint16_t> moveTo;
    StateChange change = StateChange::none;
    std::uint16_t setting = 0;

    std::array<Message, kMostMessages> messages;
    std::uint8_t messageCount = 0;

    Message& say(MessageId id) {
        Message& message = messages[messageCount++];
        message.reset(id);
        return message;
    }
    void place(std::uint16_t word) { words[wordCount++] = word; }
    [[nodiscard]] std::size_t wordsPlaced() const {
        return wordCount + (leavesWord ? 1 : 0) + characters.size() + (zeroTerminated ? 1 : 0);
    }
    // An error about `culprit`, columns of the line: the run ends.
    Message& fail(MessageId id, Span culprit) {
        result = LineResult::abortRun;
        return say(id).at(0, culprit);
    }
};

// What a line of three or more characters is, by its first character.
[[nodiscard]] constexpr LineClass classByFirstCharacter(char first) {
    switch (first) {
        case ';':
            return LineClass::comment;
        case '.':
            return LineClass::directive;
        case '\t':
            return LineClass::instruction;
        default:
            return LineClass::label;
    }
}

// The class of a line: lines of one or two characters are not read at all.
[[nodiscard]] constexpr LineClass classifyLine(std::string_view line) {
    return line.size() < 3 ? LineClass::tooShort : classByFirstCharacter(line[0]);
}

// What the number reader read from `text`, a part of `line`, in columns of the line.
[[nodiscard]] NumberRead numberReadAt(std::string_view line, std::string_view text,
                                      const NumberReading& read);

// The reference whose token starts `operand` (a part of `line`, "/" or "\" first), for the word
// at `address`.
[[nodiscard]] ReferenceRead referenceAt(std::string_view line, std::string_view operand,
                                        std::uint16_t address);

// Reads a number from `text`, a part of `line`, and keeps what was read in `reading`. Without a
// number the line fails: Invalid number "<text>".
std::optional<std::int32_t> readNumberOn(LineReading& reading, std::string_view line,
                                         std::string_view text);

}  // namespace zoltas
