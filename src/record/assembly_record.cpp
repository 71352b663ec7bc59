/*
 * Builds the record of a run from the passes' RunListener calls. lineRead and lineNotRead add each
 * line to the LineTable and its words, numbers, references and definitions to their own lists, and
 * only then call lineHook. resolved ties a reference to the symbol it reached, and passesEnded
 * copies in the final symbol values and use counts. message turns each message into a Diagnostic
 * placed on its subject's line. LineTable packs each line into 32 bytes, with offset carries and
 * over-wide lines kept in side lists.
 */
#include "record/assembly_record.h"

#include <algorithm>

#include "messages/message_table.h"
#include "source/data_directives.h"

namespace zoltas {

void LineTable::push_back(const LineRecord& line) {
    const std::size_t index = size();
    // The number of 4 GiB boundaries the offset has passed. Each one not yet noted records this
    // index, so a jump past two boundaries at once records the same index twice.
    const std::uint64_t carries = line.offset >> 32;
    while (offsetCarries_.size() < carries) {
        offsetCarries_.push_back(index);
    }
    if (extentsOnly_) {
        extents_.push_back({static_cast<std::uint32_t>(line.offset), line.length});
        return;
    }
    // Any field reaching 0xFFFF cannot be packed. The whole line then goes to wide_, in index
    // order because `index` only grows, and its packed entry holds length kWide as the marker.
    // kNoColumn counts as 0 here because it has its own encoding.
    const bool wide =
        std::max({line.length, line.wordsPlaced, line.name.end, line.argument.end, line.ignored.end,
                  line.skippedColumn == kNoColumn ? 0 : line.skippedColumn}) >= kWide;
    if (wide) {
        wide_.emplace_back(index, line);
    }
    // A wide line's packed fields are never read, so zeros are stored there.
    const auto narrow = [&](std::uint32_t value) {
        return wide ? std::uint16_t{0} : static_cast<std::uint16_t>(value);
    };
    packed_.push_back({
        .offset = static_cast<std::uint32_t>(line.offset),
        .length = wide ? kWide : static_cast<std::uint16_t>(line.length),
        .wordsPlaced = narrow(line.wordsPlaced),
        .name = {narrow(line.name.begin), narrow(line.name.end)},
        .argument = {narrow(line.argument.begin), narrow(line.argument.end)},
        .ignored = {narrow(line.ignored.begin), narrow(line.ignored.end)},
        .skippedColumn = line.skippedColumn == kNoColumn ? kWide : narrow(line.skippedColumn),
        .addressBefore = line.addressBefore,
        .addressAfter = line.addressAfter,
        .opcodeWord = line.opcodeWord,
        .lineClass = line.lineClass,
        .directive = line.directive,
        .controlIndex = line.controlIndex,
        .flags = static_cast<std::uint8_t>((line.instructionWords & 3) | (line.failed ? 4 : 0) |
                                           (line.remark ? 8 : 0)),
    });
}

// Callers reach this only when the packed length is kWide, so the entry found is exactly `index`.
LineRecord LineTable::wideLine(std::size_t index) const {
    // Only a packed table has wide lines.
    return std::lower_bound(wide_.begin(), wide_.end(), index,
                            [](const auto& entry, std::size_t at) { return entry.first < at; })
        ->second;
}

std::uint64_t LineTable::carriesBefore(std::size_t index) const {
    return static_cast<std::uint64_t>(
        std::upper_bound(offsetCarries_.begin(), offsetCarries_.end(), index) -
        offsetCarries_.begin());
}

AssemblyRecord::AssemblyRecord() {
    // Entry 0 of labels, then entry 0 of constants, before any line can add a symbol.
    for (const bool constant : {false, true}) {
        SymbolRecord builtIn;
        builtIn.constant = constant;
        (constant ? constants : labels).push_back(builtIn);
    }
}

void AssemblyRecord::lineRead(const LineEvent& event) {
    const LineReading& reading = event.reading;
    LineRecord line;
    line.number = event.number;
    line.offset = event.offset;
    line.length = static_cast<std::uint32_t>(event.text.size());
    line.addressBefore = event.addressBefore;
    line.addressAfter = event.addressAfter;
    line.lineClass = reading.lineClass;
    line.directive = reading.directive;
    line.controlIndex = reading.controlIndex;
    line.name = reading.name;
    line.argument = reading.argument;
    line.ignored = reading.ignored;
    line.skippedColumn = reading.skippedColumn;
    line.opcodeWord = reading.opcodeWord;
    line.instructionWords = reading.instructionWords;
    line.remark = reading.remark;
    // Only an aborting result marks the line failed, and a failed line records no words, reference
    // or definition below.
    line.failed = reading.result == LineResult::abortRun;

    // Cleared before each line, so that the hook sees only this line's number and words.
    if (lines.extentsOnly()) {
        // What a line read and placed is line detail: only the hook sees it.
        numbers.clear();
        words.clear();
    }
    if (reading.number) {
        numbers.push_back({static_cast<std::uint32_t>(event.number), reading.number->text,
                           reading.number->digits.end, reading.number->value});
    }
    if (!line.failed) {
        // The words as the line placed them: a word left to pass 2 or 3 as the image held it.
        const std::size_t firstWord = words.size();
        for (std::size_t i = 0; i < reading.wordCount; ++i) {
            words.push_back(reading.words[i]);
        }
        // The word left for a later pass follows the words placed. With addressBefore 0x0100 and
        // wordCount 1, it is read from the image at 0x0101, wrapping within 16 bits.
        if (reading.leavesWord) {
            words.push_back(
                event.image[static_cast<std::uint16_t>(event.addressBefore + reading.wordCount)]);
        }
        for (const char c : reading.characters) {
            words.push_back(characterWord(c));
        }
        if (reading.zeroTerminated) {
            words.push_back(0);
        }
        // The words this line appended, whatever mix of words, left word, characters and
        // terminator they were.
        line.wordsPlaced = static_cast<std::uint32_t>(words.size() - firstWord);
        // Its position in the list is the index that resolved() and message() later use.
        if (const auto& read = reading.reference) {
            ReferenceRecord reference;
            reference.line = static_cast<std::uint32_t>(event.number);
            reference.constant = read->constant;
            reference.token = read->token;
            reference.address = read->address;
            (read->constant ? constantReferences : labelReferences).push_back(reference);
        }
        if (const auto& definition = reading.definition) {
            SymbolRecord symbol;
            symbol.constant = definition->constant;
            symbol.value = definition->value;
            symbol.line = static_cast<std::uint32_t>(event.number);
            symbol.span = definition->name;
            symbol.reached = static_cast<std::uint32_t>(event.reached);
            (definition->constant ? constants : labels).push_back(symbol);
        }
    }
    // Pushed last, so that the hook finds the line's number, reference and definition already in
    // the record.
    lines.push_back(line);
    if (lineHook) {
        lineHook(*this, line, event.text);
    }
}

// A line no pass read: it places nothing, and the address does not move.
void AssemblyRecord::lineNotRead(std::int64_t number, std::string_view text, std::uint64_t offset,
                                 std::uint16_t address) {
    LineRecord line;
    line.number = number;
    line.offset = offset;
    line.length = static_cast<std::uint32_t>(text.size());
    line.addressBefore = address;
    line.addressAfter = address;
    lines.push_back(line);
    if (lineHook) {
        lineHook(*this, line, text);
    }
}

// `reference` and `symbol` are indices into the list chosen by `constant`.
void AssemblyRecord::resolved(bool constant, std::size_t reference, std::size_t symbol) {
    (constant ? constantReferences : labelReferences)[reference].symbol =
        static_cast<std::uint32_t>(symbol);
}

void AssemblyRecord::passesEnded(const AssemblyState& state, PassOneEnd end, std::int64_t endLine) {
    passOneEnd = end;
    passOneEndLine = endLine;
    // The values (AssembleAddress moves with every line) and the use counts, as the passes leave
    // them.
    for (const bool constant : {false, true}) {
        const SymbolTable& table = constant ? state.constants : state.labels;
        std::vector<SymbolRecord>& symbols = constant ? constants : labels;
        // Record entries and table entries are paired by index, up to the shorter of the two.
        for (std::size_t i = 0; i < symbols.size() && i < table.size(); ++i) {
            symbols[i].uses = static_cast<std::uint32_t>(table.useCounts[i]);
            symbols[i].value = table.values[i];
        }
    }
}

std::string zoltasText(const Diagnostic& diagnostic) {
    std::string text;
    // Empty for a diagnostic with no message id. Otherwise it is the shape for messageLine, then
    // the description.
    if (diagnostic.messageId) {
        renderShape(text, *diagnostic.messageId, diagnostic.messageLine);
        text += diagnostic.message;
    }
    return text;
}

void AssemblyRecord::message(const Message& message) {
    const MessageRow& row = messageRow(message.id);
    // Messages whose table row has no code are not recorded.
    if (row.code.empty()) {
        return;
    }
    std::int64_t line = message.line;
    Span where = message.span;
    // For a reference or symbol subject, the diagnostic moves to that entry's line and span.
    // messageLine, set in add, still keeps message.line.
    switch (message.subject) {
        case Message::Subject::none:
            break;
        case Message::Subject::labelReference:
        case Message::Subject::constantReference: {
            const bool constant = message.subject == Message::Subject::constantReference;
            const ReferenceRecord& reference =
                (constant ? constantReferences : labelReferences)[message.index];
            line = reference.line;
            where = reference.token;
            break;
        }
        case Message::Subject::label:
        case Message::Subject::constant: {
            const bool constant = message.subject == Message::Subject::constant;
            const SymbolRecord& symbol = (constant ? constants : labels)[message.index];
            line = symbol.line;
            where = symbol.span;
            break;
        }
    }
    add(row.severity, row.code, line, where, message);
}

void AssemblyRecord::add(Severity severity, std::string_view code, std::int64_t line, Span where,
                         const Message& message) {
    Diagnostic diagnostic;
    diagnostic.severity = severity;
    diagnostic.code = code;
    diagnostic.line = line;
    diagnostic.span = where;
    renderDescription(diagnostic.message, message);
    diagnostic.messageId = message.id;
    diagnostic.messageLine = message.line;
    // An error already preceded by the first one is marked as after it, unless it continues that
    // one's lines. firstError takes the index this diagnostic is about to occupy.
    if (severity == Severity::error) {
        diagnostic.afterFirstError = firstError.has_value() && !message.continuesPrevious;
        if (!firstError) {
            firstError = diagnostics.size();
        }
    }
    diagnostics.push_back(std::move(diagnostic));
}

}  // namespace zoltas
