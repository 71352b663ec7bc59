/*
 * Serves the language protocol over JSON-RPC for zoltas sources. `handle` checks each message and
 * sends it to `notification` or `request`. Opening or changing a document runs `analyze`, which
 * keeps one record per URI in `documents_` and publishes diagnostics. A plain source is linted
 * with its lines kept, and later requests are answered from that record through `DocumentView`. A
 * source that uses extensions goes through the front end (`analyzeExtended`), and its requests go
 * to `extendedRequest`, which maps places between the written files and the plain source.
 * `initialize` must come before every other request, and after `shutdown` only `exit` does
 * anything.
 */
#include "tools/lsp/language_server.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <istream>
#include <ostream>

#include "base/text.h"
#include "driver/run.h"
#include "isa/instruction_table.h"
#include "source/control_directives.h"
#include "source/data_directives.h"
#include "source/line_reading.h"
#include "source/syntax.h"
#include "symbols/label_definition.h"
#include "tools/common/diagnostic_text.h"
#include "tools/front_end/expression.h"
#include "tools/front_end/placed_diagnostics.h"
#include "tools/lint/lint.h"
#include "tools/lsp/directive_help.h"
#include "tools/lsp/positions.h"
#include "tools/lsp/transport.h"

namespace zoltas {

using json = nlohmann::json;

std::string nameOfUri(const std::string& uri) {
    constexpr std::string_view kFile = "file://";
    if (!std::string_view(uri).starts_with(kFile)) {
        return uri;
    }
    std::string_view rest = std::string_view(uri).substr(kFile.size());
    // "file:///tmp/a.asm" and "file://localhost/tmp/a.asm" both name /tmp/a.asm; another host
    // names a share, "file://server/share/a.asm" //server/share/a.asm, never a relative name.
    std::string path;
    if (const std::size_t slash = rest.find('/'); slash != 0) {
        if (slash != std::string_view::npos && equalFolded(rest.substr(0, slash), "localhost")) {
            rest.remove_prefix(slash);
        } else {
            path = "//";
        }
    }
    // An escape is decoded only when two hex digits follow the '%'; "%4" at the end, or "%zz", is
    // copied byte by byte.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 1])) != 0 &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2])) != 0) {
            // Two hex digits give a value from 0 to 255, one byte of the path. Skipping two more
            // bytes steps past the escape.
            path += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
#ifdef _WIN32
    // A drive after the slash: "file:///C:/a.asm", or "file:///c%3A/a.asm" as VS Code writes
    // it, names C:/a.asm.
    if (path.size() >= 3 && path[0] == '/' && std::isalpha(static_cast<unsigned char>(path[1])) &&
        path[2] == ':') {
        // Drops the slash before the drive, so "/C:/a.asm" becomes "C:/a.asm".
        path.erase(0, 1);
    }
#endif
    return path;
}

namespace {

// The protocol's error codes.
constexpr int kParseError = -32700;
// The first four are JSON-RPC 2.0's codes; the last two belong to the language server protocol.
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;

// Thrown by the handlers and caught in `handle`. There it becomes an error reply to a request; for
// a notification it is dropped, since a notification gets no reply.
struct ProtocolError {
    int code;
    std::string message;
};

// A response with the error in place of a result; the id is null when the request's own id is
// unknown or unusable.
json errorReply(const json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

// What a position in a document stands on.
struct Place {
    // Empty when the position lies in no line of the record, such as past the end of the text.
    // Callers then answer with nothing.
    std::optional<LineRecord> line;
    std::uint32_t column = 0;  // in bytes
    std::string_view text;     // the line
};

// A line or character number of a position: an integer from 0 to 2^31 - 1, the protocol's
// uinteger.
std::uint32_t positionNumber(const json& position, const char* key) {
    // `at` throws a json exception when the key is missing, which `handle` reports as invalid
    // params.
    const json& value = position.at(key);
    // The bound is checked before the conversion, so the value always fits an unsigned 32-bit
    // number.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        value.get<std::int64_t>() > 0x7FFFFFFF) {
        throw ProtocolError{kInvalidParams, std::string("a position's ") + key +
                                                " must be a whole number from 0 to 2147483647"};
    }
    return value.get<std::uint32_t>();
}

// A byte offset into the text the positions were built from. Callers treat npos as a position
// outside the text.
std::size_t offsetOf(const ProtocolPositions& positions, const json& position) {
    return positions.offset(positionNumber(position, "line"),
                            positionNumber(position, "character"));
}

// Both ends count, so with span {3, 6} columns 3 to 6 are on it. An empty span holds no column.
bool inside(Span span, std::uint32_t column) {
    // The cursor right after a name is still on it.
    return column >= span.begin && column <= span.end && span.end > span.begin;
}

// Answers questions about one analysed document by scanning its assembly record. It holds
// references to the analysis and positions, so it must not outlive the Document they belong to.
// Every request builds a fresh one.
class DocumentView {
  public:
    DocumentView(const Analysis& analysis, const ProtocolPositions& positions, std::string uri)
        : analysis_(analysis),
          record_(analysis.record),
          positions_(positions),
          uri_(std::move(uri)) {}

    // The line of zoltas's that a position falls in, and the byte column in it.
    Place place(const json& position) const {
        // The first line starting after the offset. The line before it, if there is one, is the
        // only line that can hold the offset.
        const std::size_t offset = offsetOf(positions_, position);
        const auto& lines = record_.lines;
        const auto after = std::upper_bound(
            lines.begin(), lines.end(), offset,
            [](std::size_t at, const LineRecord& line) { return at < line.offset; });
        Place place;
        // An offset before the first line's start lies in no line.
        if (offset == std::string_view::npos || after == lines.begin()) {
            return place;
        }
        // Where the next line starts, or would: after the text's last line feed, nothing is.
        const std::string& text = analysis_.text;
        // With text "ab", one line at 0 and no line feed, `next` is 3. The cursor at offset 2,
        // after the last byte, is then still on the line. With "ab\n", `next` is 3 as well, and
        // offset 3 starts an empty line that zoltas never read.
        const std::size_t next = after != lines.end()   ? (*after).offset
                                 : text.ends_with('\n') ? text.size()
                                                        : text.size() + 1;
        if (offset >= next) {
            return place;
        }
        // Copied into the Place, so the Place does not point into the record's vector.
        const LineRecord line = *(after - 1);
        place.line = line;
        place.text = lineText(analysis_, line);
        // An offset past the line's text, such as its line feed or CR, is put at the line's end.
        place.column =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(offset - line.offset, line.length));
        return place;
    }

    json range(std::int64_t lineNumber, Span span) const {
        // A line the record lacks gets an empty range at the document's start, so the reply is
        // still well formed.
        const std::optional<LineRecord> line = findLine(record_, lineNumber);
        if (!line) {
            return {{"start", {{"line", 0}, {"character", 0}}},
                    {"end", {{"line", 0}, {"character", 0}}}};
        }
        const auto at = [&](std::uint32_t column) {
            const auto [protocolLine, character] = positions_.at(line->offset + column);
            return json{{"line", protocolLine}, {"character", character}};
        };
        // An end before the begin is raised to the begin, which makes the range empty.
        return {{"start", at(span.begin)}, {"end", at(std::max(span.end, span.begin))}};
    }

    json location(std::int64_t line, Span span) const {
        return {{"uri", uri_}, {"range", range(line, span)}};
    }

    // Linear in the references. Labels are searched before constants, and the first reference on
    // the cursor's line whose token holds the column is taken.
    const ReferenceRecord* referenceAt(const Place& place) const {
        if (!place.line) {
            return nullptr;
        }
        for (const auto* list : {&record_.labelReferences, &record_.constantReferences}) {
            for (const ReferenceRecord& reference : *list) {
                if (reference.line == place.line->number && inside(reference.token, place.column)) {
                    return &reference;
                }
            }
        }
        return nullptr;
    }

    // A symbol whose definition stands at the place: {constant, index}.
    std::optional<std::pair<bool, std::size_t>> definitionAt(const Place& place) const {
        // Entry 0 of each table is skipped; definition and rename also treat index 0 as having no
        // definition to go to.
        if (!place.line) {
            return std::nullopt;
        }
        for (const bool constant : {false, true}) {
            const auto& table = constant ? record_.constants : record_.labels;
            for (std::size_t i = 1; i < table.size(); ++i) {
                if (table[i].line == place.line->number && inside(table[i].span, place.column)) {
                    return std::make_pair(constant, i);
                }
            }
        }
        return std::nullopt;
    }

    // The symbol at the place, by a reference to it or its definition: the entry that lookups
    // of the name reach, as zoltas resolves references.
    std::optional<std::pair<bool, std::size_t>> symbolAt(const Place& place) const {
        // A reference wins over a definition on the same line. An unresolved reference gives
        // nothing rather than falling back to a definition.
        if (const ReferenceRecord* reference = referenceAt(place)) {
            if (!reference->symbol) {
                return std::nullopt;
            }
            return std::make_pair(reference->constant,
                                  static_cast<std::size_t>(*reference->symbol));
        }
        // A definition maps to the entry its name reaches. On a name's second definition this is
        // the first one, so both resolve to the same symbol.
        if (const auto definition = definitionAt(place)) {
            const auto& table = definition->first ? record_.constants : record_.labels;
            return std::make_pair(definition->first,
                                  static_cast<std::size_t>(table[definition->second].reached));
        }
        return std::nullopt;
    }

    const SymbolRecord& symbol(bool constant, std::size_t index) const {
        return (constant ? record_.constants : record_.labels)[index];
    }

    std::string_view name(const SymbolRecord& symbol) const {
        return symbolName(analysis_, symbol);
    }

    // Collects the resolved references of one kind that reached `index`, in record order.
    std::vector<const ReferenceRecord*> referencesTo(bool constant, std::size_t index) const {
        std::vector<const ReferenceRecord*> found;
        for (const ReferenceRecord& reference :
             constant ? record_.constantReferences : record_.labelReferences) {
            if (reference.symbol && *reference.symbol == index) {
                found.push_back(&reference);
            }
        }
        return found;
    }

    // Only a number that was read to a value counts, with the cursor on its digits and not before
    // its written text.
    const NumberRecord* numberAt(const Place& place) const {
        if (!place.line) {
            return nullptr;
        }
        for (const NumberRecord& number : record_.numbers) {
            if (number.line == place.line->number && number.value &&
                inside(number.digits(), place.column) && place.column >= number.text.begin) {
                return &number;
            }
        }
        return nullptr;
    }

    const Analysis& analysis() const { return analysis_; }
    const AssemblyRecord& record() const { return record_; }
    const std::string& uri() const { return uri_; }

  private:
    const Analysis& analysis_;
    const AssemblyRecord& record_;
    const ProtocolPositions& positions_;
    std::string uri_;
};

std::string kindWord(bool constant) {
    return constant ? "constant" : "label";
}

// The hover reply: markdown contents with no range.
json markdown(const std::string& text) {
    return {{"contents", {{"kind", "markdown"}, {"value", text}}}};
}

std::string symbolSummary(const DocumentView& view, bool constant, std::size_t index) {
    const SymbolRecord& symbol = view.symbol(constant, index);
    std::string text = kindWord(constant) + " `" + std::string(view.name(symbol)) +
                       "` = " + dollarHex4(symbol.value) + " (" + std::to_string(symbol.value) +
                       ")";
    if (symbol.line == 0) {
        text += ", built in: the address at which the last line read starts";
    } else {
        text += ", defined on line " + std::to_string(symbol.line);
    }
    text += ", used " + std::to_string(symbol.uses) + (symbol.uses == 1 ? " time" : " times");
    return text;
}

// The cases are tried in order: a reference, a definition, a number, an instruction's mnemonic,
// then a directive's name. The first that fits answers, and anything else gets null.
json hover(const DocumentView& view, const json& params) {
    const Place place = view.place(params.at("position"));
    if (!place.line) {
        return nullptr;
    }
    const LineRecord& line = *place.line;
    if (const ReferenceRecord* reference = view.referenceAt(place)) {
        // An unresolved reference has no symbol to describe, so its name is taken from the line's
        // text by its name span.
        if (!reference->symbol) {
            return markdown(
                "undefined " + kindWord(reference->constant) + " `" +
                std::string(place.text.substr(reference->name().begin,
                                              reference->name().end - reference->name().begin)) +
                "`");
        }
        return markdown(symbolSummary(view, reference->constant, *reference->symbol));
    }
    if (const auto definition = view.definitionAt(place)) {
        const SymbolRecord& symbol = view.symbol(definition->first, definition->second);
        // `reached` differs from the entry itself only when the name was defined earlier. The
        // hover then names the line of the definition that references reach.
        if (symbol.reached != definition->second) {
            return markdown(kindWord(definition->first) + " `" + std::string(view.name(symbol)) +
                            "` = " + dollarHex4(symbol.value) +
                            ": defined again; references reach the first definition, on line " +
                            std::to_string(view.symbol(definition->first, symbol.reached).line));
        }
        return markdown(symbolSummary(view, definition->first, definition->second));
    }
    if (const NumberRecord* number = view.numberAt(place)) {
        // The value is shown in decimal, in `formatValue`'s form and as the 16-bit word it
        // becomes.
        const std::int32_t value = *number->value;
        return markdown("`" +
                        std::string(place.text.substr(number->text.begin,
                                                      number->digits().end - number->text.begin)) +
                        "` = " + std::to_string(value) + " (" + formatValue(value, '0') +
                        "); as a word " + dollarHex4(toWord(value)));
    }
    // Only the first token of an instruction line is described.
    if (line.lineClass == LineClass::instruction && inside(line.name, place.column)) {
        const std::string mnemonic(
            place.text.substr(line.name.begin, line.name.end - line.name.begin));
        // A remark places one zero word at the line's address, as the message states.
        if (line.remark) {
            return markdown("`" + mnemonic + "`: a remark, which places the word $0000 at " +
                            dollarHex4(line.addressBefore));
        }
        // Zero instruction words on an instruction line means the name matched no row of the
        // instruction table.
        if (line.instructionWords == 0) {
            return markdown("`" + mnemonic + "` is no instruction");
        }
        return markdown("`" + mnemonic + "`: opcode word " + dollarHex4(line.opcodeWord) + ", " +
                        std::to_string(line.instructionWords) +
                        (line.instructionWords == 1 ? " word" : " words") +
                        "; this line assembles at " + dollarHex4(line.addressBefore));
    }
    // The cursor can be anywhere on the directive up to the end of its name. The message puts the
    // '.' back in front of the name.
    if (line.lineClass == LineClass::directive && place.column <= line.name.end) {
        std::string name(place.text.substr(line.name.begin, line.name.end - line.name.begin));
        // An unknown directive gets no help lookup, so it always takes the "matches no directive"
        // reply.
        const auto help =
            line.directive == DirectiveKind::unknown ? std::nullopt : directiveHelp(name);
        if (!help) {
            return markdown("`." + name + "` matches no directive: the line is ignored");
        }
        return markdown("`" + std::string(help->usage) + "`: " + std::string(help->effect));
    }
    return nullptr;
}

// Goes to the definition the name reaches. Index 0 and unresolved references answer null.
json definition(const DocumentView& view, const json& params) {
    const auto symbol = view.symbolAt(view.place(params.at("position")));
    if (!symbol || symbol->second == 0) {
        return nullptr;
    }
    const SymbolRecord& target = view.symbol(symbol->first, symbol->second);
    return view.location(target.line, target.span);
}

json references(const DocumentView& view, const json& params) {
    const auto symbol = view.symbolAt(view.place(params.at("position")));
    json found = json::array();
    if (!symbol) {
        return found;
    }
    const SymbolRecord& target = view.symbol(symbol->first, symbol->second);
    // The declaration is added only on request and only when the symbol has a line, so the
    // built-in symbol never lists one.
    if (params.value("/context/includeDeclaration"_json_pointer, false) && target.line > 0) {
        found.push_back(view.location(target.line, target.span));
    }
    for (const ReferenceRecord* reference : view.referencesTo(symbol->first, symbol->second)) {
        found.push_back(view.location(reference->line, reference->token));
    }
    return found;
}

// Lists every entry of both tables but entry 0, labels first. Kinds 14 and 12 are the protocol's
// Constant and Function. The range covers the whole defining line and the selection its name.
json documentSymbols(const DocumentView& view) {
    json symbols = json::array();
    for (const bool constant : {false, true}) {
        const auto& table = constant ? view.record().constants : view.record().labels;
        for (std::size_t i = 1; i < table.size(); ++i) {
            const SymbolRecord& symbol = table[i];
            const std::string_view name = view.name(symbol);
            const std::optional<LineRecord> line = findLine(view.record(), symbol.line);
            // A nameless entry or one whose line is missing is left out, since the protocol needs
            // a name and a range.
            if (name.empty() || !line) {
                continue;  // the protocol wants a name
            }
            symbols.push_back({{"name", name},
                               {"detail", dollarHex4(symbol.value)},
                               {"kind", constant ? 14 : 12},
                               {"range", view.range(symbol.line, {0, line->length})},
                               {"selectionRange", view.range(symbol.line, symbol.span)}});
        }
    }
    return symbols;
}

// The text of the cursor's line, as zoltas reads its lines, before the cursor; empty past the
// end of the document.
std::string_view textBeforeCursor(const DocumentView& view, const json& params) {
    const Place place = view.place(params.at("position"));
    return place.text.substr(0, place.column);
}

// What the cursor is completing, by the text of its line before it.
json completion(const DocumentView& view, const json& params) {
    const std::string_view before = textBeforeCursor(view, params);
    json items = json::array();
    // The first character is left out of the search because it decides the line's kind. For "\tad"
    // the rest "ad" holds no blank, TAB or ';', so the cursor is in the first token.
    const bool inFirstToken =
        before.size() >= 1 && before.substr(1).find_first_of(" \t;") == std::string_view::npos;
    // An empty prefix is classed as too short, which matches neither branch below.
    const LineClass lineClass =
        before.empty() ? LineClass::tooShort : classByFirstCharacter(before[0]);
    if (lineClass == LineClass::instruction && inFirstToken) {
        for (const InstructionRow& row : instructionTable()) {
            // Kind 14 is the protocol's Keyword. The detail gives the opcode word and the
            // instruction's length in words.
            items.push_back(
                {{"label", row.mnemonic},
                 {"kind", 14},
                 {"detail", dollarHex4(row.opcodeWord) + ", " + std::to_string(row.wordCount) +
                                (row.wordCount == 1 ? " word" : " words")}});
        }
    } else if (lineClass == LineClass::directive && inFirstToken) {
        // Control directives are offered first, then the data selectors, with usage and effect
        // where `directiveHelp` knows the name.
        std::vector<std::string_view> names(controlDirectiveNames().begin(),
                                            controlDirectiveNames().end());
        for (const DataSelector& selector : dataSelectors()) {
            names.push_back(selector.name);
        }
        for (const std::string_view name : names) {
            json item = {{"label", std::string(name)}, {"kind", 14}};
            if (const auto help = directiveHelp(name)) {
                item["detail"] = help->usage;
                item["documentation"] = help->effect;
            }
            items.push_back(item);
        }
    }
    return items;
}

// After "/" or "\\": every name a reference reaches, the typed part matched with A to Z folded.
json symbolCompletion(const DocumentView& view, const json& params) {
    const std::string_view before = textBeforeCursor(view, params);
    json items = json::array();
    // The last "/" or "\\" before the cursor starts the reference. Any blank, TAB or ';' after it
    // means the cursor has left the name, and nothing is offered.
    const std::size_t token = before.find_last_of("/\\");
    if (token == std::string_view::npos ||
        before.substr(token + 1).find_first_of(" \t;") != std::string_view::npos) {
        return items;
    }
    const bool constant = before[token] == '\\';
    const std::string_view typed = before.substr(token + 1);
    const auto& table = constant ? view.record().constants : view.record().labels;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const SymbolRecord& symbol = table[i];
        const std::string_view name = view.name(symbol);
        // Only entries that are their own `reached` are offered, so a name defined twice appears
        // once. Names with a blank or TAB are skipped because a reference's name cannot hold one.
        if (symbol.reached != i || name.size() < typed.size() ||
            !equalFolded(name.substr(0, typed.size()), typed) ||
            name.find_first_of(" \t") != std::string_view::npos) {
            continue;
        }
        items.push_back({{"label", std::string(name)},
                         {"kind", constant ? 21 : 3},
                         {"detail", dollarHex4(symbol.value) +
                                        (symbol.line > 0 ? ", line " + std::to_string(symbol.line)
                                                         : std::string(", built in"))}});
    }
    return items;
}

// A renamed place on a line: the definition's name or a reference's.
struct RenamedSpan {
    std::int64_t line = 0;
    Span name;
    // Null for the definition's span, so the checks can tell it from a reference.
    const ReferenceRecord* reference = nullptr;  // none for the definition
};

// Refuses a rename that the assembler would read back otherwise: each changed line is rebuilt and
// read again as zoltas reads it, so that the definition still defines `newName` and every
// reference still names exactly `newName` ("/x;y" keeps "x;" as its name, but "/zzy" names "zzy").
void checkRenamedLines(const DocumentView& view, bool constant, std::size_t index,
                       const std::string& newName) {
    // The definition's span is checked along with every reference that reaches the symbol.
    const SymbolRecord& target = view.symbol(constant, index);
    std::vector<RenamedSpan> renamed = {{target.line, target.span, nullptr}};
    for (const ReferenceRecord* reference : view.referencesTo(constant, index)) {
        renamed.push_back({reference->line, reference->name(), reference});
    }
    // Sorting by line, then by column, puts each line's spans together and left to right. The
    // rebuild below copies the text between them in that order, so they must not go back.
    std::stable_sort(renamed.begin(), renamed.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line < b.line : a.name.begin < b.name.begin;
    });
    for (std::size_t first = 0; first < renamed.size();) {
        const std::int64_t number = renamed[first].line;
        std::size_t last = first;
        // `last` ends one past the final span on this line.
        while (last < renamed.size() && renamed[last].line == number) {
            ++last;
        }
        // The line with each of its names replaced, and where each name now starts.
        const std::string_view old = lineText(view.analysis(), *findLine(view.record(), number));
        std::string line;
        std::vector<std::size_t> starts;
        std::size_t copied = 0;
        for (std::size_t i = first; i < last; ++i) {
            // Copies the text between the previous name's end and this name's start. The first
            // time, that is from the line's start.
            line.append(old.substr(copied, renamed[i].name.begin - copied));
            // Where this name begins in the rebuilt line, since every earlier name on the line may
            // have changed length.
            starts.push_back(line.size());
            line += newName;
            copied = renamed[i].name.end;
        }
        line.append(old.substr(copied));
        for (std::size_t i = first; i < last; ++i) {
            const ReferenceRecord* reference = renamed[i].reference;
            const auto refuse = [&](const std::string& why) {
                throw ProtocolError{
                    kRequestFailed,
                    (reference != nullptr ? "the reference on line " + std::to_string(number)
                                          : "the " + kindWord(constant) + "'s line") +
                        " " + why};
            };
            // A reference is read again from its "/" or "\\". Its offset from the name's start is
            // the same in the rebuilt line as in the old one.
            if (reference != nullptr) {
                // The "/" or "\" stands right before the name.
                const std::size_t token =
                    starts[i - first] - (reference->name().begin - reference->token.begin);
                // With "/x;y" and the new name "zz", the line becomes "/zzy" and reads back "zzy",
                // so the rename is refused.
                const std::string_view read = referenceName(std::string_view(line).substr(token));
                if (read != newName) {
                    refuse("would refer to \"" + std::string(read) + "\" rather than \"" + newName +
                           "\": the text after the reference would join its name");
                }
            } else if (constant) {
                // A constant's line is read back as its definition and must name exactly
                // `newName`.
                const std::string_view read = constantParts(line).name;
                if (read != newName) {
                    refuse("would define the constant \"" + std::string(read) +
                           "\" rather than \"" + newName + "\"");
                }
            } else if (classifyLine(line) != LineClass::label) {
                refuse("would no longer be a label line: " +
                       (classifyLine(line) == LineClass::tooShort
                            ? std::string("too short to be read")
                            : "it would start with \"" + line.substr(0, 1) + "\""));
            } else if (labelName(line) != newName) {
                refuse("would define the label \"" + std::string(labelName(line)) +
                       "\" rather than \"" + newName + "\"");
            }
        }
        first = last;
    }
}

// Rename a label or constant: its definition and every reference that reaches it. The new name
// must be one that references can reach, that no other symbol of its kind has, and that every
// renamed line reads back.
json rename(const DocumentView& view, const json& params, bool prepare) {
    const Place place = view.place(params.at("position"));
    const auto symbol = view.symbolAt(place);
    if (!symbol || symbol->second == 0) {
        if (prepare) {
            return nullptr;
        }
        // Only prepareRename answers null; rename itself explains why it refuses.
        throw ProtocolError{kRequestFailed, "no label or constant to rename here"};
    }
    const auto& [constant, index] = *symbol;
    const SymbolRecord& target = view.symbol(constant, index);
    // A prepared rename selects the name under the cursor: a reference's name when the cursor is
    // on one, otherwise the definition's. The placeholder is the symbol's current name.
    if (prepare) {
        Span span = target.span;
        std::int64_t line = target.line;
        if (const ReferenceRecord* reference = view.referenceAt(place)) {
            span = reference->name();
            line = reference->line;
        }
        return {{"range", view.range(line, span)}, {"placeholder", std::string(view.name(target))}};
    }
    const std::string newName = params.at("newName").get<std::string>();
    // Line ends are refused separately, as they would split a line of the source.
    if (!referenceCanReach(newName) || newName.find_first_of("\r\n") != std::string::npos) {
        throw ProtocolError{kRequestFailed,
                            "\"" + newName +
                                "\" is no name a reference can reach (no blank, TAB, " +
                                "line end, or \";\" but as its last character)"};
    }
    checkRenamedLines(view, constant, index, newName);
    const auto& table = constant ? view.record().constants : view.record().labels;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Compared with A to Z folded, as references are matched. The symbol's own entry is
        // skipped, so changing only its case is allowed.
        if (i != index && table[i].reached == i && equalFolded(view.name(table[i]), newName)) {
            throw ProtocolError{
                kRequestFailed,
                "a " + kindWord(constant) + " named \"" + newName + "\" is defined already" +
                    (table[i].line > 0 ? ", on line " + std::to_string(table[i].line)
                                       : std::string(" (built in)"))};
        }
    }
    // Each edit replaces only a name span, so the "/" or "\\" of every reference stays in place.
    json edits =
        json::array({{{"range", view.range(target.line, target.span)}, {"newText", newName}}});
    for (const ReferenceRecord* reference : view.referencesTo(constant, index)) {
        edits.push_back(
            {{"range", view.range(reference->line, reference->name())}, {"newText", newName}});
    }
    // A WorkspaceEdit whose changes are all in this one document.
    return {{"changes", {{view.uri(), edits}}}};
}

}  // namespace

// For a frame that could not be read, where no id is known.
json LanguageServer::parseError(const std::string& why) {
    return errorReply(nullptr, kParseError, why);
}

json LanguageServer::invalidRequest(const std::string& why) {
    return errorReply(nullptr, kInvalidRequest, why);
}

// Throws invalid params when the URI is not open, or when its entry holds no analysis.
LanguageServer::Document& LanguageServer::document(const json& params) {
    const std::string uri = params.at("/textDocument/uri"_json_pointer).get<std::string>();
    const auto found = documents_.find(uri);
    if (found == documents_.end() || !found->second.analysis) {
        throw ProtocolError{kInvalidParams, "no open document " + uri};
    }
    return found->second;
}

// The most a document may hold: the positions of its text are counted in 32 bits.
constexpr std::size_t kLargestDocument = UINT32_MAX;

// A document's text after an editor's changes. One ranged change, what a keystroke sends, is
// made in the text itself, found by the positions of the text as it stands; more go to the text
// as lines (EditedText), so that k changes cost what they touch and not k times the text. A
// change that would make the text larger than kLargestDocument is refused, and the document
// stays as it was.
std::string changedText(const std::string& text, const ProtocolPositions& positions,
                        const json& changes) {
    // Throws before the text is built or returned, so a refused change never replaces the
    // document's text.
    const auto refuseAbove = [](std::size_t size) {
        if (size > kLargestDocument) {
            throw ProtocolError{kRequestFailed, "a document of 4 GiB or more"};
        }
    };
    // For a single ranged change. For text "abc", a range 1 to 2 and insertion "XY", `size` is 3 -
    // 1 + 2 = 4 and the result is "aXYc".
    if (changes.is_array() && changes.size() == 1 && changes[0].contains("range")) {
        const json& change = changes[0];
        const std::string& inserted = change.at("text").get_ref<const std::string&>();
        // `from` is clamped to the text. `to` is clamped between `from` and the text's end, so an
        // end before the start gives a plain insertion at `from`.
        const std::size_t from =
            std::min(offsetOf(positions, change.at("/range/start"_json_pointer)), text.size());
        const std::size_t to = std::clamp(offsetOf(positions, change.at("/range/end"_json_pointer)),
                                          from, text.size());
        const std::size_t size = text.size() - (to - from) + inserted.size();
        refuseAbove(size);
        std::string changed;
        changed.reserve(size);
        changed.append(text, 0, from).append(inserted).append(text, to);
        return changed;
    }
    std::optional<std::string> whole;
    std::optional<EditedText> edited;
    // Changes are applied in order, each to the result of those before. A change without a range
    // is the whole new text and drops the ranged edits made so far. Later ranged edits start from
    // it.
    for (const json& change : changes) {
        if (!change.contains("range")) {
            whole = change.at("text").get<std::string>();
            edited.reset();
            continue;
        }
        if (!edited) {
            // Built lazily from the latest whole text, or else from the current one.
            edited.emplace(whole ? *whole : text);
        }
        const json& start = change.at("/range/start"_json_pointer);
        const json& end = change.at("/range/end"_json_pointer);
        edited->replace(positionNumber(start, "line"), positionNumber(start, "character"),
                        positionNumber(end, "line"), positionNumber(end, "character"),
                        change.at("text").get<std::string>());
    }
    // The ranged edits' result if any came last, else the last whole text, else the text
    // unchanged.
    std::string changed = edited ? edited->text() : whole ? std::move(*whole) : text;
    refuseAbove(changed.size());
    return changed;
}

// The most diagnostics published for one document; one more line says how many are left out.
constexpr std::size_t kMostPublished = 1000;

// Which of `found` are published. Past the bound, errors are kept before warnings; what is kept
// stays in the order of the lines. An editor shows no more than a reader could go through, and a
// reply of every diagnostic of a huge document would take the server's memory with it.
template <typename Found>
std::vector<bool> publishedOf(const std::vector<Found>& found) {
    // Within the bound every entry is kept at once. Past it, nothing is kept until the two passes
    // below choose.
    std::vector<bool> kept(found.size(), found.size() <= kMostPublished);
    if (found.size() > kMostPublished) {
        std::size_t room = kMostPublished;
        // The first pass keeps errors and the second warnings, each in line order, until 1000 are
        // kept. With 1200 found and 50 errors, all 50 errors and the first 950 warnings are
        // published.
        for (const bool errors : {true, false}) {
            for (std::size_t i = 0; i < found.size() && room > 0; ++i) {
                if ((found[i].severity == Severity::error) == errors) {
                    kept[i] = true;
                    --room;
                }
            }
        }
    }
    return kept;
}

// The line said once, at the first diagnostic left out.
std::string notShown(std::size_t found) {
    // Called only past the bound, so the difference is always positive.
    return std::to_string(found - kMostPublished) +
           " more errors and warnings are not shown here; zolt check lists them all";
}

// Drops the old analysis, analyses `text` again and publishes its diagnostics. An extended source
// goes to `analyzeExtended` instead. The order of the drops matters: positions and front point at
// data the analysis or front end owns.
void LanguageServer::analyze(const std::string& uri, Document& document, std::string text,
                             std::vector<json>& out) {
    // The old record goes first: a large document's two records would double the memory.
    document.positions.reset();
    document.analysis.reset();
    document.front.reset();
    if (usesExtensions(text)) {
        // A brace or a front end's directive where it means nothing to the front end (in a
        // comment, after .end) leaves a plain source, which is analysed as one.
        auto front = std::make_unique<FrontEndResult>(
            expandSource(files_, nameOfUri(uri), {}, std::move(text)));
        // A front end run that failed is still handed to `analyzeExtended`, which publishes the
        // front end's own diagnostics.
        if (front->extended || front->failed()) {
            analyzeExtended(uri, document, std::move(front), out);
            return;
        }
        // The front end's copy of the text is taken back, since `text` was moved into it.
        text = std::move(front->map.fileTexts[0]);
    }
    // A plain document places no diagnostics in other files, so those it placed before are cleared
    // and republished.
    setOthers(document, {}, out);
    // Lines are kept (true), since hover, completion and rename read line text from the analysis.
    LintedSource linted = lintSource(files_, nameOfUri(uri), std::move(text), {}, true);
    document.analysis = std::make_unique<Analysis>(std::move(linted.analysis));
    // Built from the analysis's copy of the text, which is what later changes are applied to.
    document.positions = std::make_unique<ProtocolPositions>(document.analysis->text);
    const DocumentView view(*document.analysis, *document.positions, uri);
    json diagnostics = json::array();
    const std::vector<Diagnostic>& found = linted.diagnostics;
    const std::vector<bool> kept = publishedOf(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!kept[i]) {
            continue;
        }
        const Diagnostic& d = found[i];
        // Severity 1 is an error and 2 a warning.
        json entry = {{"range", view.range(d.line, d.span)},
                      {"severity", d.severity == Severity::error ? 1 : 2},
                      {"code", d.code},
                      {"source", "zolt"},
                      {"message", shownMessage(d)}};
        // A related line of 0 means the diagnostic has none.
        if (d.relatedLine > 0) {
            entry["relatedInformation"] =
                json::array({{{"location", view.location(d.relatedLine, d.relatedSpan)},
                              {"message", d.relatedMessage}}});
        }
        diagnostics.push_back(std::move(entry));
    }
    if (found.size() > kMostPublished) {
        // Said once, at the first one left out.
        const Diagnostic& first = found[static_cast<std::size_t>(
            std::find(kept.begin(), kept.end(), false) - kept.begin())];
        // Severity 3 is the protocol's Information.
        diagnostics.push_back({{"range", view.range(first.line, first.span)},
                               {"severity", 3},
                               {"source", "zolt"},
                               {"message", notShown(found.size())}});
    }
    // The document's version is sent so the editor can match the diagnostics to the text they were
    // made for.
    out.push_back(
        {{"jsonrpc", "2.0"},
         {"method", "textDocument/publishDiagnostics"},
         {"params", {{"uri", uri}, {"version", document.version}, {"diagnostics", diagnostics}}}});
}

// The file: URI of a file the front end read: its absolute path without "." and ".." steps, as an
// editor names the file it opens, every byte but letters, digits, "-._~/" and ":"
// percent-encoded.
std::string uriOfName(const std::string& name) {
    std::string path =
        std::filesystem::absolute(std::filesystem::path(name)).lexically_normal().generic_string();
    std::string uri = "file://";
    if (!path.starts_with('/')) {
        uri += '/';  // a drive letter
    }
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' ||
            c == ':') {
            uri += c;
        } else {
            // Each other byte is written as '%' and two upper-case hex digits of its value.
            constexpr std::string_view kUpperHex = "0123456789ABCDEF";
            uri += '%';
            uri += kUpperHex[byte >> 4];
            uri += kUpperHex[byte & 0xF];
        }
    }
    return uri;
}

// The protocol's range of a place in one of the front end's files.
json placeRange(const SourceMap& map, const SourcePlace& place,
                std::vector<std::unique_ptr<ProtocolPositions>>& positions) {
    // Positions for each file are built the first time a range in it is asked for. The caller's
    // vector keeps them across calls.
    if (positions.size() < map.fileTexts.size()) {
        positions.resize(map.fileTexts.size());
    }
    if (!positions[place.file]) {
        positions[place.file] = std::make_unique<ProtocolPositions>(map.fileTexts[place.file]);
    }
    const std::string_view line = map.lineText(place.file, place.line);
    const std::size_t start =
        place.line > 0 ? static_cast<std::size_t>(line.data() - map.fileTexts[place.file].data())
                       : 0;
    const auto at = [&](std::uint32_t column) {
        // Columns past the line's text are put at its end.
        const auto [l, c] =
            positions[place.file]->at(start + std::min<std::size_t>(column, line.size()));
        return json{{"line", l}, {"character", c}};
    };
    return {{"start", at(place.span.begin)}, {"end", at(place.span.end)}};
}

// Replaces the diagnostics this document places in other files. Only URIs whose list was added,
// removed or changed are republished.
void LanguageServer::setOthers(Document& document, std::map<std::string, json> others,
                               std::vector<json>& out) {
    std::vector<std::string> changed;
    for (const auto& [uri, diagnostics] : document.others) {
        const auto now = others.find(uri);
        if (now == others.end() || now->second != diagnostics) {
            changed.push_back(uri);
        }
    }
    for (const auto& [uri, diagnostics] : others) {
        if (document.others.count(uri) == 0) {
            changed.push_back(uri);
        }
    }
    document.others = std::move(others);
    // Published after `document.others` is updated, since `publishOther` reads the new lists.
    for (const std::string& uri : changed) {
        publishOther(uri, out);
    }
}

void LanguageServer::publishOther(const std::string& uri, std::vector<json>& out) const {
    // An open document publishes its own diagnostics, which would be overwritten otherwise.
    if (documents_.count(uri) != 0) {
        return;
    }
    json diagnostics = json::array();
    // The first open document in URI order that places diagnostics in the file supplies them. With
    // none, the empty array clears what the editor shows for the file.
    for (const auto& [open, document] : documents_) {
        if (const auto found = document.others.find(uri); found != document.others.end()) {
            diagnostics = found->second;
            break;
        }
    }
    out.push_back({{"jsonrpc", "2.0"},
                   {"method", "textDocument/publishDiagnostics"},
                   {"params", {{"uri", uri}, {"diagnostics", std::move(diagnostics)}}}});
}

// Publishes a front end run's diagnostics, each in the file it was written in. The open document's
// own go to its URI and those of included files to theirs.
void LanguageServer::analyzeExtended(const std::string& uri, Document& document,
                                     std::unique_ptr<FrontEndResult> front,
                                     std::vector<json>& out) {
    const std::string& name = front->map.fileNames[0];
    std::vector<PlacedDiagnostic> placed = front->diagnostics;
    // A failed front end still leaves an empty Analysis, so `document()` finds the document open
    // and requests get empty answers.
    if (front->failed()) {
        document.analysis = std::make_unique<Analysis>();
    } else {
        LintOptions lint;
        // The lambdas capture `front` by reference and are called only within `lintSource`, before
        // `front` is moved into the document.
        lint.lineName = [&front](std::int64_t line) { return nameOfLine(front->map, line); };
        lint.writtenBefore = [&front](std::int64_t before, std::int64_t line) {
            return writtenBefore(front->map, before, line);
        };
        // Lines are not kept (false); `extendedRequest` reads the written files through the front
        // end's map instead.
        LintedSource linted = lintSource(files_, name, front->plain, lint, false);
        placed = placeDiagnostics(*front, linted.diagnostics);
        document.analysis = std::make_unique<Analysis>(std::move(linted.analysis));
    }
    document.front = std::move(front);
    const SourceMap& map = document.front->map;
    // Built from the first file's text, the document as the editor holds it, which `didChange`
    // edits.
    document.positions = std::make_unique<ProtocolPositions>(map.fileTexts[0]);
    // Each diagnostic goes to the file it is in, a file included twice holding those of both
    // readings; a file open in the editor has its own.
    std::vector<std::unique_ptr<ProtocolPositions>> positions;
    const auto uriOf = [&](std::uint32_t file) {
        // File 0 is the open document and keeps the URI the editor gave. Included files are named
        // by the URIs built from their names.
        return file == 0 ? uri : uriOfName(map.fileNames[file]);
    };
    json diagnostics = json::array();
    std::map<std::string, json> others;
    const auto into = [&](std::uint32_t file) -> json& {
        if (file == 0) {
            return diagnostics;
        }
        json& list = others[uriOf(file)];
        // A URI seen for the first time gets an empty list in place of the null that `operator[]`
        // inserts.
        if (list.is_null()) {
            list = json::array();
        }
        return list;
    };
    const std::vector<bool> kept = publishedOf(placed);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const PlacedDiagnostic& d = placed[i];
        // Diagnostics placed on "<command-line>" are skipped, as it is no file an editor can open.
        if (!kept[i] || (d.place.file != 0 && map.fileNames[d.place.file] == "<command-line>")) {
            continue;
        }
        json entry = {{"range", placeRange(map, d.place, positions)},
                      {"severity", d.severity == Severity::error ? 1 : 2},
                      {"code", d.code},
                      {"source", "zolt"},
                      {"message", d.message}};
        json related = json::array();
        const auto relate = [&](const SourcePlace& where, const std::string& message) {
            related.push_back(
                {{"location",
                  {{"uri", uriOf(where.file)}, {"range", placeRange(map, where, positions)}}},
                 {"message", message}});
        };
        if (d.related) {
            relate(*d.related, d.relatedMessage);
        }
        // Each macro use that wrote the line is added as related information, from the innermost
        // out to a use with no parent. Uses are numbered from 1.
        for (std::uint32_t use = d.use; use != SourceMap::kNoUse; use = map.uses[use - 1].parent) {
            relate(map.uses[use - 1].place, expansionNote(map.uses[use - 1]));
        }
        if (!related.empty()) {
            entry["relatedInformation"] = std::move(related);
        }
        into(d.place.file).push_back(std::move(entry));
    }
    if (placed.size() > kMostPublished) {
        const PlacedDiagnostic& first = placed[static_cast<std::size_t>(
            std::find(kept.begin(), kept.end(), false) - kept.begin())];
        // The notice goes to the file of the first diagnostic left out.
        into(first.place.file)
            .push_back({{"range", placeRange(map, first.place, positions)},
                        {"severity", 3},
                        {"source", "zolt"},
                        {"message", notShown(placed.size())}});
    }
    out.push_back(
        {{"jsonrpc", "2.0"},
         {"method", "textDocument/publishDiagnostics"},
         {"params", {{"uri", uri}, {"version", document.version}, {"diagnostics", diagnostics}}}});
    // Run after the open document's own list is published, so included files get theirs next.
    setOthers(document, std::move(others), out);
}

// Answers the requests on an extended document from the front end's map and the plain source's
// record. The cursor's line and byte column are found in the first file's text.
json LanguageServer::extendedRequest(const std::string& method, const json& params,
                                     const Document& document) {
    // Symbols and renaming answer from the plain source's lines, which are not the document's:
    // none yet for an extended document. A request for the document's symbols has no position.
    if (method == "textDocument/documentSymbol") {
        return json::array();
    }
    if (method == "textDocument/prepareRename" || method == "textDocument/rename") {
        return nullptr;
    }
    const SourceMap& map = document.front->map;
    const std::string& text = map.fileTexts[0];
    const std::size_t offset = offsetOf(*document.positions, params.at("position"));
    // After a last line feed comes a line of nothing, not the end of the line before.
    const bool afterLastLine = offset == text.size() && text.ends_with('\n');
    // Line number 0 stands for no line. It leaves `line` empty and the column at 0, so the answers
    // below find nothing.
    const std::int64_t lineNumber = offset == std::string_view::npos || afterLastLine
                                        ? 0
                                        : map.lineAt(0, std::min(offset, text.size()));
    const std::string_view line = map.lineText(0, lineNumber);
    const auto column = static_cast<std::uint32_t>(
        lineNumber > 0
            ? std::min(offset - static_cast<std::size_t>(line.data() - text.data()), line.size())
            : 0);
    if (method == "textDocument/hover") {
        // The value an expression in braces stands for, as the plain source writes it.
        const std::size_t open = line.substr(0, column + 1).rfind('{');
        const std::size_t close = open == std::string_view::npos ? open : line.find('}', open);
        if (open == std::string_view::npos || close == std::string_view::npos || close < column ||
            !document.analysis) {
            return nullptr;
        }
        const std::int64_t plainLine = map.plainLineOf(0, lineNumber);
        // The plain source's text that the brace's expression became. An empty span, or a plain
        // line the record lacks, gives no hover.
        const Span value = map.standingFor(plainLine, static_cast<std::uint32_t>(open));
        if (plainLine == 0 || value.end == value.begin ||
            !hasLine(document.analysis->record, plainLine)) {
            return nullptr;
        }
        std::string_view plain = lineText(*document.analysis, plainLine);
        plain = plain.substr(std::min<std::size_t>(value.begin, plain.size()));
        plain = plain.substr(0, std::min<std::size_t>(value.end - value.begin, plain.size()));
        const std::string expression(line.substr(open, close + 1 - open));
        // A number in the plain source is shown as a value; anything else is a reference that
        // zoltas resolves when it assembles.
        if (const auto number = readNumber(plain)) {
            return markdown("`" + expression + "` = " + formatValue(*number, '0') +
                            "; the plain source writes `" + std::string(plain) + "`");
        }
        return markdown("`" + expression + "`: the plain source writes `" + std::string(plain) +
                        "`, a reference zoltas resolves");
    }
    if (method == "textDocument/completion") {
        json items = json::array();
        const std::string_view before = line.substr(0, column);
        // Only a line that starts with TAB is offered names here, and only in its first token.
        const bool firstToken = !before.empty() && before[0] == '\t' &&
                                before.substr(1).find_first_of(" \t;") == std::string_view::npos;
        if (firstToken) {
            for (const std::string& macro : document.front->macros) {
                // A macro's entry is its name then its text after a blank, so the label is what
                // comes before the first blank. Kind 15 is the protocol's Snippet.
                items.push_back({{"label", macro.substr(0, macro.find(' '))},
                                 {"kind", 15},
                                 {"detail", "macro " + macro}});
            }
            for (const InstructionRow& row : instructionTable()) {
                items.push_back({{"label", row.mnemonic}, {"kind", 14}});
            }
        }
        return items;
    }
    if ((method == "textDocument/definition" || method == "textDocument/references") &&
        document.analysis) {
        // The name under the cursor, written after "/" or "\\" (an operand, a .d word, a name
        // in an expression) or defined by the line: found as zoltas finds it in the plain source.
        std::optional<std::pair<bool, std::string_view>> wanted;
        // Walks back from the cursor to a "/" or "\\", stopping early at any character that ends a
        // name. The name then runs forward to its end.
        for (std::size_t at = std::min<std::size_t>(column, line.size()); at-- > 0;) {
            if (line[at] == '/' || line[at] == '\\') {
                std::size_t end = at + 1;
                while (end < line.size() && !endsExpressionName(line[end])) {
                    ++end;
                }
                // The cursor must be on the name or right after it, and the name must not be
                // empty.
                if (end >= column && end > at + 1) {
                    wanted = std::pair(line[at] == '\\', line.substr(at + 1, end - at - 1));
                }
                break;
            }
            if (endsExpressionName(line[at])) {
                break;
            }
        }
        if (!wanted && classifyLine(line) == LineClass::label && column < labelName(line).size()) {
            wanted = std::pair(false, labelName(line));
        }
        // A ".c " line's constant name starts at column 3, so the cursor is on it while the column
        // is below the name's length plus 3.
        if (!wanted && line.starts_with(".c ") && column < constantParts(line).name.size() + 3) {
            wanted = std::pair(true, constantParts(line).name);
        }
        if (!wanted) {
            return method == "textDocument/definition" ? json(nullptr) : json::array();
        }
        const Analysis& analysis = *document.analysis;
        const auto& symbols = wanted->first ? analysis.record.constants : analysis.record.labels;
        std::optional<std::size_t> target;
        // The first entry whose name matches with A to Z folded decides, and it is replaced by the
        // entry its name reaches, as zoltas resolves references. Entry 0 is skipped.
        for (std::size_t i = 1; i < symbols.size() && !target; ++i) {
            if (equalFolded(symbolName(analysis, symbols[i]), wanted->second)) {
                target = symbols[i].reached;
            }
        }
        if (!target) {
            return method == "textDocument/definition" ? json(nullptr) : json::array();
        }
        std::vector<std::unique_ptr<ProtocolPositions>> positions;
        const std::string uri = params.at("/textDocument/uri"_json_pointer).get<std::string>();
        // Maps a plain line and span back to the file and place where it was written, which may be
        // an included file.
        const auto location = [&](std::int64_t plainLine, Span span) {
            const SourcePlace place = map.place(plainLine, span);
            return json{{"uri", place.file == 0 ? uri : uriOfName(map.fileNames[place.file])},
                        {"range", placeRange(map, place, positions)}};
        };
        const SymbolRecord& symbol = symbols[*target];
        if (method == "textDocument/definition") {
            return location(symbol.line, symbol.span);
        }
        json found = json::array();
        if (params.value("/context/includeDeclaration"_json_pointer, false)) {
            found.push_back(location(symbol.line, symbol.span));
        }
        const auto& references =
            wanted->first ? analysis.record.constantReferences : analysis.record.labelReferences;
        for (const ReferenceRecord& reference : references) {
            // Compares the optional symbol with the target, so unresolved references never match.
            if (reference.symbol == target) {
                found.push_back(location(reference.line, reference.token));
            }
        }
        return found;
    }
    // Any other method: references expects an array, the rest null.
    return method == "textDocument/references" ? json::array() : json(nullptr);
}

void LanguageServer::notification(const std::string& method, const json& params,
                                  std::vector<json>& out) {
    // Exit is honoured in any state, before initialize and after shutdown.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (!initialized_) {
        return;  // notifications before initialize are dropped
    }
    if (method == "textDocument/didOpen") {
        const json& item = params.at("textDocument");
        const std::string uri = item.at("uri").get<std::string>();
        // Creates the entry, or replaces an open one's version and analysis if the URI is opened
        // again.
        Document& document = documents_[uri];
        document.version = item.value("version", 0);
        analyze(uri, document, item.at("text").get<std::string>(), out);
    } else if (method == "textDocument/didChange") {
        const std::string uri = params.at("/textDocument/uri"_json_pointer).get<std::string>();
        const auto found = documents_.find(uri);
        // A change to a URI that is not open is ignored.
        if (found == documents_.end()) {
            return;
        }
        Document& document = found->second;
        // The changes apply to the text the positions were built from: the first file's text when
        // the document is extended, otherwise the analysis's text.
        const std::string& before =
            document.front ? document.front->map.fileTexts[0] : document.analysis->text;
        // A refused change throws here, before the version or analysis are touched. As a
        // notification it gets no reply, and the document stays as it was.
        std::string text = changedText(before, *document.positions, params.at("contentChanges"));
        document.version = params.at("/textDocument/version"_json_pointer).get<std::int64_t>();
        analyze(uri, document, std::move(text), out);
    } else if (method == "textDocument/didClose") {
        const std::string uri = params.at("/textDocument/uri"_json_pointer).get<std::string>();
        // Its diagnostics in other files go, and a document that includes it gives it its own.
        std::map<std::string, json> others;
        if (const auto found = documents_.find(uri); found != documents_.end()) {
            // The diagnostics it placed in other files are taken before the entry goes. Each of
            // those files is then republished from the documents still open, or cleared.
            others = std::move(found->second.others);
        }
        documents_.erase(uri);
        for (const auto& [other, diagnostics] : others) {
            publishOther(other, out);
        }
        // The closed file may still be included by an open document, which then publishes its
        // diagnostics under this URI.
        publishOther(uri, out);
    }
}

json LanguageServer::request(const std::string& method, const json& params) {
    if (method == "initialize") {
        // A second initialize is refused, and so is one after shutdown.
        if (initialized_ || shutdown_) {
            throw ProtocolError{kInvalidRequest, "the server is initialized already"};
        }
        initialized_ = true;
        // Change sync 2 is incremental, which is why `changedText` applies ranged changes.
        // Positions are counted in UTF-16 units, as ProtocolPositions converts them.
        return {{"capabilities",
                 {{"positionEncoding", "utf-16"},
                  {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
                  {"hoverProvider", true},
                  {"definitionProvider", true},
                  {"referencesProvider", true},
                  {"documentSymbolProvider", true},
                  {"renameProvider", {{"prepareProvider", true}}},
                  {"completionProvider", {{"triggerCharacters", {"\t", ".", "/", "\\"}}}}}},
                {"serverInfo", {{"name", "zolt"}, {"version", kVersion}}}};
    }
    // Every request but initialize is refused until initialize has succeeded, with the protocol's
    // not-initialized code.
    if (!initialized_) {
        throw ProtocolError{kServerNotInitialized, "the server is not initialized"};
    }
    // After shutdown, every request is refused as invalid.
    if (shutdown_) {
        throw ProtocolError{kInvalidRequest, "the server is shut down"};
    }
    if (method == "shutdown") {
        shutdown_ = true;
        return nullptr;
    }
    static const std::vector<std::string_view> kDocumentMethods = {
        "textDocument/hover",          "textDocument/definition", "textDocument/references",
        "textDocument/documentSymbol", "textDocument/completion", "textDocument/prepareRename",
        "textDocument/rename"};
    // An unknown method is reported before the document is looked up, so it never fails as invalid
    // params.
    if (std::find(kDocumentMethods.begin(), kDocumentMethods.end(), method) ==
        kDocumentMethods.end()) {
        throw ProtocolError{kMethodNotFound, "no method " + method};
    }
    Document& doc = document(params);
    // A document the front end extended answers from its map, not from a DocumentView.
    if (doc.front) {
        return extendedRequest(method, params, doc);
    }
    const DocumentView view(*doc.analysis, *doc.positions,
                            params.at("/textDocument/uri"_json_pointer).get<std::string>());
    if (method == "textDocument/hover") {
        return hover(view, params);
    }
    if (method == "textDocument/definition") {
        return definition(view, params);
    }
    if (method == "textDocument/references") {
        return references(view, params);
    }
    if (method == "textDocument/documentSymbol") {
        return documentSymbols(view);
    }
    if (method == "textDocument/completion") {
        json items = completion(view, params);
        // After "/" or "\": the symbols a reference can reach.
        return items.empty() ? symbolCompletion(view, params) : items;
    }
    // The only methods left are prepareRename and rename.
    return rename(view, params, method == "textDocument/prepareRename");
}

// Returns every message to write for one incoming message. The reply to a request goes first, then
// any diagnostics published while handling it.
std::vector<json> LanguageServer::handle(const json& message) {
    std::vector<json> out;
    // An id is a string, a number or null; anything else is not echoed back.
    const auto idOf = [&](const json& of) {
        // Called only when the message has an id; an id of another type than string, number or
        // null becomes null.
        const auto id = of.find("id");
        return id->is_string() || id->is_number() || id->is_null() ? *id : json(nullptr);
    };
    const auto version = message.is_object() ? message.find("jsonrpc") : message.end();
    // A message that is not an object, lacks jsonrpc "2.0", or has an id of another type is
    // rejected. The rejection echoes the id when the id is usable.
    if (!message.is_object() || version == message.end() || *version != "2.0" ||
        (message.contains("id") && idOf(message).is_null() && !message["id"].is_null())) {
        out.push_back(errorReply(
            message.is_object() && message.contains("id") ? idOf(message) : json(nullptr),
            kInvalidRequest, "not a JSON-RPC 2.0 message"));
        return out;
    }
    // Any message with an id is a request, even one whose id is null.
    const bool isRequest = message.contains("id");
    if (!message.contains("method")) {
        return out;  // a response to something the server never asks
    }
    const json id = isRequest ? idOf(message) : json(nullptr);
    // A missing params stands for an empty object, so handlers can call `at` and fail as usual.
    static const json kNoParams = json::object();
    try {
        const std::string method = message.at("method").get<std::string>();
        const json& params = message.contains("params") ? message["params"] : kNoParams;
        if (!isRequest) {
            notification(method, params, out);
            return out;
        }
        json result = request(method, params);
        // Inserted at the front, so the reply precedes anything the request placed in `out`.
        out.insert(out.begin(), json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
    } catch (const ProtocolError& error) {
        // A notification's error has no id to reply to and is dropped.
        if (isRequest) {
            out.insert(out.begin(), errorReply(id, error.code, error.message));
        }
    } catch (const json::exception& error) {
        // A parameter missing or of the wrong type.
        if (isRequest) {
            out.insert(out.begin(), errorReply(id, kInvalidParams, error.what()));
        }
    }
    return out;
}

// Reads framed messages until the input ends or an exit notification arrives, and answers each.
// The exit status comes from the server.
int serveLanguage(std::istream& in, std::ostream& out, FileSystem& files) {
    LanguageServer server(files);
    while (const auto frame = readFramedMessage(in)) {
        std::vector<json> replies;
        if (!frame->error.empty()) {
            // A frame that could not be read gets a parse error, and the loop goes on to the next
            // frame.
            replies.push_back(LanguageServer::parseError(frame->error));
        } else {
            // No message of the protocol is nested deeper than a few levels; a value deeper than
            // this is dropped as it is read, since copying or writing one out would recurse as
            // deep as it goes.
            constexpr int kDeepest = 64;
            bool tooDeep = false;
            // Parsing without exceptions (false) makes text that is not JSON a discarded value
            // rather than a throw.
            json message = json::parse(
                frame->body,
                [&](int depth, json::parse_event_t, json&) {
                    // Returning false discards the value at that depth, so nothing deeper than 64
                    // levels is ever built. The flag remembers that it happened.
                    tooDeep = tooDeep || depth > kDeepest;
                    return depth <= kDeepest;
                },
                false);
            if (message.is_discarded()) {
                replies.push_back(LanguageServer::parseError("the message is no JSON"));
            } else if (tooDeep) {
                replies.push_back(LanguageServer::invalidRequest("the message is nested too deep"));
            } else {
                replies = server.handle(message);
            }
        }
        for (const json& reply : replies) {
            // Whatever bytes a document holds, the reply is JSON: invalid UTF-8 is replaced.
            writeFramedMessage(out, reply.dump(-1, ' ', false, json::error_handler_t::replace));
        }
        // Stops right after the replies to the exit notification are written, without reading
        // further input.
        if (server.exited()) {
            return server.exitStatus();
        }
    }
    return server.exitStatus();
}

}  // namespace zoltas
