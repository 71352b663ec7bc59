// The structured record of a run, for the tools: what every line was and placed, every symbol
// and reference with its line, every error and warning with its line and the exact text zoltas
// prints for it. It listens to the passes; they do not know it is there.
#pragma once

#include <climits>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "source/run_listener.h"

namespace zoltas {

// What a line was and placed. The record keeps it packed (see LineTable) and hands it out as
// this value.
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

// Every line of the source in order, line 1 first, in 32 bytes a line: a tool keeps one for each
// line, and the memory and its page faults are most of what a tool adds to zoltas's own run.
// A line's number is its place; its offset is kept to 32 bits, with the lines where the offset
// passes a multiple of 4 GiB on the side; and the rare line of 65,535 bytes or more (or placing
// as many words) is kept whole on the side.
//
// A tool that reads each line only as it is read (see AssemblyRecord::lineHook) keeps where the
// lines lie and nothing else, in 8 bytes a line: keepExtentsOnly, before the first line.
class LineTable {
  public:
    // Adds the next line: `line.number` is size() + 1, and its offset at least the last's.
    void push_back(const LineRecord& line);
    void reserve(std::size_t count) {
        extentsOnly_ ? extents_.reserve(count) : packed_.reserve(count);
    }
    void keepExtentsOnly() { extentsOnly_ = true; }
    [[nodiscard]] bool extentsOnly() const { return extentsOnly_; }
    [[nodiscard]] std::size_t size() const {
        return extentsOnly_ ? extents_.size() : packed_.size();
    }
    [[nodiscard]] bool empty() const { return size() == 0; }
    // The whole record of a line; a table that keeps extents only has none (std::logic_error).
    [[nodiscard]] LineRecord operator[](std::size_t index) const;
    [[nodiscard]] LineRecord back() const { return (*this)[size() - 1]; }
    // Where line `index` lies in the source, its offset and length, without the rest.
    [[nodiscard]] std::pair<std::uint64_t, std::uint32_t> extent(std::size_t index) const;

    // Lines by value, in order; random access, so that a line can be found by its offset.
    class Iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = LineRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = LineRecord;

        Iterator() = default;
        Iterator(const LineTable* table, std::size_t index) : table_(table), index_(index) {}
        LineRecord operator*() const { return (*table_)[index_]; }
        LineRecord operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator++() { return *this += 1; }
        Iterator operator++(int) { return std::exchange(*this, *this + 1); }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator--(int) { return std::exchange(*this, *this - 1); }
        Iterator& operator+=(difference_type n) {
            index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
            return *this;
        }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
        friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
        friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const Iterator& a, const Iterator& b) {
            return a.index_ <=> b.index_;
        }

      private:
        const LineTable* table_ = nullptr;
        std::size_t index_ = 0;
    };
    [[nodiscard]] Iterator begin() const { return {this, 0}; }
    [[nodiscard]] Iterator end() const { return {this, size()}; }

  private:
    static constexpr std::uint16_t kWide = 0xFFFF;  // in `length`: the line is on the side

    struct Packed {
        std::uint32_t offset;  // its low 32 bits
        std::uint16_t length;
        std::uint16_t wordsPlaced;
        std::uint16_t name[2];
        std::uint16_t argument[2];
        std::uint16_t ignored[2];
        std::uint16_t skippedColumn;  // kWide for kNoColumn
        std::uint16_t addressBefore;
        std::uint16_t addressAfter;
        std::uint16_t opcodeWord;
        LineClass lineClass;
        DirectiveKind directive;
        std::int8_t controlIndex;
        std::uint8_t flags;  // instructionWords in bits 0 and 1, failed, remark
    };
    static_assert(sizeof(Packed) == 32);

    [[nodiscard]] LineRecord wideLine(std::size_t index) const;
    [[nodiscard]] std::uint64_t carriesBefore(std::size_t index) const;

    struct Extent {
        std::uint32_t offset;  // its low 32 bits
        std::uint32_t length;
    };

    std::vector<Packed> packed_;
    std::vector<Extent> extents_;  // instead of packed_, with keepExtentsOnly
    bool extentsOnly_ = false;
    // The index of each line where the offset's bits above the low 32 go up by one.
    std::vector<std::size_t> offsetCarries_;
    // The lines too long to pack, by index, in order.
    std::vector<std::pair<std::size_t, LineRecord>> wide_;
};

// Unpacked where it is read: the tools read every line, some more than once.
inline LineRecord LineTable::operator[](std::size_t index) const {
    if (extentsOnly_) {
        throw std::logic_error("the record of this run keeps only where its lines lie");
    }
    const Packed& packed = packed_[index];
    if (packed.length == kWide) {
        return wideLine(index);
    }
    const std::uint64_t carries = offsetCarries_.empty() ? 0 : carriesBefore(index);
    LineRecord line;
    line.number = static_cast<std::int64_t>(index) + 1;
    line.offset = (carries << 32) | packed.offset;
    line.length = packed.length;
    line.wordsPlaced = packed.wordsPlaced;
    line.name = {packed.name[0], packed.name[1]};
    line.argument = {packed.argument[0], packed.argument[1]};
    line.ignored = {packed.ignored[0], packed.ignored[1]};
    line.skippedColumn = packed.skippedColumn == kWide ? kNoColumn : packed.skippedColumn;
    line.addressBefore = packed.addressBefore;
    line.addressAfter = packed.addressAfter;
    line.opcodeWord = packed.opcodeWord;
    line.lineClass = packed.lineClass;
    line.directive = packed.directive;
    line.controlIndex = packed.controlIndex;
    line.instructionWords = packed.flags & 3;
    line.failed = (packed.flags & 4) != 0;
    line.remark = (packed.flags & 8) != 0;
    return line;
}

inline std::pair<std::uint64_t, std::uint32_t> LineTable::extent(std::size_t index) const {
    if (extentsOnly_) {
        const std::uint64_t carries = offsetCarries_.empty() ? 0 : carriesBefore(index);
        return {(carries << 32) | extents_[index].offset, extents_[index].length};
    }
    const Packed& packed = packed_[index];
    if (packed.length == kWide) {
        const LineRecord line = wideLine(index);
        return {line.offset, line.length};
    }
    const std::uint64_t carries = offsetCarries_.empty() ? 0 : carriesBefore(index);
    return {(carries << 32) | packed.offset, packed.length};
}

// Numbers, references and symbols are kept in 24 bytes each, lines by number in 32 bits: a
// source of 2^32 lines would need a record of 128 GiB for its lines alone.
struct NumberRecord {
    std::uint32_t line = 0;
    Span text;  // what was given to the number reader
    // What it read, from the start of `text` to the end of the last digit.
    std::uint32_t digitsEnd = 0;
    std::optional<std::int32_t> value;

    [[nodiscard]] Span digits() const { return {text.begin, digitsEnd}; }
};

struct ReferenceRecord {
    std::uint32_t line = 0;
    Span token;                           // from the "/" or "\" to the end of the name
    std::optional<std::uint32_t> symbol;  // the entry it resolved to
    std::uint16_t address = 0;            // of the word it patches
    bool constant = false;                // "\" rather than "/"

    [[nodiscard]] Span name() const { return {token.begin + 1, token.end}; }
};

// A label or constant. Its name is the text of `span` on its line; the built-in entry 0 of each
// table, AssembleAddress, has no line.
struct SymbolRecord {
    std::uint32_t line = 0;
    std::uint32_t uses = 0;
    Span span;
    // The entry that a lookup of this name reaches: this one, or an earlier one of the same name.
    std::uint32_t reached = 0;
    std::uint16_t value = 0;
    bool constant = false;
};
static_assert(sizeof(NumberRecord) <= 24 && sizeof(ReferenceRecord) <= 24 &&
              sizeof(SymbolRecord) <= 24);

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

    // Told of every line as it is recorded, with its text, once the line's number, reference
    // and definition are in the record: a tool that reads each line once reads it here, and
    // need not keep it.
    std::function<void(const AssemblyRecord& record, const LineRecord& line, std::string_view text)>
        lineHook;

    LineTable lines;
    // Every word that pass 1 placed, as it placed it, line after line: each line's wordsPlaced in
    // turn. A word left to pass 2 or 3 is kept as the image held it then. With
    // lines.keepExtentsOnly(), only the last line's words, and only the last line's number.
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
