/*
 * Keeps every message's row in one constexpr table in MessageId order, and turns a Message into
 * console, log or description text by filling the holes of that row's texts. A static_assert
 * checks the order at compile time, so messageRow finds a row by plain indexing. render copies
 * each literal run of a text and replaces each "{name}" or "{name:format}" with the argument of
 * that name, which appendNumber formats when it is a number. A console line is the shape prefix
 * from renderShape followed by the console text; a log line is the log text alone. Every renderer
 * appends to the caller's string; describe and consoleText build a new one.
 */
#include "messages/message_table.h"

#include <array>
#include <cstddef>

#include "base/program.h"
#include "base/text.h"

namespace zoltas {

namespace {

using enum MessageId;
// One-letter severities keep each row of the table short; no row here is of Severity::note.
constexpr Severity E = Severity::error;
constexpr Severity W = Severity::warning;
constexpr Severity I = Severity::info;

// The console shows it first; the log repeats it at its head.
constexpr std::string_view kBanner = "Vanta Zolt Assembler v{version}";

// In the order of MessageId. "byte" in the log's texts means a 16-bit word: the log has always
// said so.
constexpr std::array kRows = std::to_array<MessageRow>({
    // Errors: zoltas stops at the first one, with exit status 1.
    {invalidDirective, "invalid-directive", E, Shape::lineError, "Invalid directive {name}!",
     "Directive too short", "a directive line of three characters"},
    {unspecifiedAddress, "unspecified-address", E, Shape::lineError, "Unspecified address",
     "Origin directive with no address", "\".org\" without an address"},
    {unspecifiedRelative, "unspecified-relative", E, Shape::lineError, "Unspecified relative",
     "Relative directive with no value", "\".rel\" without a sign and an amount"},
    {invalidSign, "invalid-sign", E, Shape::lineError, "Invalid sign",
     "Relative directive with invalid sign \"{sign}\"",
     "\".rel\" with a sign that is neither \"+\" nor \"-\""},
    {unlimitedSize, "unlimited-size", E, Shape::lineError, "Filesize cannot be unlimited!",
     "Limit directive with no value", "\".lim\" without a limit"},
    {unspecifiedFilename, "unspecified-filename", E, Shape::lineError, "Unspecified filename",
     "Output directive with no name", "\".out\" without a name"},
    {invalidInstruction, "invalid-instruction", E, Shape::lineError, "Invalid instruction {text}!",
     "Invalid instruction", "a mnemonic that is not in the instruction table"},
    {missingOperand, "missing-operand", E, Shape::lineError, "Missing operand for {mnemonic}",
     "Missing operand", "a two-word mnemonic without its operand"},
    {invalidNumber, "invalid-number", E, Shape::lineError, "Invalid number \"{text}\"",
     "Invalid number", "a text that holds no number, or one outside 32 bits"},
    {undefinedConstant, "undefined-constant", E, Shape::error, "Undefined constant \"{name}\"",
     "No constant named \"{name}\" could be found in the token table.",
     "a \"\\\" reference to no constant"},
    {undefinedLabel, "undefined-label", E, Shape::error, "Undefined label \"{name}\"",
     "No label named \"{name}\" could be found in the token table.",
     "a \"/\" reference to no label"},
    {loadError, "load-error", E, Shape::loadError, "No such file \"{name}\" exists!",
     "Error: Specified input file could not be accessed", "the source cannot be read"},
    {outputIsSource, "output-is-source", E, Shape::writeError,
     "Won't overwrite the source file \"{name}\"!",
     "Error: Specified output file is the source file", "the output file would be the source file"},
    {cannotCreateOutput, "cannot-create-output", E, Shape::writeError,
     "Couldn't create file \"{name}\"!", "",
     "an output file that cannot be made: a folder, or in none"},
    {outOfMemory, "out-of-memory", E, Shape::plain, kOutOfMemoryText, "", "memory ran out"},
    // Warnings: counted, and the run goes on.
    {unusedLabel, "unused-label", W, Shape::warning, "Unused label \"{name}\"!",
     "WARN: Unused label \"{name}\" with ID {id} and value {value:value}",
     "a label that nothing refers to", true},
    {unusedConstant, "unused-constant", W, Shape::warning, "Unused constant \"{name}\"!",
     "WARN: Unused constant \"{name}\" with ID {id} and value {value:value}",
     "a constant that nothing refers to", true},
    // Shown whatever the warning switch says.
    {originBackwards, "origin-backwards", W, Shape::lineWarning,
     "Origin changed to address lower than current!", "Origin moved before previous address",
     "\".org\" moves the address below the current one"},
    // zoltas places them silently: below the start address no output has them, above it they
    // replace what was placed there.
    {addressWraps, "address-wraps", W, Shape::toolsOnly,
     "{words} of this line's words run past $ffff and wrap around to $0000 on", "",
     "words placed past $ffff wrap around to $0000"},

    // The run.
    {banner, "", I, Shape::plain, kBanner, kBanner, ""},
    {noInputFile, "", E, Shape::plain,
     "\nNo input file specified, nothing to assemble!\nUsage:\n\tzoltas.exe infile outfile bin/rom "
     "log",
     "", ""},
    {defaultOutput, "", I, Shape::plain, "\nNo output file specified, using default!\n\t{name}", "",
     ""},
    {argumentCount, "", I, Shape::plain, "", "Argument count: {count}", ""},
    {commandLine, "", I, Shape::plain, "", "Command line: {arguments}", ""},
    {inputFile, "", I, Shape::plain, "", "Input file:\t{name}", ""},
    {outputFile, "", I, Shape::plain, "", "Output file:\t{name}", ""},
    {done, "", I, Shape::plain, "Done assembling.", "", ""},
    // Always "warnings", also for one.
    {doneWithWarnings, "", I, Shape::plain, "Done assembling with {count} warnings.", "", ""},
    {warningsDuringAssembly, "", I, Shape::plain, "", "{count} warnings during assembly.", ""},
    {logDone, "", I, Shape::plain, "", "Done.", ""},

    // Pass 1.
    {passOne, "", I, Shape::plain, "Starting parse part 1 of 4...", "Pass 1/4", ""},
    // No blank before "[" here, unlike the value format.
    {wordLimit, "", I, Shape::plain, "Word limit reached, stopping assembly early",
     "Word limit reached, stopping at ${address:hex4}[{address}] on line {line}.", ""},
    {commentLine, "", I, Shape::plain, "", "Comment line", ""},
    {literalMode, "", I, Shape::plain, "", "Switched to literal mode", ""},
    {generalMode, "", I, Shape::plain, "", "Switched to general mode", ""},
    {startAddressSet, "", I, Shape::plain, "", "Set start address to {address:value}", ""},
    {alignedAhead, "", I, Shape::plain, "",
     "Moved ahead {words:value} bytes to next 0 base address", ""},
    {endOfSource, "", I, Shape::plain, "Stopped assembling at line {line}.", "Stopped assembling",
     ""},
    {originMoved, "", I, Shape::plain, "", "Moved origin to {address:value}", ""},
    // The amount as read, not cut to 16 bits.
    {relativeMoved, "", I, Shape::plain, "",
     "Relative jump {sign}{amount:value} addresses to {address:value}", ""},
    {limitSet, "", I, Shape::plain, "", "Set filesize limit to {limit:value} words", ""},
    {outputNamed, "", I, Shape::plain, "Filename changed from {old} to {name}",
     "Set filename to {name}", ""},
    {note, "", I, Shape::note, "{text}", "Message: {text}", ""},
    // The console pads the value with blanks, the log with zeros.
    {currentAddress, "", I, Shape::note, "Current address is {address:blank_value}",
     "Current address is {address:value}", ""},
    // Nothing waits and nothing is read: the run goes on at once, whatever the console says.
    {paused, "", I, Shape::plain, "Assembly paused. Press any key to continue.", "Paused assembly",
     ""},
    {freeBeforeLimit, "", I, Shape::note, "{free} free words before set limit",
     "Free words before set limit: {free}", ""},
    {freeBeforeEnd, "", I, Shape::note, "{free} free words before address limit",
     "Free words before address limit: {free}", ""},
    {prompted, "", I, Shape::lineTag, "PROMPT Continue assembling?", "Prompted the user", ""},
    {countingStarted, "", I, Shape::plain, "", "Started counting", ""},
    {countingStopped, "", I, Shape::plain, "", "Stopped counting", ""},
    {counterReset, "", I, Shape::plain, "", "Counter reset to 0", ""},
    {counterShown, "", I, Shape::note, "Current counter value is {value:blank_value} bytes",
     "Counter value is {value:value} bytes", ""},
    {warningsOff, "", I, Shape::plain, "", "Disabled warnings", ""},
    {warningsOn, "", I, Shape::plain, "", "Enabled warnings", ""},
    {exportingBin, "", I, Shape::plain, "", "Exporting as BIN", ""},
    {exportingCrom, "", I, Shape::plain, "", "Exporting as CROM", ""},
    {referenceMarked, "", I, Shape::plain, "", "Marked address for token", ""},
    // The value as read, not its stored 16 bits: 70000 logs as $11170 [70000].
    {valueInserted, "", I, Shape::plain, "", "Inserted value {value:value}", ""},
    {characterInserted, "", I, Shape::plain, "", "Inserted character {character}", ""},
    {zeroStringInserted, "", I, Shape::plain, "", "Inserted {length} byte zero-terminated string",
     ""},
    {stringInserted, "", I, Shape::plain, "", "Inserted {length} byte unterminated string", ""},
    {constantCreated, "", I, Shape::plain, "",
     "Created constant \"{name}\" with value of {value:value}", ""},
    {instructionPlaced, "", I, Shape::plain, "", "{words}-byte Instruction {mnemonic}", ""},
    {labelCreated, "", I, Shape::plain, "",
     "Created label \"{name}\" with address of {address:value}", ""},

    // Passes 2 and 3.
    {passTwo, "", I, Shape::plain, "Starting parse part 2 of 4...", "Pass 2/4", ""},
    {passThree, "", I, Shape::plain, "Starting parse part 3 of 4...", "Pass 3/4", ""},
    // The two halves of the reference list grow together: this guards an invariant.
    {constantCountMismatch, "", E, Shape::plain,
     "ERROR: Number of constant name tokens is different from constant address tokens!",
     "Constant name tokens {names} is different from constant address tokens {addresses}", ""},
    {noConstantReferences, "", I, Shape::plain, "", "No constant tokens to be processed", ""},
    {noLabelReferences, "", I, Shape::plain, "", "No label tokens to be processed", ""},
    {constantFound, "", I, Shape::plain, "",
     "Found constant \"{name}\" with value {value} in position {index} of the constants token "
     "table.",
     ""},
    {labelFound, "", I, Shape::plain, "",
     "Found label \"{name}\" with address {value} in position {index} of the labels token "
     "table.",
     ""},

    // Pass 4.
    {passFour, "", I, Shape::plain, "Starting parse part 4 of 4...", "Pass 4/4", ""},
    // The one console line that pads the value with zeros.
    {assemblyEnded, "", I, Shape::plain,
     "Done assembling at address {address:value}\nAssembled file was {lines} lines", "", ""},
    {writingImage, "", I, Shape::plain, "Defragmenting and writing binary",
     "Writing file of size {words} words", ""},
    {outputNotCreated, "", E, Shape::plain, "", "Error: Specified output file could not be created",
     ""},
    {outputsNotCreated, "", E, Shape::plain, "",
     "Error: Specified output files could not be created", ""},
    {outputNotWritten, "", E, Shape::writeError, "Couldn't write file \"{name}\"!",
     "Error: Specified output file could not be written", ""},
    {outputIsLog, "", E, Shape::writeError, "Won't overwrite the log file \"{name}\"!",
     "Error: Specified output file is the log file", ""},
    {outputsSameFile, "outputs-same-file", E, Shape::writeError,
     "\"{first}\" and \"{second}\" are the same file!",
     "Error: Specified output files are the same file",
     "the HI_ and LO_ files of a BIN pair are one file (a link)"},

    // Images read back: a CROM file or a BIN pair, as pass 4 writes them.
    {imageUnreadable, "", E, Shape::loadError, "\"{name}\" cannot be read", "", ""},
    {imageEmpty, "", E, Shape::loadError, "\"{name}\" is empty", "", ""},
    // The text is the line's first bytes, escaped, "..." when it goes on.
    {cromLineInvalid, "", E, Shape::lineError, "Invalid CROM line \"{text}\"", "", ""},
    {cromAddressOutOfStep, "", E, Shape::lineError,
     "Address ${address:hex4} does not follow the one before", "", ""},
    {binHalfTooLong, "", E, Shape::loadError,
     "\"{name}\" has more than 65536 bytes, one for each word of memory", "", ""},
    {binHalvesDiffer, "", E, Shape::loadError,
     "\"{high}\" has {highBytes} bytes and \"{low}\" {lowBytes}; they must be the same length", "",
     ""},
    {binPastEnd, "", E, Shape::error, "{words} words from ${start:hex4} run past $ffff", "", ""},
});

// Compile-time check that row i carries the MessageId whose value is i, which is the rule
// messageRow depends on when it indexes kRows by id. A row out of order, a missing row before the
// last, or a repeated one shifts the rows after it and fails the check.
constexpr bool inIdOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<std::size_t>(kRows[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(inIdOrder(), "the rows follow MessageId");

// Linear search of the first `count` arguments by name. With two arguments of one name, the one
// filled first wins. A name that was never filled gives null, and render leaves that hole empty.
// Slots past `count` are never read, so holes left over from before a reset do not matter.
const Argument* findArgument(const Message& message, std::string_view name) {
    for (std::size_t i = 0; i < message.count; ++i) {
        if (std::string_view(message.arguments[i].name) == name) {
            return &message.arguments[i];
        }
    }
    return nullptr;
}

// Writes a number in the hole's format. For hex4 only the low 16 bits are kept: 70000 is cut to
// 4464 ($1170) before hex4 sees it. value and blank_value both go through formatValue and differ
// only in the pad character, '0' or ' '. An empty or unknown format falls back to plain decimal,
// so a misspelt format name prints decimal instead of failing.
void appendNumber(std::string& out, std::int64_t number, std::string_view format) {
    if (format == "hex4") {
        out += hex4(static_cast<std::uint16_t>(number));
    } else if (format == "value") {
        out += formatValue(number, '0');
    } else if (format == "blank_value") {
        out += formatValue(number, ' ');
    } else {
        out += std::to_string(number);
    }
}

// Fills the holes of `text`. A hole without its argument stays empty: the table test makes sure
// every message gets what its texts name.
void render(std::string& out, std::string_view text, const Message& message) {
    // `at` is where the next unread byte of `text` starts; each round copies one literal run and
    // fills one hole.
    std::size_t at = 0;
    // Example: for the text Invalid number "{text}" with the argument text = 12x, the first round
    // copies the run up to the opening quote and fills the hole with 12x; the next round finds no
    // '{' and copies the closing quote.
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        // No hole is left, so the rest of the text (possibly empty) is copied and rendering ends.
        if (open == std::string_view::npos) {
            out += text.substr(at);
            return;
        }
        // The literal run before the hole, which includes a "$" written just before a hole, as in
        // "${address:hex4}".
        out += text.substr(at, open - at);
        // The hole ends at the first '}' after its '{'; holes do not nest.
        const std::size_t close = text.find('}', open);
        const std::string_view hole = text.substr(open + 1, close - open - 1);
        // Splits the hole at its first colon: "address:hex4" gives the name "address" and the
        // format "hex4". With no colon, substr(0, npos) keeps the whole hole as the name and the
        // format stays empty.
        const std::size_t colon = hole.find(':');
        const std::string_view name = hole.substr(0, colon);
        const std::string_view format =
            colon == std::string_view::npos ? std::string_view{} : hole.substr(colon + 1);
        // "{line}" shows the message's line number in decimal and is checked before any argument
        // is looked up. So an argument named "line" is never used, and a format written after
        // "line:" is ignored.
        if (name == "line") {
            out += std::to_string(message.line);
        } else if (const Argument* argument = findArgument(message, name)) {
            if (argument->isNumber) {
                appendNumber(out, argument->number, format);
            } else {
                out += argument->textView();
            }
        }
        // Resumes just past the '}', so the next search starts in the literal text after the hole.
        at = close + 1;
    }
}

// The word of each shape. The two warning shapes share "WARN: " and differ only in the line tag
// that renderShape adds. plain, lineTag and toolsOnly get nothing. Every Shape is named and there
// is no default, so a compiler can flag a new enumerator that is left out.
std::string_view shapeWord(Shape shape) {
    switch (shape) {
        case Shape::lineError:
            return "ERROR: ";
        case Shape::lineWarning:
            return "WARN: ";
        case Shape::note:
            return "ZOLTAS: ";
        case Shape::error:
            return "Error: ";
        case Shape::warning:
            return "WARN: ";
        case Shape::loadError:
            return "Load error: ";
        case Shape::writeError:
            return "Write error: ";
        case Shape::plain:
        case Shape::lineTag:
        case Shape::toolsOnly:
            break;
    }
    return {};
}

}  // namespace

// The whole table in MessageId order; the span refers to the static array, so it stays valid for
// the whole program.
std::span<const MessageRow> messageTable() {
    return kRows;
}

// Plain index: the static_assert above makes row i the one whose id has value i.
const MessageRow& messageRow(MessageId id) {
    return kRows[static_cast<std::size_t>(id)];
}

// Uses the console text, so a message whose console text is empty (argumentCount, for one)
// describes as nothing.
void renderDescription(std::string& out, const Message& message) {
    render(out, messageRow(message.id).console, message);
}

void renderShape(std::string& out, MessageId id, std::int64_t line) {
    const Shape shape = messageRow(id).shape;
    if (shape == Shape::lineError || shape == Shape::lineWarning || shape == Shape::lineTag) {
        out += 'L';
        out += std::to_string(line);
        out += '\t';
    }
    out += shapeWord(shape);
}

void renderConsole(std::string& out, const Message& message) {
    renderShape(out, message.id, message.line);
    renderDescription(out, message);
}

// The filled log text with nothing in front of it. No shape word or line tag is added here, so a
// row's log text carries its own, as in "Error: Specified output file could not be created".
void renderLog(std::string& out, const Message& message) {
    render(out, messageRow(message.id).log, message);
}

// Fresh-string forms of renderDescription and renderConsole, for callers that want a value instead
// of appending to a string.
std::string describe(const Message& message) {
    std::string text;
    renderDescription(text, message);
    return text;
}

std::string consoleText(const Message& message) {
    std::string text;
    renderConsole(text, message);
    return text;
}

}  // namespace zoltas
