#include "assembly/line_loop.h"

#include "isa/instruction_line.h"
#include "source/control_directives.h"
#include "source/data_directives.h"
#include "symbols/label_definition.h"

namespace zoltas {

namespace {

// The 16-bit difference wraps: with start $0020 and highest $0010 it is 65520. It is compared as
// an int with the signed distance, so a size limit of 100 with start $1000 is reached at highest
// $1062 (98 >= 98).
bool wordLimitReached(const AssemblyState& state) {
    const auto usedWords = static_cast<std::uint16_t>(state.highestAddress - state.startAddress);
    return usedWords >= wordLimitDistance(state.sizeLimit);
}

// A span holds [begin, end) offsets into the line, so the view points into the caller's line text.
std::string_view textOf(std::string_view line, Span span) {
    return line.substr(span.begin, span.end - span.begin);
}

// Called last by apply, so startHere and startCounting take the address after the line's words and
// any move. toggleFormat turns crom into bin and any other format into crom.
void applyChange(AssemblyState& state, const LineReading& reading, std::string_view line) {
    switch (reading.change) {
        case StateChange::none:
            break;
        case StateChange::literalMode:
            state.literalMode = true;
            break;
        case StateChange::generalMode:
            state.literalMode = false;
            break;
        case StateChange::startHere:
            state.startAddress = state.address;
            break;
        case StateChange::sizeLimit:
            state.sizeLimit = reading.setting;
            break;
        case StateChange::outputName:
            state.outputName = textOf(line, reading.argument);
            state.outputNameLine = state.lineNumber;
            state.outputNameSpan = reading.argument;
            break;
        case StateChange::startCounting:
            state.counting = true;
            state.counterStart = state.address;
            break;
        case StateChange::stopCounting:
            state.counting = false;
            break;
        case StateChange::resetCounter:
            state.counterValue = 0;
            state.counterStart = state.address;
            break;
        case StateChange::warningsOff:
            state.warningsEnabled = false;
            break;
        case StateChange::warningsOn:
            state.warningsEnabled = true;
            break;
        case StateChange::toggleFormat:
            state.outputFormat =
                state.outputFormat == OutputFormat::crom ? OutputFormat::bin : OutputFormat::crom;
            break;
    }
}

// Returns the entry a lookup of the line's definition reaches.
std::size_t apply(AssemblyState& state, const LineReading& reading, std::string_view line) {
    // The reference is recorded before the line's words are placed, with the address the reading
    // gives.
    if (const auto& reference = reading.reference) {
        (reference->constant ? state.constantRefs : state.labelRefs)
            .record(textOf(line, reference->name), reference->address);
    }
    for (std::size_t i = 0; i < reading.wordCount; ++i) {
        state.place(reading.words[i]);
    }
    // The address moves past one word without placing anything there.
    if (reading.leavesWord) {
        ++state.address;
    }
    for (const char c : reading.characters) {
        state.place(characterWord(c));
    }
    // One word of 0 follows the characters, after the last one.
    if (reading.zeroTerminated) {
        state.place(0);
    }
    std::size_t reached = 0;
    // The definition comes after the words, and its value is the one the reader computed. The
    // returned entry is what define gives, and 0 when the line defines nothing.
    if (const auto& definition = reading.definition) {
        reached = (definition->constant ? state.constants : state.labels)
                      .define(textOf(line, definition->name), definition->value);
    }
    // The move comes after the words and the definition, so neither sees the new address.
    if (reading.moveTo) {
        state.address = *reading.moveTo;
    }
    applyChange(state, reading, line);
    return reached;
}

}  // namespace

LineReading readLine(const AssemblyState& state, std::string_view line) {
    switch (classifyLine(line)) {
        case LineClass::directive:
            return readDirective(state, line);
        case LineClass::instruction:
            return readInstructionLine(state, line);
        // The default also takes comment and too-short lines, but read() never hands those here.
        default:
            return readLabelLine(state, line);
    }
}

PassOne::PassOne(AssemblyState& state, Emitter& emitter, RunListener& listener, ErrorPolicy policy)
    : state_(state), emitter_(emitter), listener_(listener), policy_(policy) {
    emitter_.emit(Message(MessageId::passOne));
    // The assemble-address symbols are defined once here; read() only sets their value, so the
    // constructor must come first.
    state_.labels.defineAssembleAddress();
    state_.constants.defineAssembleAddress();
    state_.literalMode = true;
    state_.lineNumber = 0;
}

bool PassOne::read(std::string_view line, std::uint64_t offset) {
    if (ended_) {
        return false;
    }
    AssemblyState& state = state_;
    // The count rises for every line, including too-short lines and the line that meets the word
    // limit, so line numbers match the source.
    ++state.lineNumber;
    // This is checked before the line is read, so highestAddress holds the highest address any
    // earlier line left, not this line's.
    if (state.address > state.highestAddress) {
        state.highestAddress = state.address;
    }
    // Before the line is read, these symbols are set to the address the line starts at.
    state.labels.setAssembleAddress(state.address);
    state.constants.setAssembleAddress(state.address);
    const std::uint16_t before = state.address;
    // The lambda captures by reference, so the listener gets the address after apply and the
    // state's image as it now stands.
    const auto tell = [&](const LineReading& reading, std::size_t reached) {
        listener_.lineRead(
            {state.lineNumber, line, offset, before, state.address, reached, reading, state.image});
    };
    const auto end = [&](PassOneEnd how) {
        outcome_.end = how;
        outcome_.endLine = state.lineNumber;
        ended_ = true;
        return false;
    };

    const LineClass lineClass = classifyLine(line);
    if (lineClass == LineClass::tooShort) {
        // Lines of one or two characters are counted and skipped without a trace in the log.
        LineReading tooShort;
        tooShort.lineClass = LineClass::tooShort;
        tell(tooShort, 0);
    } else {
        // Only lines of three or more characters meet the limit. The listener hears an empty
        // reading and nothing is applied.
        if (wordLimitReached(state)) {
            emitter_.emit(Message(MessageId::wordLimit)
                              .at(state.lineNumber)
                              .number("address", state.address));
            tell(LineReading{}, 0);
            return end(PassOneEnd::wordLimit);
        }
        emitter_.listingPrefix(state.address, state.lineNumber);
        if (lineClass == LineClass::comment) {
            // A comment reads nothing and changes nothing; the log says what it was.
            emitter_.emit(Message(MessageId::commentLine).at(state.lineNumber));
            LineReading comment;
            comment.lineClass = LineClass::comment;
            tell(comment, 0);
        } else {
            LineReading reading = readLine(state, line);
            // Messages leave the reader without a line number, so each gets this one before it is
            // emitted.
            for (std::size_t i = 0; i < reading.messageCount; ++i) {
                reading.messages[i].line = state.lineNumber;
                emitter_.emit(reading.messages[i]);
            }
            // Words past $ffff wrap around to $0000, silently: the tools warn of it.
            const std::size_t room = 0x10000 - state.address;
            // For example, at address $FFFE room is 2, so a line of 5 words warns of 3. At address
            // 0, room is 0x10000.
            if (reading.result != LineResult::abortRun && reading.wordsPlaced() > room) {
                emitter_.emit(
                    Message(MessageId::addressWraps)
                        .at(state.lineNumber, wholeLine(line))
                        .number("words", static_cast<std::int64_t>(reading.wordsPlaced() - room)));
            }
            // An aborted line applies nothing and reaches no entry.
            const std::size_t reached =
                reading.result == LineResult::abortRun ? 0 : apply(state, reading, line);
            tell(reading, reached);
            if (reading.result == LineResult::endOfSource) {
                return end(PassOneEnd::endDirective);
            }
            // With goOn the early return skips the counter update below for this line.
            if (reading.result == LineResult::abortRun) {
                outcome_.failed = true;
                if (policy_ == ErrorPolicy::stopAtFirst) {
                    return end(PassOneEnd::error);
                }
                // A tool goes on past the error to find the next one; zoltas would not.
                return true;
            }
        }
    }
    if (state.counting) {
        // For example, with counting started at $1000 and the address now $1008, the value is 8;
        // the subtraction wraps to 16 bits.
        state.counterValue = static_cast<std::uint16_t>(state.address - state.counterStart);
    }
    return true;
}

PassOneOutcome parseSource(LineReader& reader, AssemblyState& state, Emitter& emitter,
                           RunListener& listener, ErrorPolicy policy) {
    PassOne passOne(state, emitter, listener, policy);
    std::string_view line;
    // next() runs before read(), so once read() returns false the loop stops and later lines stay
    // in the reader for the caller.
    while (reader.next(line) && passOne.read(line, reader.offset())) {
    }
    return passOne.outcome();
}

}  // namespace zoltas
