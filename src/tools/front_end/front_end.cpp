#include "tools/front_end/front_end.h"

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <unordered_map>

#include "assembly/line_loop.h"
#include "isa/instruction_table.h"
#include "messages/emitter.h"
#include "messages/reporter.h"
#include "source/control_directives.h"
#include "source/data_directives.h"
#include "source/syntax.h"
#include "symbols/label_definition.h"
#include "tools/common/analysis.h"
#include "tools/front_end/expression.h"

namespace zoltas {

namespace {

namespace codes = front_end_codes;

// Includes and macro uses nest at most this deep.
constexpr std::size_t kDeepest = 64;
// No file is read further, and no expansion writes more: a file that never ends (/dev/zero) or a
// macro that uses another many times over, many levels deep, stops here with an error. With the
// map and the files read, the plain source's bound keeps the whole run below about 1.2 GB.
constexpr std::size_t kLargestFile = kLargestSource;
constexpr std::size_t kLargestPlain = std::size_t{512} << 20;
// The lines of included files and of macro bodies, each time they are read, count together.
constexpr std::int64_t kMostExpandedLines = std::int64_t{1} << 22;
// No line that a macro's arguments make is longer, unless its body line already is: a use that
// passes an argument on several times over, many levels deep, makes lines that grow as fast.
constexpr std::size_t kLongestMadeLine = std::size_t{16} << 20;

constexpr std::string_view kCommandLine = "<command-line>";
constexpr std::string_view kUnclosedBrace = "No \"}\" closes this \"{\"";

std::string tooDeep() {
    return "Includes and macro uses nest deeper than " + std::to_string(kDeepest);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameCharacter(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}

std::string folded(std::string_view name) {
    std::string text(name);
    std::transform(text.begin(), text.end(), text.begin(), foldAscii);
    return text;
}

Span spanAt(std::size_t begin, std::size_t end) {
    return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
}

}  // namespace

std::string tooLargeMessage(const std::string& name) {
    return "\"" + name + "\" is larger than " + std::to_string(kLargestFile >> 20) + " MiB";
}

namespace {

// Reads the rest of `input` into `text`, never further than kLargestFile and a byte; false after
// a read error.
bool readWhole(std::istream& input, std::string& text) {
    return readWholeStream(input, text, kLargestFile);
}

// The lines of a text as zoltas reads them: up to each line feed, a carriage return right before
// it dropped; a last line without a line feed is a line, and there is none after a final one.
class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        if (at_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) {
            line = text_.substr(at_);
            at_ = text_.size();
            return true;
        }
        line = text_.substr(at_, end - at_);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        at_ = end + 1;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// An extension directive: its name right after the ".", then the end of the line or a blank,
// TAB or ";".
enum class Extension : std::uint8_t {
    none,
    include,
    ifDirective,
    elif,
    elseDirective,
    fi,
    macro,
    mend
};

Extension extensionOf(std::string_view line) {
    if (line.size() < 3 || line[0] != '.' ||
        (line[1] != 'i' && line[1] != 'e' && line[1] != 'f' && line[1] != 'm')) {
        return Extension::none;
    }
    static constexpr std::pair<std::string_view, Extension> kNames[] = {
        {"include", Extension::include}, {"if", Extension::ifDirective},
        {"elif", Extension::elif},       {"else", Extension::elseDirective},
        {"fi", Extension::fi},           {"macro", Extension::macro},
        {"mend", Extension::mend},
    };
    for (const auto& [name, extension] : kNames) {
        if (line.substr(1, name.size()) == name &&
            (line.size() == name.size() + 1 || isSeparator(line[name.size() + 1]))) {
            return extension;
        }
    }
    return Extension::none;
}

// zoltas's ".end": any directive line that begins with it (".endif" and ".endm" too).
bool isEndDirective(std::string_view line) {
    return line.starts_with(".end");
}

// The argument text of an extension directive, after its name and blanks.
std::size_t argumentStart(std::string_view line, std::size_t nameLength) {
    std::size_t at = 1 + nameLength;
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    return at;
}

// Whether the rest of a line from `at` is empty or a comment (blanks, then ";" or nothing).
bool onlyCommentFrom(std::string_view line, std::size_t at) {
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    return at == line.size() || line[at] == ';';
}

// A macro's definition.
struct Macro {
    std::string name;
    std::vector<std::string> parameters;  // folded
    struct BodyLine {
        std::string text;
        std::uint32_t file;
        std::int64_t line;
    };
    std::vector<BodyLine> body;
    // The names of labels defined in the body that begin with "@": few, so a list.
    std::vector<std::string> locals;
    [[nodiscard]] bool isLocal(std::string_view name) const {
        return std::any_of(locals.begin(), locals.end(),
                           [&](const std::string& local) { return equalFolded(local, name); });
    }
    SourcePlace defined;
};

// Where the columns of a line made by the front end come from; nothing for a line as written.
using ColumnMap = ColumnRuns;

// One layer of text made from another: what it says, and where its columns came from.
struct MadeText {
    std::string text;
    ColumnRuns columns;

    void copy(std::string_view from, std::size_t fromColumn) {
        if (from.empty()) {
            return;
        }
        const auto made = static_cast<std::uint32_t>(text.size());
        const bool continues = !columns.empty() && columns.back().copies &&
                               columns.back().original + (made - columns.back().made) == fromColumn;
        if (!continues) {
            columns.push_back({made, static_cast<std::uint32_t>(fromColumn), true});
        }
        text += from;
    }
    void stand(std::string_view made, std::size_t forColumn) {
        if (made.empty()) {
            return;
        }
        columns.push_back({static_cast<std::uint32_t>(text.size()),
                           static_cast<std::uint32_t>(forColumn), false});
        text += made;
    }
    // The end of the made line is the end of the original.
    void finish(std::size_t endColumn) {
        const auto made = static_cast<std::uint32_t>(text.size());
        if (columns.empty() || originalColumn(columns.data(), columns.size(), made) != endColumn) {
            columns.push_back({made, static_cast<std::uint32_t>(endColumn), true});
        }
    }
};

// The layout so far: zoltas's own pass 1 run over the plain lines as they are made, when an
// expression needs to know an address or a symbol. It reads a line only once all before it are
// made.
class Layout : public RunListener {
  public:
    Layout()
        : reporter_(nowhere_),
          emitter_(reporter_, *this, state_.warningsEnabled),
          passOne_(state_, emitter_, *this, ErrorPolicy::goOn) {}

    // Reads every whole line of `plain` not yet read; `all` reads a last line without a line
    // feed too.
    void catchUp(const std::string& plain, bool all = false) {
        while (open_ && fed_ < plain.size()) {
            std::size_t end = plain.find('\n', fed_);
            if (end == std::string::npos) {
                if (!all) {
                    return;
                }
                end = plain.size();
            }
            std::string_view line(plain.data() + fed_, end - fed_);
            if (end < plain.size() && line.ends_with('\r')) {
                line.remove_suffix(1);  // as zoltas reads it
            }
            const std::uint64_t offset = fed_;
            fed_ = end + 1;
            open_ = passOne_.read(line, offset);
        }
    }

    const AssemblyState& state() const { return state_; }
    const SymbolTable& table(SymbolKind kind) const {
        return kind == SymbolKind::label ? state_.labels : state_.constants;
    }
    // The plain line that defined entry `index` of the labels or the constants; 0 for the
    // built-in one.
    std::int64_t definitionLine(SymbolKind kind, std::size_t index) const {
        const auto& lines = kind == SymbolKind::label ? labelLines_ : constantLines_;
        return index < lines.size() ? lines[index] : 0;
    }
    // The address at which plain line `line` began, if pass 1 read it.
    std::optional<std::uint16_t> addressOf(std::int64_t line) const {
        if (line < 1 || static_cast<std::uint64_t>(line) > addresses_.size()) {
            return std::nullopt;
        }
        return addresses_[line - 1];
    }
    std::int64_t linesRead() const { return static_cast<std::int64_t>(addresses_.size()); }

    void lineRead(const LineEvent& event) override {
        addresses_.push_back(event.addressBefore);
        if (event.reading.definition && event.reading.result != LineResult::abortRun) {
            (event.reading.definition->constant ? constantLines_ : labelLines_)
                .push_back(event.number);
        }
    }

  private:
    std::ostream nowhere_{nullptr};
    AssemblyState state_;
    Reporter reporter_;
    Emitter emitter_;
    PassOne passOne_;
    std::size_t fed_ = 0;
    bool open_ = true;
    std::vector<std::int64_t> labelLines_{0};
    std::vector<std::int64_t> constantLines_{0};
    std::vector<std::uint16_t> addresses_;
};

// Where an expression stands, which decides what it may name.
enum class ExpressionUse : std::uint8_t { word, constant, layout };

// An expression evaluated once the layout is known.
// Where an expression was written: its place, and, for one on a line the front end made, the
// columns of that line (`at` its "{").
struct ExpressionPlace {
    SourcePlace where;
    ColumnRuns columns;
    std::size_t at = 0;

    // The place of `span` of the expression: the whole expression where it falls in text put in
    // place of a macro's parameter.
    [[nodiscard]] SourcePlace of(Span span) const {
        SourcePlace place = where;
        if (columns.empty()) {
            place.span = {where.span.begin + span.begin, where.span.begin + span.end};
            return place;
        }
        const auto column = [&](std::uint32_t c) {
            return originalColumn(columns.data(), columns.size(),
                                  static_cast<std::uint32_t>(at + c));
        };
        if (column(span.begin) < column(span.end)) {
            place.span = {column(span.begin), column(span.end)};
        }
        return place;
    }
};

struct Deferred {
    std::int64_t plainLine = 0;
    std::size_t offset = 0;  // of its one-character stand-in in the plain text
    std::string text;        // with its braces
    ExpressionPlace where;
    std::uint32_t use = SourceMap::kNoUse;
    bool comment = false;  // the original text follows as a comment
    enum class State : std::uint8_t { waiting, evaluating, done } state = State::waiting;
    std::int32_t value = 0;
};

class Expander {
  public:
    Expander(FileSystem& files, const FrontEndOptions& options)
        : files_(files), options_(options) {}

    FrontEndResult run(const std::string& name, std::optional<std::string> text);

  private:
    // A file being read, or a macro being expanded: each closes its own conditions.
    struct Frame {
        std::uint32_t file = 0;  // the file whose folder includes are relative to
        std::size_t conditionBase = 0;
        const Macro* macro = nullptr;
        std::uint32_t use = SourceMap::kNoUse;
        std::int64_t serial = 0;  // the expansion's number, for its local labels
    };
    struct Condition {
        bool active = false;  // this branch is assembled
        bool taken = false;   // some branch was
        bool sawElse = false;
        bool parentActive = false;
        SourcePlace where;
        std::uint32_t use = SourceMap::kNoUse;
    };
    // Where a line came from.
    struct Origin {
        std::uint32_t file = 0;
        std::int64_t line = 0;
        std::uint32_t use = SourceMap::kNoUse;
    };

    void readFile(std::uint32_t file, std::uint32_t use, bool main);
    void take(std::string_view line, const Origin& origin, Frame& frame, const ColumnMap* columns);
    void closeFrame(const Frame& frame);
    void condition(Extension extension, std::string_view line, const Origin& origin,
                   const Frame& frame, const ColumnMap* columns);
    void include(std::string_view line, const Origin& origin, const Frame& frame,
                 const ColumnMap* columns);
    void defineMacro(std::string_view line, const Origin& origin, const ColumnMap* columns);
    void expand(const Macro& macro, std::string_view line, std::size_t argumentsColumn,
                const Origin& origin, const ColumnMap* columns);
    void emitPlain(std::string_view line, const Origin& origin, const ColumnMap* columns);
    void emitAsComment(std::string_view line, const Origin& origin, const ColumnMap* columns);
    void emit(std::string_view text, const Origin& origin, const ColumnMap* columns,
              bool commented = false);
    std::optional<std::int32_t> evaluateNow(std::string_view text, ExpressionUse use,
                                            const ExpressionPlace& where, std::uint32_t macroUse,
                                            bool soft);
    void finish();
    std::int32_t evaluateDeferred(Deferred& deferred);

    bool active() const { return conditions_.empty() || conditions_.back().active; }
    std::optional<std::uint32_t> openFile(const std::string& name, const SourcePlace& from,
                                          std::uint32_t use, const std::optional<FileKey>& key);
    std::optional<std::uint32_t> readBefore(const std::string& name,
                                            const std::optional<FileKey>& key);
    bool exists(const std::string& name);
    std::optional<FileKey> identity(const std::string& name);
    void error(std::string_view code, const SourcePlace& where, std::uint32_t use,
               std::string message);
    ExpressionPlace placeOfExpression(const Origin& origin, const ColumnMap* columns,
                                      std::size_t begin, std::size_t end) const {
        return {placeOf(origin, columns, begin, end), columns ? *columns : ColumnRuns{}, begin};
    }
    SourcePlace placeOf(const Origin& origin, const ColumnMap* columns, std::size_t begin,
                        std::size_t end) const;
    void writeDefines();
    // Whether the layout so far defines the symbol on a plain line before `before`; if so, its
    // definition counts as named.
    bool definedBefore(SymbolKind kind, std::string_view name, std::int64_t before);
    // An expression named entry `index` of the labels or constants, defined on plain line `line`.
    void named(SymbolKind kind, std::size_t index, std::int64_t line);
    // Whether the source is plain: no brace, no directive of the front end. It then comes out as
    // it went in, without being read line by line.
    bool takeAsPlain();

    friend class NowScope;
    friend class FinalScope;

    FileSystem& files_;
    const FrontEndOptions& options_;
    FrontEndResult result_;
    std::vector<Frame*> frames_;
    std::vector<std::optional<FileKey>> openKeys_;  // of the files being read, for cycles
    std::vector<std::optional<FileKey>> fileKeys_;  // of each file of the map
    // What the file system says of each name, asked once: a file included many times over is
    // looked up once, not each time.
    std::unordered_map<std::string, bool> exists_;
    std::unordered_map<std::string, std::optional<FileKey>> identities_;
    std::unordered_map<std::string, std::uint32_t> readByName_;
    std::vector<Condition> conditions_;
    std::vector<std::unique_ptr<Macro>> macros_;
    std::unordered_map<std::string, const Macro*> macroByName_;  // folded
    std::array<bool, 256> macroInitials_{};  // the first letters of their names, folded
    Macro* defining_ = nullptr;              // the macro whose body is being read
    bool skippingDefinition_ = false;        // a definition in a branch not taken
    std::unique_ptr<Macro> skipped_;
    std::int64_t expansions_ = 0;
    std::int64_t expandedLines_ = 0;
    bool stopped_ = false;   // ".end" was met
    bool tooLarge_ = false;  // a bound was met: the expansion stops
    std::unique_ptr<Layout> layout_;
    AssemblyState probe_;  // only read: how zoltas reads a line does not depend on the state
    bool laterNamed_ = false;
    bool lineFeedAdded_ = false;
    bool returnAdded_ = false;   // the last line written ends in a carriage return, kept by another
    std::string commented_;      // a line written as a comment, its memory kept from line to line
    ColumnMap composed_;         // the columns of the line being written, likewise
    std::deque<MadeText> made_;  // the lines of each level of macro expansion, likewise
    MadeText plainMade_;         // a line with its expression's value, likewise
    // For each error, the plain line it belongs to, so that they are told in the order of the
    // lines although some are found only once the layout is known.
    std::vector<std::int64_t> errorLines_;
    std::int64_t evaluatingLine_ =
        0;  // the line of the expression evaluated late  // the last line emitted got a line feed
            // // the last expression evaluated at once named a later symbol
    std::vector<Deferred> deferred_;
    std::unordered_map<std::int64_t, std::size_t> deferredConstants_;  // plain line -> deferred
    std::uint32_t commandLineFile_ = UINT32_MAX;
};

// The scope of a -D value: numbers only.
class NumbersOnly : public ExpressionScope {
  public:
    std::optional<std::int32_t> symbol(SymbolKind, std::string_view,
                                       std::string& failure) override {
        failure = "it names no label or constant";
        return std::nullopt;
    }
    bool defined(SymbolKind, std::string_view) override { return false; }
    std::optional<std::int32_t> here(std::string& failure) override {
        failure = "it stands on no line, so it has no \"*\"";
        return std::nullopt;
    }
};

// Symbols as the layout so far has them: for .org, .rel, .lim and the conditions, and for an
// expression that may be known at once.
class NowScope : public ExpressionScope {
  public:
    NowScope(Expander& expander, ExpressionUse use) : expander_(expander), use_(use) {}

    std::optional<std::int32_t> symbol(SymbolKind kind, std::string_view name,
                                       std::string& failure) override {
        Layout& layout = *expander_.layout_;
        const SymbolTable& table = layout.table(kind);
        const std::optional<std::size_t> index = table.findName(name);
        if (!index) {
            later = true;
            failure = std::string(kind == SymbolKind::label ? "Label \"" : "Constant \"") +
                      std::string(name) + "\" is not defined on an earlier line: " + placeWords() +
                      " may name only labels and constants defined before it";
            return std::nullopt;
        }
        const std::int64_t line = layout.definitionLine(kind, *index);
        if (kind == SymbolKind::constant && expander_.deferredConstants_.count(line) != 0) {
            later = true;
            failure = std::string("Constant \"") + std::string(name) +
                      "\" is not known here: its expression names a later symbol, and " +
                      placeWords() + " may name only values known before it";
            return std::nullopt;
        }
        expander_.named(kind, *index, line);
        // The built-in AssembleAddress holds the address of the line being read.
        return *index == 0 ? layout.state().address : table.values[*index];
    }
    bool defined(SymbolKind kind, std::string_view name) override {
        return expander_.definedBefore(kind, name, before_);
    }
    std::optional<std::int32_t> here(std::string& /*failure*/) override {
        return expander_.layout_->state().address;
    }

    bool later = false;  // a name was not known yet
    // Every symbol the layout so far holds is defined on an earlier line.
    std::int64_t before_ = INT64_MAX;

  private:
    std::string placeWords() const {
        return use_ == ExpressionUse::layout ? ".org, .rel, .lim, .if and .elif"
                                             : "an expression evaluated at its line";
    }
    Expander& expander_;
    ExpressionUse use_;
};

// Symbols once the whole layout is known: for operands, .d words and constants.
class FinalScope : public ExpressionScope {
  public:
    FinalScope(Expander& expander, const Deferred& deferred)
        : expander_(expander), deferred_(deferred) {}

    std::optional<std::int32_t> symbol(SymbolKind kind, std::string_view name,
                                       std::string& failure) override {
        Layout& layout = *expander_.layout_;
        const SymbolTable& table = layout.table(kind);
        const std::optional<std::size_t> index = table.findName(name);
        if (!index) {
            failure = std::string(kind == SymbolKind::label ? "Undefined label \""
                                                            : "Undefined constant \"") +
                      std::string(name) + "\"";
            return std::nullopt;
        }
        const std::int64_t line = layout.definitionLine(kind, *index);
        expander_.named(kind, *index, line);
        if (kind == SymbolKind::constant) {
            const auto it = expander_.deferredConstants_.find(line);
            if (it != expander_.deferredConstants_.end()) {
                Deferred& other = expander_.deferred_[it->second];
                if (other.state == Deferred::State::evaluating) {
                    failure = "Constant \"" + std::string(name) +
                              "\" is defined by an expression that needs its own value";
                    return std::nullopt;
                }
                return toWord(expander_.evaluateDeferred(other));
            }
        }
        return table.values[*index];
    }
    bool defined(SymbolKind kind, std::string_view name) override {
        return expander_.definedBefore(kind, name, deferred_.plainLine);
    }
    std::optional<std::int32_t> here(std::string& failure) override {
        const auto address = expander_.layout_->addressOf(deferred_.plainLine);
        if (!address) {
            failure = "The line's address is not known";
            return std::nullopt;
        }
        return *address;
    }

  private:
    Expander& expander_;
    const Deferred& deferred_;
};

void Expander::error(std::string_view code, const SourcePlace& where, std::uint32_t use,
                     std::string message) {
    PlacedDiagnostic diagnostic;
    diagnostic.code = code;
    diagnostic.place = where;
    diagnostic.use = use;
    diagnostic.message = std::move(message);
    result_.diagnostics.push_back(std::move(diagnostic));
    errorLines_.push_back(evaluatingLine_ > 0 ? evaluatingLine_ : result_.map.lineCount() + 1);
}

SourcePlace Expander::placeOf(const Origin& origin, const ColumnMap* columns, std::size_t begin,
                              std::size_t end) const {
    const auto at = [&](std::size_t column) -> std::uint32_t {
        const auto c = static_cast<std::uint32_t>(column);
        return columns == nullptr ? c : originalColumn(columns->data(), columns->size(), c);
    };
    SourcePlace where{origin.file, origin.line, {at(begin), at(end)}};
    if (where.span.end < where.span.begin) {
        where.span.end = where.span.begin;
    }
    return where;
}

std::optional<std::uint32_t> Expander::openFile(const std::string& name, const SourcePlace& from,
                                                std::uint32_t use,
                                                const std::optional<FileKey>& key) {
    std::unique_ptr<InputFile> input;
    try {
        input = files_.openForReading(name);
    } catch (const std::ios_base::failure&) {
    }
    if (!input) {
        error(codes::include, from, use, "Cannot open \"" + name + "\"");
        return std::nullopt;
    }
    std::string text;
    bool failed = false;
    try {
        failed = !readWhole(*input, text);
    } catch (const std::ios_base::failure&) {
        failed = true;
    }
    if (text.size() > kLargestFile) {
        error(codes::include, from, use, tooLargeMessage(name));
        return std::nullopt;
    }
    if (failed) {
        error(codes::include, from, use, "Cannot read \"" + name + "\"");
        return std::nullopt;
    }
    result_.map.fileNames.push_back(name);
    result_.map.fileTexts.push_back(std::move(text));
    fileKeys_.push_back(key);
    return static_cast<std::uint32_t>(result_.map.fileNames.size() - 1);
}

// The file of the map that `name` reaches, if it was read before from the same folder (whose
// includes it finds alike): read once, it is kept once and named once in the make rule.
std::optional<std::uint32_t> Expander::readBefore(const std::string& name,
                                                  const std::optional<FileKey>& key) {
    if (const auto it = readByName_.find(name); it != readByName_.end()) {
        return it->second;
    }
    if (!key) {
        return std::nullopt;
    }
    const auto folder = [](const std::string& path) {
        return std::filesystem::path(path).lexically_normal().parent_path();
    };
    for (std::size_t i = 0; i < fileKeys_.size(); ++i) {
        if (fileKeys_[i] == key && folder(result_.map.fileNames[i]) == folder(name)) {
            readByName_.emplace(name, static_cast<std::uint32_t>(i));
            return static_cast<std::uint32_t>(i);
        }
    }
    return std::nullopt;
}

bool Expander::exists(const std::string& name) {
    const auto it = exists_.find(name);
    return it != exists_.end() ? it->second
                               : exists_.emplace(name, files_.exists(name)).first->second;
}

std::optional<FileKey> Expander::identity(const std::string& name) {
    const auto it = identities_.find(name);
    return it != identities_.end() ? it->second
                                   : identities_.emplace(name, files_.identity(name)).first->second;
}

void Expander::writeDefines() {
    if (options_.defines.empty()) {
        return;
    }
    std::string text;
    for (const auto& [name, value] : options_.defines) {
        text += ".c " + name + "=" + value + "\n";
    }
    result_.map.fileNames.emplace_back(kCommandLine);
    result_.map.fileTexts.push_back(text);
    fileKeys_.emplace_back();
    commandLineFile_ = static_cast<std::uint32_t>(result_.map.fileNames.size() - 1);
    std::int64_t number = 0;
    for (const auto& [name, value] : options_.defines) {
        ++number;
        const Origin origin{commandLineFile_, number, SourceMap::kNoUse};
        const std::string line = ".c " + name + "=" + value;
        const SourcePlace where{commandLineFile_, number, spanAt(3, line.size())};
        bool good = !name.empty() && isNameStart(name[0]) &&
                    std::all_of(name.begin(), name.end(), isNameCharacter);
        if (!good) {
            error(codes::define, where, SourceMap::kNoUse,
                  "-D wants NAME or NAME=VALUE, NAME a letter or \"_\" then letters, digits or "
                  "\"_\": \"" +
                      name + "\"");
            continue;
        }
        // The value is an expression of numbers, as between braces: it names no symbol.
        const std::string expression = "{" + value + "}";
        NumbersOnly scope;
        const ExpressionValue evaluated = evaluateExpression(expression, scope);
        const std::optional<std::int32_t> number32 = evaluated.value;
        if (evaluated.error) {
            // The expression's column 1 is the value's first, after "NAME="; its "}", which
            // no one wrote, is the line's end.
            const std::size_t base = 3 + name.size();
            error(codes::define,
                  SourcePlace{commandLineFile_, number,
                              spanAt(std::min(base + evaluated.error->span.begin, line.size()),
                                     std::min(base + evaluated.error->span.end, line.size()))},
                  SourceMap::kNoUse,
                  "-D " + name +
                      " wants a number or an expression of numbers: " + evaluated.error->message);
        }
        // A number zoltas reads whole is written as given.
        const NumberReading asGiven = readNumberPrefix(value);
        const bool plainAlready = !value.empty() && !isBlank(value[0]) && asGiven.value &&
                                  asGiven.digitsEnd == value.size();
        const std::string plainLine =
            ".c " + name + "=" + (plainAlready ? value : plainNumber(number32.value_or(0)));
        emit(plainLine, origin, nullptr);
    }
}

bool Expander::definedBefore(SymbolKind kind, std::string_view name, std::int64_t before) {
    const auto index = layout_->table(kind).findName(name);
    if (!index || layout_->definitionLine(kind, *index) >= before) {
        return false;
    }
    named(kind, *index, layout_->definitionLine(kind, *index));
    return true;
}

void Expander::named(SymbolKind kind, std::size_t index, std::int64_t line) {
    result_.namedByExpressions.push_back(line);
    (kind == SymbolKind::label ? result_.namedLabels : result_.namedConstants)
        .push_back(static_cast<std::uint32_t>(index));
}

bool Expander::takeAsPlain() {
    const std::string& text = result_.map.fileTexts[0];
    if (!options_.defines.empty() || text.find('{') != std::string::npos) {
        return false;
    }
    std::int64_t lines = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (text[at] == '.' &&
            extensionOf(std::string_view(text).substr(at, end - at)) != Extension::none) {
            return false;
        }
        ++lines;
        at = end + 1;
    }
    result_.plain = text;
    result_.map.addLines(0, 1, lines, SourceMap::kNoUse);
    return true;
}

FrontEndResult Expander::run(const std::string& name, std::optional<std::string> text) {
    result_.map.fileNames.push_back(name);
    if (text) {
        result_.map.fileTexts.push_back(std::move(*text));
    } else {
        result_.map.fileTexts.emplace_back();
        // The tools say what zoltas says of a source it cannot read: leave it to them.
        std::unique_ptr<InputFile> input;
        try {
            input = files_.openForReading(name);
            if (input && !readWhole(*input, result_.map.fileTexts.back())) {
                return std::move(result_);
            }
        } catch (const std::ios_base::failure&) {
            return std::move(result_);
        }
        if (!input) {
            return std::move(result_);
        }
        if (result_.map.fileTexts.back().size() > kLargestFile) {
            // zoltas would read on as long as memory lasts (/dev/zero); the front end stops.
            result_.map.fileTexts.back().clear();
            result_.map.fileTexts.back().shrink_to_fit();
            result_.readable = true;
            result_.extended = true;  // no copy of the source: each tool reports the error
            error(codes::tooLarge, SourcePlace{}, SourceMap::kNoUse, tooLargeMessage(name));
            return std::move(result_);
        }
    }
    result_.readable = true;
    openKeys_.push_back(files_.identity(name));
    fileKeys_.push_back(openKeys_.back());
    if (takeAsPlain()) {
        return std::move(result_);
    }
    result_.plain.reserve(result_.map.fileTexts[0].size() + result_.map.fileTexts[0].size() / 2);
    result_.extended = !options_.defines.empty();
    writeDefines();
    readFile(0, SourceMap::kNoUse, true);
    // A source whose last line has no line feed ends so in the plain source too: a carriage
    // return at its end stays the line's own.
    const std::string& source = result_.map.fileTexts[0];
    if (!source.empty() && source.back() != '\n' && lineFeedAdded_ && !tooLarge_ &&
        result_.plain.ends_with('\n')) {
        result_.plain.pop_back();
        if (returnAdded_) {
            result_.plain.pop_back();
        }
    }
    if (defining_ != nullptr || skippingDefinition_) {
        const SourcePlace where = defining_ != nullptr ? defining_->defined : skipped_->defined;
        error(codes::macro, where, SourceMap::kNoUse, "This .macro has no .mend");
    }
    finish();
    const auto sortOnce = [](auto& values) {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
    };
    sortOnce(result_.namedByExpressions);
    sortOnce(result_.namedLabels);
    sortOnce(result_.namedConstants);
    std::vector<std::size_t> order(result_.diagnostics.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return errorLines_[a] < errorLines_[b]; });
    std::vector<PlacedDiagnostic> sorted;
    sorted.reserve(order.size());
    for (const std::size_t i : order) {
        sorted.push_back(std::move(result_.diagnostics[i]));
    }
    result_.diagnostics = std::move(sorted);
    return std::move(result_);
}

void Expander::readFile(std::uint32_t file, std::uint32_t use, bool main) {
    Frame frame{file, conditions_.size(), nullptr, use, 0};
    frames_.push_back(&frame);
    // The text stays where it is: later files are added to the list, not moved into it.
    const std::string_view text = result_.map.fileTexts[file];
    Lines lines(text);
    std::string_view line;
    std::int64_t number = 0;
    const Macro* definingHere = nullptr;
    while (lines.next(line) && !tooLarge_) {
        ++number;
        const Origin origin{file, number, use};
        if (stopped_) {
            if (!main) {
                break;
            }
            // After ".end" zoltas reads nothing; the lines stay as they are.
            emit(line, origin, nullptr);
            continue;
        }
        if (!main && ++expandedLines_ > kMostExpandedLines) {
            tooLarge_ = true;
            error(codes::tooLarge, SourcePlace{file, number, {}}, use,
                  "Includes and macro uses make more than " + std::to_string(kMostExpandedLines) +
                      " lines: does a file include another many times over, many levels deep?");
            break;
        }
        if (defining_ == nullptr && !skippingDefinition_) {
            definingHere = nullptr;
        }
        take(line, origin, frame, nullptr);
        if ((defining_ != nullptr || skippingDefinition_) && definingHere == nullptr) {
            definingHere = defining_ != nullptr ? defining_ : skipped_.get();
        }
    }
    // A definition must end in the file that began it; one left alone (a bad .macro line, or
    // one in a branch not taken) is still open until its .mend too.
    const bool open = defining_ != nullptr ? defining_ == definingHere
                                           : skippingDefinition_ && skipped_.get() == definingHere;
    if (definingHere != nullptr && open) {
        error(codes::macro, definingHere->defined, use, "This .macro has no .mend in its file");
        defining_ = nullptr;
        skippingDefinition_ = false;
    }
    closeFrame(frame);
    frames_.pop_back();
}

void Expander::closeFrame(const Frame& frame) {
    while (conditions_.size() > frame.conditionBase) {
        if (!stopped_ && !tooLarge_) {
            const Condition& open = conditions_.back();
            error(codes::condition, open.where, open.use,
                  frame.macro != nullptr
                      ? "This .if has no .fi in the body of macro " + frame.macro->name
                      : "This .if has no .fi in its file");
        }
        conditions_.pop_back();
    }
}

void Expander::take(std::string_view line, const Origin& origin, Frame& frame,
                    const ColumnMap* columns) {
    const Extension extension = extensionOf(line);
    if (defining_ != nullptr || skippingDefinition_) {
        if (extension == Extension::mend) {
            if (defining_ != nullptr) {
                std::string shown = defining_->name;
                for (std::size_t i = 0; i < defining_->parameters.size(); ++i) {
                    shown += (i == 0 ? " " : ", ") + defining_->parameters[i];
                }
                result_.macros.push_back(std::move(shown));
                macroByName_.emplace(folded(defining_->name), defining_);
                macroInitials_[static_cast<unsigned char>(foldAscii(defining_->name[0]))] = true;
            }
            defining_ = nullptr;
            skippingDefinition_ = false;
        } else if (extension == Extension::macro) {
            error(codes::macro, placeOf(origin, columns, 0, line.size()), origin.use,
                  "A macro cannot be defined inside another");
        } else if (defining_ != nullptr) {
            defining_->body.push_back({std::string(line), origin.file, origin.line});
            if (classifyLine(line) == LineClass::label) {
                const std::string_view label = labelName(line);
                if (label.starts_with('@') && !defining_->isLocal(label)) {
                    defining_->locals.emplace_back(label);
                }
            }
        }
        emitAsComment(line, origin, columns);
        return;
    }
    switch (extension) {
        case Extension::ifDirective:
        case Extension::elif:
        case Extension::elseDirective:
        case Extension::fi:
            condition(extension, line, origin, frame, columns);
            emitAsComment(line, origin, columns);
            return;
        default:
            break;
    }
    if (!active()) {
        if (extension == Extension::macro) {
            skippingDefinition_ = true;
            skipped_ = std::make_unique<Macro>();
            skipped_->defined = placeOf(origin, columns, 0, line.size());
        }
        emitAsComment(line, origin, columns);
        return;
    }
    switch (extension) {
        case Extension::include:
            emitAsComment(line, origin, columns);
            include(line, origin, frame, columns);
            return;
        case Extension::macro:
            emitAsComment(line, origin, columns);
            defineMacro(line, origin, columns);
            return;
        case Extension::mend:
            error(codes::macro, placeOf(origin, columns, 0, line.size()), origin.use,
                  ".mend without .macro");
            emitAsComment(line, origin, columns);
            return;
        default:
            break;
    }
    if (isEndDirective(line)) {
        emit(line, origin, columns);
        stopped_ = true;
        return;
    }
    if (!macroByName_.empty() && line.size() >= 2 && line[0] == '\t') {
        // A macro's name is cut at the first blank, TAB or ";", whatever follows.
        std::size_t end = 1;
        while (end < line.size() && !isSeparator(line[end])) {
            ++end;
        }
        // Most lines are told apart from macro uses by their first letter, without a lookup.
        const std::string_view mnemonic = line.substr(1, end - 1);
        const bool maybe =
            !mnemonic.empty() && macroInitials_[static_cast<unsigned char>(foldAscii(mnemonic[0]))];
        const auto it = maybe ? macroByName_.find(folded(mnemonic)) : macroByName_.end();
        if (it != macroByName_.end()) {
            const std::size_t arguments = std::min(end + 1, line.size());
            expand(*it->second, line, arguments, origin, columns);
            return;
        }
    }
    emitPlain(line, origin, columns);
}

void Expander::condition(Extension extension, std::string_view line, const Origin& origin,
                         const Frame& frame, const ColumnMap* columns) {
    const SourcePlace whole = placeOf(origin, columns, 0, line.size());
    const bool open = conditions_.size() > frame.conditionBase;
    const std::size_t nameLength = extension == Extension::ifDirective ? 2
                                   : extension == Extension::fi        ? 2
                                                                       : 4;
    const auto value = [&]() -> bool {
        const std::size_t at = argumentStart(line, nameLength);
        if (at >= line.size() || line[at] != '{') {
            error(codes::condition, placeOf(origin, columns, at, line.size()), origin.use,
                  std::string(extension == Extension::ifDirective ? ".if" : ".elif") +
                      " wants an expression in braces: .if {EXPR}");
            return false;
        }
        const std::size_t close = line.find('}', at);
        if (close == std::string_view::npos) {
            error(codes::expression, placeOf(origin, columns, at, line.size()), origin.use,
                  std::string(kUnclosedBrace));
            return false;
        }
        if (!onlyCommentFrom(line, close + 1)) {
            error(codes::expression, placeOf(origin, columns, close + 1, line.size()), origin.use,
                  "Only a comment may follow the expression");
            return false;
        }
        const auto v =
            evaluateNow(line.substr(at, close + 1 - at), ExpressionUse::layout,
                        placeOfExpression(origin, columns, at, close + 1), origin.use, false);
        return v.value_or(0) != 0;
    };
    if (extension != Extension::ifDirective && !open) {
        error(codes::condition, whole, origin.use,
              std::string(extension == Extension::elif            ? ".elif"
                          : extension == Extension::elseDirective ? ".else"
                                                                  : ".fi") +
                  " without .if" +
                  (frame.macro != nullptr ? " in the body of macro " + frame.macro->name : ""));
        return;
    }
    if (extension != Extension::ifDirective && extension != Extension::fi &&
        !onlyCommentFrom(line, 1 + nameLength) && extension == Extension::elseDirective) {
        error(codes::condition, whole, origin.use, "Only a comment may follow .else");
    }
    if (extension == Extension::fi && !onlyCommentFrom(line, 3)) {
        error(codes::condition, whole, origin.use, "Only a comment may follow .fi");
    }
    switch (extension) {
        case Extension::ifDirective: {
            Condition condition;
            condition.parentActive = active();
            condition.where = whole;
            condition.use = origin.use;
            if (condition.parentActive) {
                condition.active = value();
                condition.taken = condition.active;
            } else {
                condition.taken = true;
            }
            conditions_.push_back(condition);
            return;
        }
        case Extension::elif: {
            Condition& condition = conditions_.back();
            if (condition.sawElse) {
                error(codes::condition, whole, origin.use, ".elif after .else");
                condition.active = false;
                return;
            }
            if (condition.parentActive && !condition.taken) {
                condition.active = value();
                condition.taken = condition.active;
            } else {
                condition.active = false;
            }
            return;
        }
        case Extension::elseDirective: {
            Condition& condition = conditions_.back();
            if (condition.sawElse) {
                error(codes::condition, whole, origin.use, "A second .else for one .if");
            }
            condition.sawElse = true;
            condition.active = condition.parentActive && !condition.taken;
            condition.taken = true;
            return;
        }
        default:
            conditions_.pop_back();
            return;
    }
}

void Expander::include(std::string_view line, const Origin& origin, const Frame& frame,
                       const ColumnMap* columns) {
    const std::size_t at = argumentStart(line, 7);
    const std::size_t close = at < line.size() ? line.find('"', at + 1) : std::string_view::npos;
    if (at >= line.size() || line[at] != '"' || close == std::string_view::npos ||
        close == at + 1 || !onlyCommentFrom(line, close + 1)) {
        error(codes::include, placeOf(origin, columns, at, line.size()), origin.use,
              ".include wants a file name in double quotes: .include \"FILE\"");
        return;
    }
    const SourcePlace where = placeOf(origin, columns, at, close + 1);
    const std::string path(line.substr(at + 1, close - at - 1));
    if (frames_.size() > kDeepest) {
        tooLarge_ = true;  // as for a macro, the expansion stops here
        error(codes::include, where, origin.use, tooDeep());
        return;
    }
    // Relative to the including file's folder, then to each -I folder in order.
    std::vector<std::string> candidates;
    const bool absolute = path.starts_with('/') || (path.size() > 1 && path[1] == ':');
    if (absolute) {
        candidates.push_back(path);
    } else {
        const std::string& including = result_.map.fileNames[frame.file];
        const std::size_t slash = including.find_last_of(
#ifdef _WIN32
            "/\\"
#else
            "/"
#endif
        );
        candidates.push_back(slash == std::string::npos ? path
                                                        : including.substr(0, slash + 1) + path);
        for (const std::string& folder : options_.includeFolders) {
            candidates.push_back(folder.empty() || folder.back() == '/' ? folder + path
                                                                        : folder + "/" + path);
        }
    }
    std::string found;
    for (const std::string& candidate : candidates) {
        if (exists(candidate)) {
            // Named without its "./" steps, as a reader would write it ("x/.." stays: through a
            // link, it is not where x's folder is).
            found = candidate;
            for (std::size_t at = found.find("/./"); at != std::string::npos;
                 at = found.find("/./", at)) {
                found.erase(at, 2);
            }
            while (found.starts_with("./") && found.size() > 2) {
                found.erase(0, 2);
            }
            break;
        }
    }
    if (found.empty()) {
        error(codes::include, where, origin.use,
              "Cannot find \"" + path + "\"" +
                  (options_.includeFolders.empty() || absolute ? "" : " here or in any -I folder"));
        return;
    }
    const std::optional<FileKey> key = identity(found);
    if (key && std::find(openKeys_.begin(), openKeys_.end(), key) != openKeys_.end()) {
        error(codes::include, where, origin.use,
              "\"" + found + "\" includes itself, through the files that include it");
        return;
    }
    std::optional<std::uint32_t> file = readBefore(found, key);
    if (!file) {
        file = openFile(found, where, origin.use, key);
    }
    if (!file) {
        return;
    }
    result_.extended = true;
    openKeys_.push_back(key);
    readFile(*file, origin.use, false);
    openKeys_.pop_back();
}

void Expander::defineMacro(std::string_view line, const Origin& origin, const ColumnMap* columns) {
    result_.extended = true;
    const SourcePlace whole = placeOf(origin, columns, 0, line.size());
    auto macro = std::make_unique<Macro>();
    macro->defined = whole;
    std::size_t at = argumentStart(line, 5);
    std::size_t end = at;
    while (end < line.size() && isNameCharacter(line[end])) {
        ++end;
    }
    const std::string_view name = line.substr(at, end - at);
    bool good = true;
    const auto bad = [&](std::size_t begin, std::size_t stop, std::string message) {
        error(codes::macro, placeOf(origin, columns, begin, stop), origin.use, std::move(message));
        good = false;
    };
    if (name.size() < 2 || !isNameStart(name[0])) {
        bad(at, std::max(end, at + 1),
            ".macro wants a name of two or more characters, a letter or \"_\" then letters, "
            "digits or \"_\": .macro NAME PARAM, ...");
    } else if (findInstruction(folded(name)) != nullptr) {
        bad(at, end,
            "Macro " + std::string(name) + " is named like the mnemonic " + folded(name) +
                ": zoltas would read its uses as instructions");
    } else if (macroByName_.count(folded(name)) != 0) {
        bad(at, end, "Macro " + std::string(name) + " is already defined");
    }
    macro->name = std::string(name);
    // The parameters: names separated by commas, up to the end of the line or a comment.
    at = end;
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    while (at < line.size() && line[at] != ';' && good) {
        std::size_t stop = at;
        while (stop < line.size() && isNameCharacter(line[stop])) {
            ++stop;
        }
        const std::string_view parameter = line.substr(at, stop - at);
        if (parameter.empty() || !isNameStart(parameter[0])) {
            bad(at, std::max(stop, at + 1),
                "A parameter is a letter or \"_\" then letters, digits or \"_\"");
            break;
        }
        if (std::find(macro->parameters.begin(), macro->parameters.end(), folded(parameter)) !=
            macro->parameters.end()) {
            bad(at, stop, "Two parameters are named " + std::string(parameter));
            break;
        }
        macro->parameters.push_back(folded(parameter));
        at = stop;
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (at < line.size() && line[at] == ',') {
            ++at;
            while (at < line.size() && isBlank(line[at])) {
                ++at;
            }
            if (at >= line.size() || line[at] == ';') {
                bad(at, at + 1, "A parameter is missing after \",\"");
            }
        } else if (at < line.size() && line[at] != ';') {
            bad(at, at + 1, "Parameters are separated by commas");
        }
    }
    if (good) {
        defining_ = macro.get();
        macros_.push_back(std::move(macro));
    } else {
        // Its body is read and left alone.
        skippingDefinition_ = true;
        skipped_ = std::move(macro);
    }
}

// The arguments of a macro's use, split at commas outside quotes, parentheses and braces, up to
// a ";" outside them; blanks around each are dropped. Each with the column it starts at.
std::vector<std::pair<std::string_view, std::size_t>> splitArguments(std::string_view text) {
    std::vector<std::pair<std::string_view, std::size_t>> arguments;
    std::size_t start = 0;
    int depth = 0;
    char quote = 0;
    std::size_t end = text.size();
    const auto add = [&](std::size_t stop) {
        std::size_t a = start;
        std::size_t b = stop;
        while (a < b && isBlank(text[a])) {
            ++a;
        }
        while (b > a && isBlank(text[b - 1])) {
            --b;
        }
        arguments.emplace_back(text.substr(a, b - a), a);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(' || c == '{') {
            ++depth;
        } else if ((c == ')' || c == '}') && depth > 0) {
            --depth;
        } else if (c == ';' && depth == 0) {
            end = i;
            break;
        } else if (c == ',' && depth == 0) {
            add(i);
            start = i + 1;
        }
    }
    add(end);
    if (arguments.size() == 1 && arguments[0].first.empty()) {
        arguments.clear();
    }
    return arguments;
}

// Composes two layers into `into`, whose memory is kept from line to line: `outer` was made from
// `inner`, which was made from the original; `outer` itself when there is no inner layer.
const ColumnMap* composeInto(ColumnMap& into, const ColumnMap& outer, const ColumnMap* inner) {
    if (inner == nullptr) {
        return &outer;
    }
    composeRuns(outer, *inner, into);
    return &into;
}

// A body line with each {PARAM} replaced by its argument's text; false, before the line is made,
// when it would be longer than `longest`.
bool withArguments(std::string_view body, const Macro& macro,
                   const std::vector<std::pair<std::string_view, std::size_t>>& arguments,
                   std::size_t longest, MadeText& made) {
    made.text.clear();
    made.columns.clear();
    std::size_t length = body.size();
    std::size_t copied = 0;
    for (std::size_t at = body.find('{'); at != std::string_view::npos;
         at = body.find('{', at + 1)) {
        std::size_t end = at + 1;
        while (end < body.size() && isNameCharacter(body[end])) {
            ++end;
        }
        if (end >= body.size() || body[end] != '}' || end == at + 1) {
            continue;
        }
        const auto it = std::find(macro.parameters.begin(), macro.parameters.end(),
                                  folded(body.substr(at + 1, end - at - 1)));
        if (it == macro.parameters.end()) {
            continue;
        }
        const std::string_view argument = arguments[it - macro.parameters.begin()].first;
        length = length - (end + 1 - at) + argument.size();
        if (length > longest) {
            return false;
        }
        made.copy(body.substr(copied, at - copied), copied);
        made.stand(argument, at);
        copied = end + 1;
        at = end;
    }
    made.copy(body.substr(copied), copied);
    made.finish(body.size());
    return true;
}

// The line with the expansion's own labels renamed: "@NAME" defined in the body, and "/@NAME"
// anywhere on its lines, become "@NAME.N".
// `line` is replaced when it changes; `scratch` is memory to make the new one in.
void withLocals(MadeText& line, const Macro& macro, std::string_view suffix, MadeText& scratch) {
    if (macro.locals.empty() || line.text.find('@') == std::string::npos) {
        return;
    }
    const std::string_view text = line.text;
    std::vector<std::size_t> insertions;  // columns after a local's name
    const auto localEndingAt = [&](std::size_t begin, std::size_t end) {
        return macro.isLocal(text.substr(begin, end - begin));
    };
    if (classifyLine(text) == LineClass::label) {
        const std::string_view name = labelName(text);
        if (name.starts_with('@') && localEndingAt(0, name.size())) {
            insertions.push_back(name.size());
        }
    }
    // A reference is renamed where zoltas reads one, an instruction's operand or a .d word, and
    // in an expression; not in a string, a comment or a message.
    std::size_t operand = std::string_view::npos;
    if (classifyLine(text) == LineClass::instruction) {
        operand = 1 + tokenEnd(text.substr(1)) + 1;
    } else if (text.starts_with(".d")) {
        operand = 3;
    }
    const auto inBraces = [&](std::size_t at) {
        const std::size_t open = text.rfind('{', at);
        return open != std::string_view::npos && text.find('}', open) > at &&
               text.find('}', open) != std::string_view::npos;
    };
    for (std::size_t at = text.find("/@"); at != std::string_view::npos;
         at = text.find("/@", at + 1)) {
        if (at != operand && !inBraces(at)) {
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && !endsExpressionName(text[end])) {
            ++end;
        }
        if (localEndingAt(at + 1, end)) {
            insertions.push_back(end);
        }
    }
    if (insertions.empty()) {
        return;
    }
    std::sort(insertions.begin(), insertions.end());
    MadeText& made = scratch;
    made.text.clear();
    made.columns.clear();
    std::size_t copied = 0;
    for (const std::size_t at : insertions) {
        made.copy(text.substr(copied, at - copied), copied);
        made.stand(suffix, at > 0 ? at - 1 : 0);
        copied = at;
    }
    made.copy(text.substr(copied), copied);
    made.finish(text.size());
    ColumnMap composed;
    composeRuns(made.columns, line.columns, composed);
    made.columns = std::move(composed);
    std::swap(line, made);
}

void Expander::expand(const Macro& macro, std::string_view line, std::size_t argumentsColumn,
                      const Origin& origin, const ColumnMap* columns) {
    result_.extended = true;
    emitAsComment(line, origin, columns);
    const SourcePlace where = placeOf(origin, columns, 0, line.size());
    if (frames_.size() > kDeepest) {
        // The expansion stops here: a macro that uses itself twice would meet this line again
        // for every way down, each time with a note for every level.
        tooLarge_ = true;
        error(codes::macro, where, origin.use,
              tooDeep() + ": does macro " + macro.name + " use itself?");
        return;
    }
    const auto arguments = splitArguments(line.substr(argumentsColumn));
    if (arguments.size() != macro.parameters.size()) {
        error(codes::macro, where, origin.use,
              "Macro " + macro.name + " takes " + std::to_string(macro.parameters.size()) +
                  (macro.parameters.size() == 1 ? " argument, not " : " arguments, not ") +
                  std::to_string(arguments.size()));
        return;
    }
    result_.map.uses.push_back({where, macro.name, origin.use});
    const auto use = static_cast<std::uint32_t>(result_.map.uses.size());
    Frame inner{macro.defined.file, conditions_.size(), &macro, use, ++expansions_};
    frames_.push_back(&inner);
    const std::string suffix = "." + std::to_string(inner.serial);
    for (const Macro::BodyLine& body : macro.body) {
        if (stopped_ || tooLarge_) {
            break;
        }
        if (++expandedLines_ > kMostExpandedLines) {
            tooLarge_ = true;
            error(codes::tooLarge, where, origin.use,
                  "Macro uses make more than " + std::to_string(kMostExpandedLines) +
                      " lines: does a macro use another many times over, many levels deep?");
            break;
        }
        // Each level of expansion has its own lines, their memory kept from line to line.
        const std::size_t depth = frames_.size();
        if (made_.size() < 2 * depth) {
            made_.resize(2 * depth);
        }
        MadeText& made = made_[2 * depth - 2];
        if (!withArguments(body.text, macro, arguments,
                           std::max(body.text.size(), kLongestMadeLine), made)) {
            tooLarge_ = true;
            error(codes::tooLarge, where, origin.use,
                  "The arguments of macro " + macro.name + " make a line of it longer than " +
                      std::to_string(kLongestMadeLine >> 20) +
                      " MiB: do they grow from one use to the next?");
            break;
        }
        withLocals(made, macro, suffix, made_[2 * depth - 1]);
        take(made.text, Origin{body.file, body.line, use}, inner, &made.columns);
    }
    closeFrame(inner);
    frames_.pop_back();
}

void Expander::emit(std::string_view text, const Origin& origin, const ColumnMap* columns,
                    bool commented) {
    if (tooLarge_) {
        return;
    }
    if (result_.plain.size() + text.size() >= kLargestPlain) {
        tooLarge_ = true;
        error(codes::tooLarge, SourcePlace{origin.file, origin.line, {}}, origin.use,
              "The plain source would be larger than " + std::to_string(kLargestPlain >> 20) +
                  " MiB");
        return;
    }
    result_.plain += text;
    // zoltas drops a carriage return before a line feed: a line that ends in one (its own, the
    // first of several before the line feed in the file) gets another, so that it is read whole.
    returnAdded_ = !text.empty() && text.back() == '\r';
    if (returnAdded_) {
        result_.plain += '\r';
    }
    result_.plain += '\n';
    lineFeedAdded_ = true;
    result_.map.addLine(origin.file, origin.line, origin.use, commented);
    if (columns != nullptr) {
        const bool same = columns->empty() || (columns->size() == 1 && columns->front().copies &&
                                               columns->front().original == 0);
        if (!same) {
            result_.map.setColumns(result_.map.lineCount(), *columns);
        }
    }
}

void Expander::emitAsComment(std::string_view line, const Origin& origin,
                             const ColumnMap* columns) {
    result_.extended = true;
    commented_.assign(1, ';');
    commented_ += line;
    if (columns == nullptr) {
        emit(commented_, origin, nullptr, true);
        return;
    }
    static const ColumnMap shifted{{0, 0, false}, {1, 0, true}};
    emit(commented_, origin, composeInto(composed_, shifted, columns));
}

void Expander::emitPlain(std::string_view line, const Origin& origin, const ColumnMap* columns) {
    if (line.find('{') == std::string_view::npos) {
        emit(line, origin, columns);
        return;
    }
    // Where zoltas reads a number, a "{" is a number without digits: an error to zoltas, and an
    // expression here. Anywhere else a brace is the line's own text.
    std::size_t at = std::string_view::npos;
    ExpressionUse use = ExpressionUse::word;
    const LineReading reading = ::zoltas::readLine(probe_, line);
    const auto braceAt = [&](std::size_t column) {
        return column < line.size() && line[column] == '{' ? column : std::string_view::npos;
    };
    if (reading.lineClass == LineClass::instruction) {
        if (reading.instructionWords == 2 && !reading.remark && reading.argument.end > 0) {
            at = braceAt(reading.argument.begin);
        }
    } else if (reading.lineClass == LineClass::directive) {
        switch (reading.directive) {
            case DirectiveKind::dataWord:
                at = braceAt(3);
                break;
            case DirectiveKind::constant: {
                const ConstantParts parts = constantParts(line);
                std::size_t value = static_cast<std::size_t>(parts.valueText.data() - line.data());
                while (value < line.size() && isBlank(line[value])) {
                    ++value;
                }
                at = parts.valueText.empty() ? std::string_view::npos : braceAt(value);
                use = ExpressionUse::constant;
                break;
            }
            case DirectiveKind::control: {
                const std::string_view name = controlDirectiveNames()[reading.controlIndex];
                if (name == "org" || name == "lim") {
                    at = braceAt(5);
                } else if (name == "rel" && line.size() > 6 && (line[5] == '+' || line[5] == '-')) {
                    at = braceAt(6);
                }
                use = ExpressionUse::layout;
                break;
            }
            default:
                break;
        }
    }
    if (at == std::string_view::npos) {
        emit(line, origin, columns);
        return;
    }
    result_.extended = true;
    const std::size_t close = line.find('}', at);
    if (close == std::string_view::npos) {
        error(codes::expression, placeOf(origin, columns, at, line.size()), origin.use,
              std::string(kUnclosedBrace));
        emit(line, origin, columns);
        return;
    }
    if (close + 1 < line.size() && !isSeparator(line[close + 1])) {
        error(codes::expression, placeOf(origin, columns, close + 1, line.size()), origin.use,
              "After the expression comes the end of the line, or a blank, TAB or \";\"");
        emit(line, origin, columns);
        return;
    }
    const std::string_view expression = line.substr(at, close + 1 - at);
    const ExpressionPlace where = placeOfExpression(origin, columns, at, close + 1);
    const bool comment = close + 1 == line.size();
    std::string value;
    bool deferred = false;
    const std::string_view reference =
        use == ExpressionUse::word ? soleReference(expression) : std::string_view{};
    if (!reference.empty()) {
        // A reference stays a reference, so that zoltas counts the use; a ";" right after it
        // would end its name in zoltas's reading, so a blank comes between.
        value = std::string(reference);
        if (close + 1 < line.size() && line[close + 1] == ';') {
            value += ' ';
        }
    } else if (use == ExpressionUse::word && !isConstantExpression(expression)) {
        deferred = true;
        value = "0";
    } else {
        const auto number =
            evaluateNow(expression, use, where, origin.use, use == ExpressionUse::constant);
        if (number) {
            value = plainNumber(*number);
        } else if (use == ExpressionUse::constant && laterNamed_) {
            deferred = true;
            value = "0";
        } else {
            value = "0";
        }
    }
    MadeText& made = plainMade_;
    made.text.clear();
    made.columns.clear();
    // zoltas reads a blank before a decimal number but not before "$": the value follows "=".
    std::size_t kept = at;
    if (use == ExpressionUse::constant) {
        while (kept > 0 && isBlank(line[kept - 1])) {
            --kept;
        }
    }
    made.copy(line.substr(0, kept), 0);
    const std::size_t valueColumn = made.text.size();
    made.stand(value, at);
    made.copy(line.substr(close + 1), close + 1);
    if (comment && reference.empty()) {
        made.stand(" ; ", close);
        made.copy(expression, at);
    }
    made.finish(line.size());
    const ColumnMap& composed = *composeInto(composed_, made.columns, columns);
    if (deferred) {
        Deferred later;
        later.plainLine = result_.map.lineCount() + 1;
        later.offset = result_.plain.size() + valueColumn;
        later.text = std::string(expression);
        later.where = where;
        later.use = origin.use;
        if (use == ExpressionUse::constant) {
            deferredConstants_.emplace(later.plainLine, deferred_.size());
        }
        deferred_.push_back(std::move(later));
    }
    emit(made.text, origin, &composed);
}

std::optional<std::int32_t> Expander::evaluateNow(std::string_view text, ExpressionUse use,
                                                  const ExpressionPlace& where,
                                                  std::uint32_t macroUse, bool soft) {
    laterNamed_ = false;
    if (!isConstantExpression(text)) {
        if (!layout_) {
            layout_ = std::make_unique<Layout>();
        }
        layout_->catchUp(result_.plain);
    }
    NowScope scope(*this, use);
    const ExpressionValue value = evaluateExpression(text, scope);
    if (value.error) {
        laterNamed_ = scope.later;
        if (!(soft && scope.later)) {
            error(codes::expression, where.of(value.error->span), macroUse, value.error->message);
        }
        return std::nullopt;
    }
    return value.value;
}

std::int32_t Expander::evaluateDeferred(Deferred& deferred) {
    if (deferred.state == Deferred::State::done) {
        return deferred.value;
    }
    if (deferred.plainLine > layout_->linesRead()) {
        // A line zoltas never reads, after ".end" or the word limit: nothing to know.
        deferred.state = Deferred::State::done;
        return 0;
    }
    deferred.state = Deferred::State::evaluating;
    FinalScope scope(*this, deferred);
    const std::int64_t outer = evaluatingLine_;
    evaluatingLine_ = deferred.plainLine;
    const ExpressionValue value = evaluateExpression(deferred.text, scope);
    if (value.error) {
        error(codes::expression, deferred.where.of(value.error->span), deferred.use,
              value.error->message);
    }
    evaluatingLine_ = outer;
    deferred.value = value.value.value_or(0);
    deferred.state = Deferred::State::done;
    return deferred.value;
}

void Expander::finish() {
    if (deferred_.empty() || tooLarge_) {
        return;
    }
    if (!layout_) {
        layout_ = std::make_unique<Layout>();
    }
    layout_->catchUp(result_.plain, true);
    for (Deferred& deferred : deferred_) {
        evaluateDeferred(deferred);
    }

    // Each stand-in "0" becomes the value, and the comment that follows is moved along.
    std::string plain;
    plain.reserve(result_.plain.size() + deferred_.size() * 8);
    std::size_t copied = 0;
    for (const Deferred& deferred : deferred_) {
        plain.append(result_.plain, copied, deferred.offset - copied);
        const std::string value = plainNumber(deferred.value);
        plain += value;
        copied = deferred.offset + 1;
        // The columns after the stand-in move by the value's length less one.
        result_.map.widen(deferred.plainLine,
                          static_cast<std::uint32_t>(
                              deferred.offset - result_.plain.rfind('\n', deferred.offset) - 1),
                          static_cast<std::uint32_t>(value.size() - 1));
    }
    plain.append(result_.plain, copied);
    result_.plain = std::move(plain);
}

}  // namespace

bool usesExtensions(std::string_view text) {
    if (text.find('{') != std::string_view::npos) {
        return true;
    }
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (text[at] == '.' && extensionOf(text.substr(at, end - at)) != Extension::none) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

FrontEndResult expandSource(FileSystem& files, const std::string& name,
                            const FrontEndOptions& options, std::optional<std::string> text) {
    Expander expander(files, options);
    return expander.run(name, std::move(text));
}

}  // namespace zoltas
