#include "tools/symbols/symbols_command.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "source/syntax.h"
#include "tools/common/diagnostic_text.h"
#include "tools/front_end/placed_diagnostics.h"

namespace zoltas {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// Whether the table shows a name as it is: printable characters other than blanks and quotes.
bool plainName(std::string_view name) {
    bool plain = !name.empty();
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        plain = plain && byte > 0x20 && byte != 0x7F && c != '"';
    }
    return plain;
}

// A name as the table shows it, appended to `text`: as it is when plain, else in quotes with
// \t, \", \\ and \xhh. Returns the number of characters appended.
std::size_t appendShownName(std::string& text, std::string_view name) {
    const std::size_t before = text.size();
    if (plainName(name)) {
        text += name;
        return name.size();
    }
    text += '"';
    quoteBytes(text, name, {.tabAsT = true, .keepHigh = true});
    text += '"';
    return text.size() - before;
}

// The notes of a symbol named `name`, appended to `text` after two blanks when there are any.
void appendNotes(std::string& text, const std::vector<SymbolRecord>& table, std::size_t i,
                 std::string_view name, bool namedByExpressions, const FrontEndResult* front) {
    const SymbolRecord& symbol = table[i];
    const char* separator = "  ";
    const auto note = [&](std::string_view part) {
        text += separator;
        text += part;
        separator = "; ";
    };
    if (symbol.uses == 0) {
        note(namedByExpressions ? "named by expressions only" : "unused");
    }
    if (equalFolded(name, "AssembleAddress")) {
        note("unreachable: the built-in AssembleAddress is found first");
    } else if (symbol.reached != i) {
        // An extended source's line at its place in the files as written.
        if (front != nullptr) {
            note("unreachable: defined first on " +
                 nameOfLine(front->map, table[symbol.reached].line));
        } else {
            note("unreachable: defined first on line ");
            appendDecimal(text, table[symbol.reached].line);
        }
    } else if (!referenceCanReach(name)) {
        note("unreachable: no reference can name it");
    }
}

}  // namespace

void writeSymbolTable(std::ostream& out, const Analysis& analysis, const FrontEndResult* front) {
    // The widest name sets the column.
    const auto& tables = {&analysis.record.labels, &analysis.record.constants};
    std::size_t width = 4;
    std::string text;
    for (const auto* table : tables) {
        for (std::size_t i = 1; i < table->size(); ++i) {
            const std::string_view name = symbolName(analysis, (*table)[i]);
            if (plainName(name)) {
                width = std::max(width, name.size());
            } else {
                text.clear();
                width = std::max(width, appendShownName(text, name));
            }
        }
    }
    // Padded on the left or right to a column's width, in one buffer: a table has a row a symbol.
    text.clear();
    const auto pad = [&](std::size_t used, std::size_t cellWidth) {
        text.append(cellWidth > used ? cellWidth - used : 0, ' ');
    };
    text += "kind      ";
    text += "name";
    pad(4, width + 2);
    // An extended source's symbols are at places in its files, as FILE:LINE.
    const auto placeOf = [&](const SymbolRecord& symbol) {
        const SourcePlace place = front->map.place(symbol.line);
        return front->map.fileNames[place.file] + ":" + std::to_string(place.line);
    };
    std::size_t placeWidth = 5;
    if (front != nullptr) {
        for (const auto* table : tables) {
            for (std::size_t i = 1; i < table->size(); ++i) {
                placeWidth = std::max(placeWidth, placeOf((*table)[i]).size());
            }
        }
        text += "value  place";
        pad(5, placeWidth);
        text += "  uses  notes\n";
    } else {
        text += "value    line  uses  notes\n";
    }
    for (const auto* table : tables) {
        for (std::size_t i = 1; i < table->size(); ++i) {
            const SymbolRecord& symbol = (*table)[i];
            const std::string_view name = symbolName(analysis, symbol);
            text += symbol.constant ? "constant  " : "label     ";
            pad(appendShownName(text, name), width + 2);
            appendDollarHex4(text, symbol.value);
            text += "  ";
            bool named = false;
            if (front != nullptr) {
                const std::string place = placeOf(symbol);
                text += place;
                pad(place.size(), placeWidth);
                named = std::binary_search(front->namedByExpressions.begin(),
                                           front->namedByExpressions.end(), symbol.line);
            } else {
                appendDecimal(text, symbol.line, 6);
            }
            appendDecimal(text, symbol.uses, 6);
            appendNotes(text, *table, i, name, named, front);
            text += '\n';
            // Written in blocks: a table has a row a symbol.
            if (text.size() >= kBlock) {
                out << text;
                text.clear();
            }
        }
    }
    out << text;
}

void writeSymbolFile(std::ostream& out, const Analysis& analysis) {
    out << "; symbols of " << analysis.name << ", written by zolt symbols\n";
    for (const auto* table : {&analysis.record.labels, &analysis.record.constants}) {
        for (std::size_t i = 1; i < table->size(); ++i) {
            const SymbolRecord& symbol = (*table)[i];
            const std::string_view name = symbolName(analysis, symbol);
            // A label whose name begins with "\\" would read back as a constant: left out.
            const bool ambiguous = !symbol.constant && name.starts_with('\\');
            if (symbol.reached == i && referenceCanReach(name) && !ambiguous &&
                !equalFolded(name, "AssembleAddress")) {
                out << (symbol.constant ? "\\" : "") << name << " = $" << hex4(symbol.value)
                    << '\n';
            }
        }
    }
}

void addSymbolsCommand(CLI::App& zolt, ToolContext& context) {
    struct Options {
        std::string file;
        std::string format = "table";
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = zolt.add_subcommand(
        "symbols", "List every label and constant with its value, defining line and uses");
    command->add_option("FILE", options->file, kSourceArgumentHelp)->required();
    command
        ->add_option("--format", options->format,
                     "table (the default), or plain: \"NAME = $hhhh\" lines, constants with \\")
        ->check(CLI::IsMember({"table", "plain"}));
    command->callback([options, &context] {
        // An extended source's symbols are those of the plain source it stands for.
        FrontEndResult front = expandSource(context.files, options->file, {});
        const bool extended = front.readable && front.extended;
        if (extended && front.failed()) {
            writePlacedDiagnostics(context.err, front.map, front.diagnostics,
                                   textStyleFor(context, context.errIsTerminal));
            context.status = 1;
            return;
        }
        std::optional<std::string> text;
        if (front.readable) {
            text = extended ? front.plain : std::move(front.map.fileTexts[0]);
        }
        // The table reads the symbols and their names, never a line's record.
        const Analysis analysis =
            analyzeSource(context.files, options->file, ErrorPolicy::stopAtFirst, std::move(text),
                          {.hook = nullptr, .extentsOnly = true});
        if (analysis.readable) {
            if (options->format == "plain") {
                writeSymbolFile(context.out, analysis);
            } else {
                writeSymbolTable(context.out, analysis, extended ? &front : nullptr);
            }
        }
        context.out.flush();
        context.status = extended ? writePlacedRunErrors(context, front, analysis)
                                  : writeRunErrors(context, analysis);
    });
}

}  // namespace zoltas
