// A message as a value: which one (a row of the message table), the line and columns it is about,
// and the values of its text's holes. The emitter prints it; whoever listens gets it as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zoltas {

// Columns of a line, 0-based, counted in bytes, `end` exclusive.
struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// What a message is to the tools: an error ends zoltas's run, a warning is counted; the rest
// (progress, notes, the log's lines) is no diagnostic. A note is what the tools add to one.
enum class Severity : std::uint8_t { info, error, warning, note };

// Every message of the assembler, in the order of the table (message_table.cpp): first the
// diagnostics, in the order the tools list them, then everything else by the stage that says it.
enum class MessageId : std::uint8_t {
    // errors
    invalidDirective,
    unspecifiedAddress,
    unspecifiedRelative,
    invalidSign,
    unlimitedSize,
    unspecifiedFilename,
    invalidInstruction,
    missingOperand,
    invalidNumber,
    undefinedConstant,
    undefinedLabel,
    loadError,
    outputIsSource,
    cannotCreateOutput,
    outOfMemory,
    // warnings
    unusedLabel,
    unusedConstant,
    originBackwards,
    addressWraps,
    // the run
    banner,
    noInputFile,
    defaultOutput,
    argumentCount,
    commandLine,
    inputFile,
    outputFile,
    done,
    doneWithWarnings,
    warningsDuringAssembly,
    logDone,
    // pass 1
    passOne,
    wordLimit,
    commentLine,
    literalMode,
    generalMode,
    startAddressSet,
    alignedAhead,
    endOfSource,
    originMoved,
    relativeMoved,
    limitSet,
    outputNamed,
    note,
    currentAddress,
    paused,
    freeBeforeLimit,
    freeBeforeEnd,
    prompted,
    countingStarted,
    countingStopped,
    counterReset,
    counterShown,
    warningsOff,
    warningsOn,
    exportingBin,
    exportingCrom,
    referenceMarked,
    valueInserted,
    characterInserted,
    zeroStringInserted,
    stringInserted,
    constantCreated,
    instructionPlaced,
    labelCreated,
    // passes 2 and 3
    passTwo,
    passThree,
    constantCountMismatch,
    noConstantReferences,
    noLabelReferences,
    constantFound,
    labelFound,
    // pass 4
    passFour,
    assemblyEnded,
    writingImage,
    outputNotCreated,
    outputsNotCreated,
    outputNotWritten,
    outputIsLog,
    outputsSameFile,
    // images read back by zoltdis and zolt export
    imageUnreadable,
    imageEmpty,
    cromLineInvalid,
    cromAddressOutOfStep,
    binHalfTooLong,
    binHalvesDiffer,
    binPastEnd,
};

// One hole of a message's text, by name, filled with a text or a number. Plain pointers rather
// than views, so that a message's holes cost nothing until a builder fills them: a message is
// made for every line, and only `count` of its holes are ever read.
struct Argument {
    const char* name;  // a literal
    const char* text;
    std::size_t textSize;
    std::int64_t number;
    bool isNumber;

    [[nodiscard]] std::string_view textView() const { return {text, textSize}; }
};

struct Message {
    // What a message of passes 2 and 3 is about: the listener knows its line.
    enum class Subject : std::uint8_t {
        none,
        labelReference,
        constantReference,
        label,
        constant,
    };
    static constexpr std::size_t kMostArguments = 4;

    Message() = default;
    explicit Message(MessageId id) : id(id) {}

    // Makes this a new message `newId`, as Message(newId) would, without copying holes.
    void reset(MessageId newId) {
        id = newId;
        line = 0;
        span = {};
        subject = Subject::none;
        index = 0;
        continuesPrevious = false;
        count = 0;
    }

    Message& at(std::int64_t lineNumber, Span columns = {}) {
        line = lineNumber;
        span = columns;
        return *this;
    }
    Message& about(Subject what, std::size_t whichOne) {
        subject = what;
        index = static_cast<std::uint32_t>(whichOne);
        return *this;
    }
    // A further line of the failure the message before it reported, not a failure of its own.
    Message& continuing() {
        continuesPrevious = true;
        return *this;
    }
    Message& text(const char* name, std::string_view value) {
        arguments[count++] = Argument{name, value.data(), value.size(), 0, false};
        return *this;
    }
    Message& number(const char* name, std::int64_t value) {
        arguments[count++] = Argument{name, nullptr, 0, value, true};
        return *this;
    }

    MessageId id = MessageId::invalidDirective;
    std::int64_t line = 0;  // the source line it is about; 0 for none
    Span span;              // the part of that line; empty for the whole line
    Subject subject = Subject::none;
    std::uint32_t index = 0;  // of the reference or symbol, in the order they were recorded
    bool continuesPrevious = false;
    std::uint8_t count = 0;
    std::array<Argument, kMostArguments> arguments;
};

}  // namespace zoltas
