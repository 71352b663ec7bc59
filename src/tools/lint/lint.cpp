/*
 * Lints a source while zoltas assembles it, warning about code whose effect a writer may not
 * expect. lintSource runs the analysis with a hook that hands each line to a Linter as it is read.
 * The Linter stores line and number warnings and the lines that referenced AssembleAddress; finish
 * then appends them, along with symbol, reference and end-of-run warnings, after the run's own
 * diagnostics. Warnings disabled by option or by an ignore comment are dropped, and the list is
 * stably sorted by line and column. allRules lists the message table's coded rows, errors first,
 * followed by the lint's own rules.
 */
#include "tools/lint/lint.h"
#include "tools/lint/lint_codes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "base/text.h"
#include "messages/message_table.h"
#include "source/control_directives.h"
#include "source/data_directives.h"
#include "source/syntax.h"
#include "symbols/label_definition.h"

namespace zoltas {

namespace {

constexpr Severity W = Severity::warning;

// The lint's own warnings, after zoltas's errors and warnings, which the message table holds.
constexpr std::array<DiagnosticRule, 20> kLintRules{{
    {codes::labelWithoutColon, "a label line without \":\": its last character is dropped", W,
     false},
    {codes::unreachableName, "a name no reference can reach (a blank, a \";\" inside, empty)", W,
     false},
    {codes::blankBeforeEquals, "\".c NAME = V\": the blank before \"=\" is part of the name", W,
     false},
    {codes::duplicateSymbol, "a name defined twice: references reach the first", W, false},
    {codes::assembleAddressDefined, "a symbol named AssembleAddress, which none can reach", W,
     false},
    {codes::assembleAddressReference,
     "AssembleAddress is the address of the last line read, not of this one", W, false},
    {codes::indentedComment, "a TAB and \";\" is an instruction line: it places a 0x0000 word", W,
     false},
    {codes::remarkWord, "a one-character mnemonic or one after \".\" places a 0x0000 word", W,
     false},
    {codes::skippedLine, "a line of one or two characters is not read", W, false},
    {codes::operandIgnored, "an operand after a one-word mnemonic is ignored", W, false},
    {codes::extraSeparator, "more than one separator before an operand", W, false},
    {codes::semicolonInName, "a \";\" ends a reference name but stays part of it", W, false},
    {codes::textAfterString, "text after a string's closing delimiter is part of the string", W,
     false},
    {codes::noBlankAfterDirective, "the character after a directive's name is skipped", W, false},
    {codes::unknownDirective, "a directive that matches no name is ignored", W, false},
    {codes::directiveWord, "\".data\" is \".d\" with the argument \"ta ...\"", W, false},
    {codes::codeAfterEnd, "lines after \".end\" are never read", W, false},
    {codes::wordLimit, "the word limit stops assembly before this line", W, false},
    {codes::lastLineCut, "the output ends where the last line starts", W, false},
    {codes::numberJunk, "a number followed by text that is not a separator", W, false},
}};

// zoltas's diagnostics, then the lint's.
const std::vector<DiagnosticRule>& allRules() {
    // Built once, on the first call, so diagnosticRules can hand out a span over it for the rest
    // of the program.
    static const std::vector<DiagnosticRule> rules = [] {
        std::vector<DiagnosticRule> all;
        for (const MessageRow& row : messageTable()) {
            // A row without a code cannot be named as a rule and is left out.
            if (!row.code.empty()) {
                all.push_back({row.code, row.summary, row.severity, row.shape != Shape::toolsOnly});
            }
        }
        // Errors first, in the table's order: the tools list them so.
        std::stable_partition(all.begin(), all.end(), [](const DiagnosticRule& rule) {
            return rule.severity == Severity::error;
        });
        all.insert(all.end(), kLintRules.begin(), kLintRules.end());
        return all;
    }();
    return rules;
}

// Columns as a Span, `end` past the last.
Span columns(std::size_t begin, std::size_t end) {
    return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
}

std::string inQuotes(std::string_view text) {
    return joined({"\"", text, "\""});
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Empty, blanks only, or a comment: nothing a reader would take for code.
bool looksEmpty(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos || text[first] == ';';
}

// The rules of one line are applied to each line as the run reads it (`line`); those that need
// the whole run after it (`finish`). The warnings come out in the order of the rules: the lines'
// own, the symbols', the references', the numbers', then where the run ended.
class Linter {
  public:
    explicit Linter(const LintOptions& options) : options_(options) {}

    void line(const AssemblyRecord& record, const LineRecord& line, std::string_view text) {
        if (line.lineClass == LineClass::notRead) {
            // value_or keeps the first line seen. Every line not read lands here, but only one
            // that holds code counts toward unread_ and firstUnread_, which the ".end" warning
            // reports.
            firstNotRead_ = firstNotRead_.value_or(line.number);
            if (!looksEmpty(text)) {
                ++unread_;
                firstUnread_ = firstUnread_.value_or(line.number);
            }
            return;
        }
        // Kept even when the line failed, because lastLine needs the last line read; a failed line
        // gets no warnings of its own.
        lastRead_ = line;
        if (line.failed) {
            return;
        }
        // Line warnings go to their own list so that finish can place them before the symbol
        // warnings.
        out_ = &lineWarnings_;
        switch (line.lineClass) {
            case LineClass::tooShort:
                skippedLine(line, text);
                break;
            case LineClass::label:
                labelLine(line, text);
                break;
            case LineClass::instruction:
                instructionLine(line, text);
                break;
            case LineClass::directive:
                directiveLine(line, text);
                break;
            default:
                break;
        }
        // What the line read: the number, and a reference to AssembleAddress, whose warning
        // names where the line starts.
        if (!record.numbers.empty() && record.numbers.back().line == line.number) {
            out_ = &numberWarnings_;
            number(record.numbers.back(), text);
        }
        for (const auto* references : {&record.labelReferences, &record.constantReferences}) {
            if (!references->empty() && references->back().line == line.number) {
                const Span name = references->back().name();
                if (equalFolded(text.substr(name.begin, name.end - name.begin),
                                "AssembleAddress")) {
                    // Pairs are appended in reading order, so the list is sorted by line, which
                    // the lower_bound in references relies on; addressBefore is where the line
                    // starts.
                    assembleAddressLines_.emplace_back(line.number, line.addressBefore);
                }
            }
        }
    }

    // Adds every warning to `found`.
    void finish(const Analysis& analysis, std::vector<Diagnostic>& found) {
        analysis_ = &analysis;
        out_ = &found;
        // Reserves room only for the stored lists; the symbol, reference and end warnings appended
        // later may grow it again.
        found.reserve(found.size() + lineWarnings_.size() + numberWarnings_.size());
        // Moving from the stored lists means finish must run once, after the last line.
        std::move(lineWarnings_.begin(), lineWarnings_.end(), std::back_inserter(found));
        const AssemblyRecord& record = analysis.record;
        symbols(record.labels, "label");
        symbols(record.constants, "constant");
        references(record.labelReferences);
        references(record.constantReferences);
        std::move(numberWarnings_.begin(), numberWarnings_.end(), std::back_inserter(found));
        passOneEnd();
        lastLine();
    }

  private:
    [[nodiscard]] std::string lineName(std::int64_t line) const {
        // options_.lineName lets an extended source name a line as its author wrote it; without
        // one, the plain line number is used.
        return options_.lineName ? options_.lineName(line) : "line " + std::to_string(line);
    }

    void warn(std::string_view code, std::int64_t line, Span span, std::string message) {
        Diagnostic diagnostic;
        diagnostic.severity = Severity::warning;
        diagnostic.code = code;
        diagnostic.line = line;
        diagnostic.span = span;
        diagnostic.message = std::move(message);
        // out_ must be set before any call: line sets it for each group of rules, and finish
        // points it at the caller's list.
        out_->push_back(std::move(diagnostic));
    }

    void skippedLine(const LineRecord& line, std::string_view text) {
        // A line whose first non-blank character is ";" is a comment, not skipped code, so only
        // other one- or two-character lines warn, marked whole.
        if (!text.empty() && text[0] != ';' && !looksEmpty(text)) {
            warn(codes::skippedLine, line.number, columns(0, text.size()),
                 "a line of one or two characters is skipped: " + inQuotes(text) + " is not read");
        }
    }

    void labelLine(const LineRecord& line, std::string_view text) {
        if (!hasLabelColon(text)) {
            // Only the last character is marked, the one the message says is dropped from the
            // defined name.
            warn(codes::labelWithoutColon, line.number, columns(text.size() - 1, text.size()),
                 "label line without \":\": it defines " + inQuotes(labelName(text)) +
                     ", its last character " + inQuotes(text.substr(text.size() - 1)) + " dropped");
        }
    }

    void instructionLine(const LineRecord& line, std::string_view text) {
        const std::string_view mnemonic =
            text.substr(line.name.begin, line.name.end - line.name.begin);
        if (line.remark) {
            const std::string where = " places the word $0000 at " + dollarHex4(line.addressBefore);
            // A remark that starts with a TAB and ";" looks like a comment to a reader, so it gets
            // its own code; any other remark is marked at its mnemonic.
            if (text[1] == ';') {
                warn(codes::indentedComment, line.number, columns(0, text.size()),
                     "a TAB followed by \";\" is an instruction line, not a comment: it" + where);
            } else {
                warn(codes::remarkWord, line.number, line.name,
                     inQuotes(mnemonic) + " is no mnemonic but a remark: it" + where);
            }
            return;
        }
        if (line.instructionWords == 1) {
            // What follows line.ignored is skipped by a one-word instruction. A comment there is
            // expected, so only other text warns, marked to the line's end.
            const std::string_view rest =
                text.substr(std::min<std::size_t>(line.ignored.begin, text.size()));
            const std::size_t first = rest.find_first_not_of(" \t");
            if (first != std::string_view::npos && rest[first] != ';') {
                const std::size_t begin = line.ignored.begin + first;
                warn(codes::operandIgnored, line.number, columns(begin, text.size()),
                     inQuotes(mnemonic) + " takes no operand: " + inQuotes(text.substr(begin)) +
                         " is ignored");
            }
        } else if (line.instructionWords == 2 && line.argument.begin > line.name.end + 1) {
            // The operand of a two-word instruction starts more than one column after the
            // mnemonic, and the span covers every separator in between.
            warn(codes::extraSeparator, line.number, columns(line.name.end, line.argument.begin),
                 "more than one separator before the operand of " + inQuotes(mnemonic) +
                     ": one is expected");
        }
    }

    void directiveLine(const LineRecord& line, std::string_view text) {
        const std::string_view name = text.substr(line.name.begin, line.name.end - line.name.begin);
        switch (line.directive) {
            case DirectiveKind::unknown:
                warn(codes::unknownDirective, line.number, line.name,
                     inQuotes(text.substr(0, line.name.end)) +
                         " matches no directive and is ignored (names are case-sensitive and "
                         "begin right after the \".\")");
                // An unknown directive is ignored whole, so its skipped column is not worth a
                // second warning.
                return;
            case DirectiveKind::zeroString:
            case DirectiveKind::string:
                stringLine(line, text);
                break;
            default:
                break;
        }
        // The column after the name is passed over whatever it holds; a blank there, or no
        // character at all, matches what the writer meant.
        if (line.skippedColumn >= text.size() || isBlank(text[line.skippedColumn])) {
            return;
        }
        const char skipped = text[line.skippedColumn];
        const bool dataSelector =
            line.directive != DirectiveKind::control && line.directive != DirectiveKind::tooShort;
        // A letter or digit there on a data directive means a longer name was typed: ".data 5"
        // reads as ".d" with the argument "ta 5". Control and too-short directives get the
        // skipped-character warning instead.
        if (dataSelector && std::isalnum(static_cast<unsigned char>(skipped)) != 0) {
            const std::size_t wordEnd = line.name.begin + tokenEnd(text.substr(line.name.begin));
            warn(codes::directiveWord, line.number, columns(0, wordEnd),
                 inQuotes(text.substr(0, wordEnd)) + " is " + inQuotes(text.substr(0, 2)) +
                     " with the argument " + inQuotes(text.substr(3)));
            return;
        }
        warn(codes::noBlankAfterDirective, line.number,
             columns(line.skippedColumn, line.skippedColumn + 1),
             "the character after " + inQuotes(joined({".", name})) +
                 " is skipped whatever it is: " +
                 inQuotes(std::string_view(&text[line.skippedColumn], 1)) +
                 " is passed over and the argument starts after it");
    }

    // The argument's first character and the line's last are the delimiters.
    void stringLine(const LineRecord& line, std::string_view text) {
        // The opening delimiter and at least one more character after it are needed.
        if (text.size() < kDataArgument + 2) {
            return;
        }
        const char open = text[kDataArgument];
        std::size_t close = std::string_view::npos;
        if (text.back() == open) {
            // Delimiters inside are the string's own (.z 'it's'), unless one is followed by a
            // comment that happens to end with the delimiter: .z "Hi" ; say "x" places
            // Hi" ; say "x.
            for (std::size_t at = text.find(open, kDataArgument + 1);
                 at != std::string_view::npos && at + 1 < text.size();
                 at = text.find(open, at + 1)) {
                const std::size_t next = text.find_first_not_of(" \t", at + 1);
                if (text[next] == ';') {
                    close = at;
                    break;
                }
            }
            // No inner delimiter is followed by a comment, so the string ends properly at the last
            // character and there is nothing to warn about.
            if (close == std::string_view::npos) {
                return;
            }
        } else {
            // The last character is not the delimiter, so the first delimiter after the opening
            // one is where the writer meant the string to close.
            close = text.find(open, kDataArgument + 1);
        }
        if (close == std::string_view::npos) {
            warn(codes::textAfterString, line.number, columns(text.size() - 1, text.size()),
                 "the string has no closing " + inQuotes(std::string_view(&open, 1)) +
                     ": it ends at the line's last character, " +
                     inQuotes(text.substr(text.size() - 1)) + ", which is dropped");
            return;
        }
        // The quoted text runs from just after that delimiter to before the last character, which
        // closes the string: with the argument "Hi"x!, it is "x".
        warn(codes::textAfterString, line.number, columns(close + 1, text.size()),
             "the string ends at the line's last character: " +
                 inQuotes(text.substr(close + 1, text.size() - close - 2)) + " after " +
                 inQuotes(std::string_view(&open, 1)) + " is part of it");
    }

    void symbols(const std::vector<SymbolRecord>& table, const std::string& kind) {
        // Entry 0 is the built-in AssembleAddress, which a reference with symbol 0 reaches, so the
        // loop starts at 1.
        for (std::size_t i = 1; i < table.size(); ++i) {
            const SymbolRecord& symbol = table[i];
            const std::string_view name = symbolName(*analysis_, symbol);
            if (equalFolded(name, "AssembleAddress")) {
                warn(codes::assembleAddressDefined, symbol.line, symbol.span,
                     "a " + kind + " named " + inQuotes(name) +
                         " can never be reached: references find the built-in AssembleAddress "
                         "first");
                continue;
            }
            // reached is the index that references find for this name. Any index other than the
            // symbol's own means an earlier definition shadows it, and the warning points back to
            // that definition.
            if (symbol.reached != i) {
                const SymbolRecord& first = table[symbol.reached];
                warn(codes::duplicateSymbol, symbol.line, symbol.span,
                     kind + " " + inQuotes(name) +
                         " is defined again: references reach the first definition, on " +
                         lineName(first.line));
                // The related fields go on the warning just pushed, which out_->back() reaches.
                out_->back().relatedLine = first.line;
                out_->back().relatedSpan = first.span;
                out_->back().relatedMessage = "first defined here";
                continue;
            }
            unreachable(symbol, name, kind);
        }
    }

    void unreachable(const SymbolRecord& symbol, std::string_view name, const std::string& kind) {
        if (referenceCanReach(name)) {
            return;
        }
        // Why not, in the words of the rule that is broken.
        std::string why;
        if (name.empty()) {
            why = "it is empty";
        } else if (symbol.constant && isBlank(name.back())) {
            warn(codes::blankBeforeEquals, symbol.line, symbol.span,
                 "the constant's name is " + inQuotes(name) +
                     ": the blank before \"=\" is part "
                     "of it, and no reference can reach it");
            return;
        } else if (isBlank(name.front())) {
            why = "it begins with a blank";
        } else if (name.find_first_of(" \t") != std::string_view::npos) {
            why = "a blank ends a reference name";
        } else {
            why = "a \";\" ends a reference name";
        }
        warn(codes::unreachableName, symbol.line, symbol.span,
             "no reference can reach the " + kind + " " + inQuotes(name) + ": " + why);
    }

    void references(const std::vector<ReferenceRecord>& list) {
        for (const ReferenceRecord& reference : list) {
            // Symbol 0 is the built-in AssembleAddress; its value is what was left in entry 0 of
            // the table the reference looks in.
            if (reference.symbol == 0) {
                const AssemblyRecord& record = analysis_->record;
                const std::uint16_t value =
                    reference.constant ? record.constants[0].value : record.labels[0].value;
                const auto where =
                    std::lower_bound(assembleAddressLines_.begin(), assembleAddressLines_.end(),
                                     std::pair<std::int64_t, std::uint16_t>(reference.line, 0));
                const bool found =
                    where != assembleAddressLines_.end() && where->first == reference.line;
                warn(codes::assembleAddressReference, reference.line, reference.token,
                     "AssembleAddress is " + dollarHex4(value) +
                         ", the address at which the last line read starts, not the address of "
                         "this line (" +
                         dollarHex4(found ? where->second : 0) + ")");
            }
            const std::string_view text = lineText(*analysis_, reference.line);
            const Span span = reference.name();
            // The name is read from the line's text; a span past the text's end gives no name, and
            // no warning.
            const std::string_view name = span.end <= text.size()
                                              ? text.substr(span.begin, span.end - span.begin)
                                              : std::string_view();
            if (!name.empty() && name.back() == ';') {
                warn(codes::semicolonInName, reference.line, reference.name(),
                     "the name is " + inQuotes(name) +
                         ": a \";\" ends a reference name but stays part of it");
            }
        }
    }

    void number(const NumberRecord& number, std::string_view text) {
        // Junk needs a value and characters after the digits inside the number's own text; a
        // separator right after the digits ends the number as the writer meant.
        if (!number.value || number.digits().end >= number.text.end ||
            number.digits().end >= text.size() || isSeparator(text[number.digits().end])) {
            return;
        }
        // The junk runs from the end of the digits to the end of that token, and the warning
        // quotes it as ignored.
        const std::size_t junkEnd =
            number.digits().end + tokenEnd(text.substr(number.digits().end));
        warn(codes::numberJunk, number.line, columns(number.digits().end, junkEnd),
             "read as " + std::to_string(*number.value) + ": " +
                 inQuotes(text.substr(number.digits().end, junkEnd - number.digits().end)) +
                 " after the number is ignored");
    }

    void passOneEnd() {
        const AssemblyRecord& record = analysis_->record;
        if (record.passOneEnd == PassOneEnd::wordLimit) {
            const auto after =
                static_cast<std::int64_t>(record.lines.size()) - record.passOneEndLine;
            warn(codes::wordLimit, record.passOneEndLine, {},
                 "the word limit stops assembly before this line: it and the " +
                     std::to_string(after) + " lines after it are not read");
        }
        // Warns only when some line after ".end" holds code, since blank and comment lines there
        // are expected; the warning falls on the first such line.
        if (record.passOneEnd == PassOneEnd::endDirective && firstUnread_) {
            warn(codes::codeAfterEnd, *firstUnread_, {},
                 "zoltas stops reading at \".end\" on " + lineName(record.passOneEndLine) +
                     (unread_ == 1 ? ": this line is never read"
                                   : ": this line and the " + std::to_string(unread_ - 1) +
                                         " after it that hold code are never read"));
        }
    }

    // The output ends at the highest address at which a line started: the words that the last
    // line read places after its first, and an address it moves to, are not written. Where the
    // word limit stopped the run, the line it stopped before is the last, and places nothing.
    void lastLine() {
        const AssemblyRecord& record = analysis_->record;
        const bool stoppedBefore =
            record.passOneEnd == PassOneEnd::wordLimit && firstNotRead_ == record.passOneEndLine;
        if (!lastRead_ || stoppedBefore || lastRead_->failed) {
            return;
        }
        const LineRecord& last = *lastRead_;
        const auto moved =
            static_cast<std::uint16_t>(last.addressBefore + last.wordsPlaced) != last.addressAfter;
        // The whole line is marked: what it places past its first word, or moves to, is lost.
        if (last.wordsPlaced > 1) {
            warn(codes::lastLineCut, last.number, {0, last.length},
                 "the last line read places " + std::to_string(last.wordsPlaced) +
                     " words, but the output ends at the address where it starts (" +
                     dollarHex4(last.addressBefore) + "): only the first is written");
        } else if (moved) {
            warn(codes::lastLineCut, last.number, {0, last.length},
                 "the last line read moves the address to " + dollarHex4(last.addressAfter) +
                     ", but the output ends at the address where it starts (" +
                     dollarHex4(last.addressBefore) + ")");
        }
    }

    std::vector<Diagnostic>* out_ = nullptr;  // where warn puts a warning
    // Held by reference, so the options must outlive the Linter.
    const LintOptions& options_;
    const Analysis* analysis_ = nullptr;  // once the run is over
    std::vector<Diagnostic> lineWarnings_;
    std::vector<Diagnostic> numberWarnings_;
    // The lines whose reference names AssembleAddress, with the address where each starts.
    std::vector<std::pair<std::int64_t, std::uint16_t>> assembleAddressLines_;
    std::optional<LineRecord> lastRead_;
    std::optional<std::int64_t> firstNotRead_;
    std::optional<std::int64_t> firstUnread_;  // not read, and not empty or a comment
    std::int64_t unread_ = 0;
};

// The names an ignore comment silences on the next line, or "" for all of them.
std::vector<std::string> ignoredNames(std::string_view comment) {
    const std::size_t at = comment.find(kIgnoreComment);
    // The comment must begin with ";" and hold only blanks before kIgnoreComment; anything else
    // there, or a missing marker, silences nothing.
    if (comment.empty() || comment[0] != ';' || at == std::string_view::npos ||
        comment.substr(1, at - 1).find_first_not_of(" \t") != std::string_view::npos) {
        return {};
    }
    std::string_view rest = comment.substr(at + kIgnoreComment.size());
    // The marker must be followed by a blank or the comment's end, so a longer word that starts
    // with it does not count.
    if (!rest.empty() && !isBlank(rest[0])) {
        return {};
    }
    std::vector<std::string> names;
    std::string name;
    for (const char c : rest) {
        // Names are split at commas and blanks, and empty pieces are skipped: ", a,, b" gives a
        // and b.
        if (c == ',' || isBlank(c)) {
            if (!name.empty()) {
                names.push_back(name);
            }
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) {
        names.push_back(name);
    }
    // No names after the marker gives one empty name, which silenced takes to mean every warning.
    return names.empty() ? std::vector<std::string>{""} : names;
}

bool silenced(const Diagnostic& diagnostic, const Analysis& analysis, const LintOptions& options) {
    // Errors and notes are never silenced.
    if (diagnostic.severity != Severity::warning) {
        return false;
    }
    if (options.disabled.count(diagnostic.code) != 0) {
        return true;
    }
    // The comment on the line before; or the line itself, when assembly stops at the comment
    // (the word limit, ".end") and the warning falls on it.
    for (const std::int64_t number : {diagnostic.line - 1, diagnostic.line}) {
        // The line before counts only when writtenBefore, if set, confirms the author wrote it
        // right before, since in an extended source the plain line before may come from another
        // file or macro use. The line itself is always checked.
        if (number < diagnostic.line && options.writtenBefore &&
            !options.writtenBefore(number, diagnostic.line)) {
            continue;
        }
        for (const std::string& name : ignoredNames(lineText(analysis, number))) {
            if (name.empty() || name == diagnostic.code) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::span<const DiagnosticRule> diagnosticRules() {
    // The span views the static vector built once in allRules, so it stays valid.
    return allRules();
}

bool isWarningName(std::string_view name) {
    const auto& rules = allRules();
    return std::any_of(rules.begin(), rules.end(), [&](const DiagnosticRule& rule) {
        // Only warning rules count, so an error's code is never a warning name.
        return rule.name == name && rule.severity == Severity::warning;
    });
}

LintedSource lintSource(FileSystem& files, const std::string& name, std::optional<std::string> text,
                        const LintOptions& options, bool keepLines) {
    Linter linter(options);
    LineUse lineUse;
    lineUse.hook = [&linter](const AssemblyRecord& record, const LineRecord& line,
                             std::string_view lineText) { linter.line(record, line, lineText); };
    lineUse.extentsOnly = !keepLines;
    LintedSource linted{analyzeSource(files, name, ErrorPolicy::goOn, std::move(text), lineUse),
                        {}};
    Analysis& analysis = linted.analysis;
    std::vector<Diagnostic>& all = linted.diagnostics;
    // The run's diagnostics move into the result and are cleared from the record, along with
    // firstError, so they live only in the linted list.
    all = std::move(analysis.record.diagnostics);
    analysis.record.diagnostics.clear();
    analysis.record.firstError.reset();
    linter.finish(analysis, all);
    // Silenced warnings are removed before sorting; silenced reads each warning's line and the one
    // before it from the analysis's text.
    std::erase_if(all, [&](const Diagnostic& d) { return silenced(d, analysis, options); });
    // The run's own diagnostics keep their order among equals, so zoltas's error stays first.
    std::stable_sort(all.begin(), all.end(), [](const Diagnostic& a, const Diagnostic& b) {
        // Ties are broken only by the starting column, so diagnostics at one line and column keep
        // the order finish built.
        return a.line != b.line ? a.line < b.line : a.span.begin < b.span.begin;
    });
    return linted;
}

}  // namespace zoltas
