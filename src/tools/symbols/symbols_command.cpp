#include "tools/symbols/symbols_command.h"

#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "source/syntax.h"
#include "tools/common/diagnostic_text.h"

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
                 std::string_view name) {
    const SymbolRecord& symbol = table[i];
    const char* separator = "  ";
    const auto note = [&](std::string_view part) {
        text += separator;
        text += part;
        separator = "; ";
    };
    if (symbol.uses == 0) {
        note("unused");
    }
    if (equalFolded(name, "AssembleAddress")) {
        note("unreachable: the built-in AssembleAddress is found first");
    } else if (symbol.reached != i) {
        note("unreachable: defined first on line ");
        appendDecimal(text, table[symbol.reached].line);
    } else if (!referenceCanReach(name)) {
        note("unreachable: no reference can name it");
    }
}

}  // namespace

void writeSymbolTable(std::ostream& out, const Analysis& analysis) {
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
    text += "value    line  uses  notes\n";
    for (const auto* table : tables) {
        for (std::size_t i = 1; i < table->size(); ++i) {
            const SymbolRecord& symbol = (*table)[i];
            const std::string_view name = symbolName(analysis, symbol);
            text += symbol.constant ? "constant  " : "label     ";
            pad(appendShownName(text, name), width + 2);
            appendDollarHex4(text, symbol.value);
            text += "  ";
            appendDecimal(text, symbol.line, 6);
            appendDecimal(text, symbol.uses, 6);
            appendNotes(text, *table, i, name);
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
        // The table reads the symbols and their names, never a line's record.
        const Analysis analysis =
            analyzeSource(context.files, options->file, ErrorPolicy::stopAtFirst, std::nullopt,
                          {.hook = nullptr, .extentsOnly = true});
        if (analysis.readable) {
            if (options->format == "plain") {
                writeSymbolFile(context.out, analysis);
            } else {
                writeSymbolTable(context.out, analysis);
            }
        }
        context.out.flush();
        context.status = writeRunErrors(context, analysis);
    });
}

}  // namespace zoltas
