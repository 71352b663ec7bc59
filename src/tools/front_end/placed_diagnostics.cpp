/*
 * Maps diagnostics met on plain lines back to the files, lines and columns the author wrote, then
 * writes them in blocks. placeDiagnostics turns each Diagnostic into a PlacedDiagnostic through
 * front.map, and drops unused-label and unused-constant reports on lines that expressions named.
 * writePlacedDiagnostics prints each one with its related note and a note for each macro use,
 * walking parent links through map.uses. writePlacedRunErrors joins the two for the run's errors
 * only.
 */
#include "tools/front_end/placed_diagnostics.h"

#include <algorithm>
#include <sstream>
#include <string>

namespace zoltas {

std::vector<PlacedDiagnostic> placeDiagnostics(const FrontEndResult& front,
                                               const std::vector<Diagnostic>& diagnostics) {
    std::vector<PlacedDiagnostic> placed;
    placed.reserve(diagnostics.size());
    for (const Diagnostic& diagnostic : diagnostics) {
        const bool unused =
            diagnostic.code == "unused-label" || diagnostic.code == "unused-constant";
        // binary_search needs namedByExpressions sorted by plain line; only the two unused codes
        // are dropped on a matching line.
        if (unused && std::binary_search(front.namedByExpressions.begin(),
                                         front.namedByExpressions.end(), diagnostic.line)) {
            continue;
        }
        PlacedDiagnostic one;
        one.severity = diagnostic.severity;
        one.code = diagnostic.code;
        one.place = front.map.place(diagnostic.line, diagnostic.span);
        one.use = front.map.useOf(diagnostic.line);
        one.message = shownMessage(diagnostic);
        // Plain lines start at 1, so relatedLine 0 means no related place, and no note is written
        // for it.
        if (diagnostic.relatedLine > 0) {
            one.related = front.map.place(diagnostic.relatedLine, diagnostic.relatedSpan);
            one.relatedMessage = std::string(diagnostic.relatedMessage);
        }
        placed.push_back(std::move(one));
    }
    return placed;
}

void writePlacedDiagnostics(std::ostream& out, const SourceMap& map,
                            const std::vector<PlacedDiagnostic>& diagnostics,
                            const TextStyle& style) {
    // Written a block at a time: the error stream is unbuffered, and each message comes in a
    // dozen pieces, so a million of them (a million .if without .fi) took seconds of writes.
    std::ostringstream block;
    const auto write = [&](const SourcePlace& place, Severity severity, std::string_view message,
                           std::string_view code) {
        const std::string_view name =
            place.file < map.fileNames.size() ? std::string_view(map.fileNames[place.file]) : "";
        std::optional<std::string_view> text;
        if (place.line > 0 && place.file < map.fileTexts.size()) {
            text = map.lineText(place.file, place.line);
        }
        writeDiagnosticAt(block, name, text, severity, place.line, place.span, message, code,
                          style);
        // Flushes once the block holds 64 KiB, which bounds memory while still writing in large
        // pieces; the rest goes out after the loop.
        if (block.tellp() >= 1 << 16) {
            out << std::move(block).str();
            block.str({});
        }
    };
    for (const PlacedDiagnostic& diagnostic : diagnostics) {
        write(diagnostic.place, diagnostic.severity, diagnostic.message, diagnostic.code);
        if (diagnostic.related) {
            write(*diagnostic.related, Severity::note, diagnostic.relatedMessage, "");
        }
        // Uses are stored as index + 1 so that 0 (kNoUse) ends the walk: a line of macro B used
        // inside macro A's expansion gets a note at B's use, then one at A's.
        for (std::uint32_t use = diagnostic.use; use != SourceMap::kNoUse;
             use = map.uses[use - 1].parent) {
            const MacroUse& macroUse = map.uses[use - 1];
            write(macroUse.place, Severity::note, expansionNote(macroUse), "");
        }
    }
    out << std::move(block).str();
}

int writePlacedRunErrors(ToolContext& context, const FrontEndResult& front,
                         const Analysis& analysis) {
    std::vector<Diagnostic> errors;
    for (const Diagnostic& d : analysis.record.diagnostics) {
        if (d.severity == Severity::error) {
            errors.push_back(d);
        }
    }
    writePlacedDiagnostics(context.err, front.map, placeDiagnostics(front, errors),
                           textStyleFor(context, context.errIsTerminal));
    return errors.empty() ? 0 : 1;
}

std::string nameOfLine(const SourceMap& map, std::int64_t plainLine) {
    const SourcePlace place = map.place(plainLine);
    return "line " + std::to_string(place.line) + " of " + map.fileNames[place.file];
}

bool writtenBefore(const SourceMap& map, std::int64_t before, std::int64_t line) {
    const SourcePlace first = map.place(before);
    const SourcePlace second = map.place(line);
    // Adjacent lines of one file must also share a macro use, so lines from two separate
    // expansions never count as one written right after the other.
    return first.file == second.file && first.line + 1 == second.line &&
           map.useOf(before) == map.useOf(line);
}

std::string expansionNote(const MacroUse& use) {
    return "in the expansion of macro " + use.name + " used here";
}

}  // namespace zoltas
