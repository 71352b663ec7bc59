// The structured record of a run, for the tools: what every line was and placed, every symbol
// and reference with its line, every error and warning with its line and the exact text zoltas
// prints for it. It listens to the passes; they do not know it is there.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source/run_listener.h"

namespace zoltas {

// A line's record; packed, since a tool keeps one for every line of the source.
struct LineRecord {
    std::int64_t number = 0;
    std::uint64_t offset = 0;       // of the line's first byte in the source
    std::uint32_t length = 0;       // without its line end
    std::uint32_t wordsPlaced = 0;  // from addressBefore on, one after the other
    // The directive's name or data selector, the mnemonic, or the label's name.
    Span name;
    // The directive's argument, or the instruction's operand.
    Span argument;
    // Text on the line that nothing reads: after a one-word mnemonic or an operand, after a
    // label's ":", after the token of ".org" or ".lim".
    Span ignored;
    // The character after a directive's name that is skipped whatever it is, or kNoColumn.
    std::uint32_t skippedColumn = kNoColumn;
    std::uint16_t addressBefore = 0;
    std::uint16_t addressAfter = 0;
    std::uint16_t opcodeWord = 0;
    LineClass lineClass = LineClass::notRead;
    DirectiveKind directive = DirectiveKind::unknown;
    std::int8_t controlIndex = -1;  // into controlDirectiveNames()
    std::uint8_t instructionWords = 0;
    bool failed = false;  // the line has an error: zoltas would end the run here
    bool remark = false;  // a mnemonic of one character or one that begins with ";" or "."
};

struct NumberRecord {
    std::int64_t line = 0;
    Span text;    // what was given to the number reader
    Span digits;  // what it read, from the start of `text` to the end of the last digit
    std::optional<std::int32_t> value;
};

struct ReferenceRecord {
    std::int64_t line = 0;
    Span token;  // from the "/" or "\" to the end of the name
    Span name;
    std::optional<std::uint32_t> symbol;  // the entry it resolved to
    std::uint16_t address = 0;            // of the word it patches
    std::uint64_t word = 0;               // that word's index into AssemblyRecord::words
    bool constant = false;                // "\" rather than "/"
};

// A label or constant. Its name is the text of `span` on its line; the built-in entry 0 of each
// table, AssembleAddress, has no line.
struct SymbolRecord {
    std::int64_t line = 0;
    std::int64_t uses = 0;
    Span span;
    // The entry that a lookup of this name reaches: this one, or an earlier one of the same name.
    std::uint32_t reached = 0;
    std::uint16_t value = 0;
    bool constant = false;
};

struct Diagnostic {
    Severity severity = Severity::error;
    // A stable name: "invalid-instruction", "unused-label", ...; a name of a table, never freed.
    std::string_view code;
    std::int64_t line = 0;  // 0 when no line is concerned
    Span span;
    std::string message;  // the description: what zoltas prints without its line tag
    // For the run's own: the message zoltas prints and the line its tag names (which is not
    // `line` when the diagnostic points at a reference or a symbol); see zoltasText.
    std::optional<MessageId> messageId;
    std::int64_t messageLine = 0;
    // A related place, shown as a note: where a symbol was first defined.
    std::int64_t relatedLine = 0;
    Span relatedSpan;
    std::string_view relatedMessage;  // a text of the program's own, never freed
    // An error after the one zoltas reports: zoltas stops at the first and never meets it.
    bool afterFirstError = false;
};

// Exactly what zoltas prints for a diagnostic of the run (warnings it hides included); empty for
// one that zoltas does not know.
[[nodiscard]] std::string zoltasText(const Diagnostic& diagnostic);

class AssemblyRecord : public RunListener {
  public:
    // Holds the built-in AssembleAddress, entry 0 of both tables.
    AssemblyRecord();

    std::vector<LineRecord> lines;
    // Every word that pass 1 placed, as it placed it, line after line: each line's wordsPlaced in
    // turn. A word left to pass 2 or 3 is kept as the image held it then.
    std::vector<std::uint16_t> words;
    std::vector<NumberRecord> numbers;
    std::vector<ReferenceRecord> labelReferences;
    std::vector<ReferenceRecord> constantReferences;
    std::vector<SymbolRecord> labels;
    std::vector<SymbolRecord> constants;
    std::vector<Diagnostic> diagnostics;
    // The index into `diagnostics` of the error zoltas reports, if any.
    std::optional<std::size_t> firstError;

    PassOneEnd passOneEnd = PassOneEnd::endOfSource;
    std::int64_t passOneEndLine = 0;

    void message(const Message& message) override;
    void lineRead(const LineEvent& line) override;
    void resolved(bool constant, std::size_t reference, std::size_t symbol) override;
    void lineNotRead(std::int64_t number, std::string_view text, std::uint64_t offset,
                     std::uint16_t address) override;
    void passesEnded(const AssemblyState& state, PassOneEnd end, std::int64_t endLine) override;

  private:
    void add(Severity severity, std::string_view code, std::int64_t line, Span where,
             const Message& message);
};

}  // namespace zoltas
