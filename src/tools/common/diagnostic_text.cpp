/*
 * Writes diagnostics as GNU-style text, with ANSI colour when the style asks for it and, when it
 * asks for a caret, the source line and a caret line after the header. writeDiagnostics and
 * writeRunErrors find each line's text in an Analysis through writeOne, which passes text only
 * when the record holds that line. writeDiagnosticAt runs the message and the line through
 * shownOnTerminal, so bytes a terminal would act on appear as \xhh. sequenceLength is the shared
 * UTF-8 step for escaping, caret widths and the column conversions.
 */
#include "tools/common/diagnostic_text.h"

#include <vector>

#include "base/text.h"

namespace zoltas {

namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kReset = "\x1b[0m";

std::string_view colourOf(Severity severity) {
    switch (severity) {
        case Severity::error:
            return "\x1b[1;31m";
        case Severity::warning:
            return "\x1b[1;35m";
        case Severity::note:
        case Severity::info:
            return "\x1b[1;36m";
    }
    // A value outside the listed severities gets no colour.
    return "";
}

// The length of the UTF-8 sequence that starts with `lead`, or 1 for a byte that starts none.
std::size_t sequenceLength(std::string_view line, std::size_t at) {
    // Example: a lead 0xE2 gives 3; a lead of 0xC0, 0xC1, 0xF5 or above falls to 1, as does any
    // continuation byte met as a lead.
    const auto lead = static_cast<unsigned char>(line[at]);
    const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 1;
    // A sequence cut off by the line's end counts its lead byte alone, so callers step one byte
    // and never read past the line.
    if (at + length > line.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // Each following byte must have the form 10xxxxxx; otherwise the lead stands alone, and as
        // a byte of 0x80 or above it is then escaped.
        if ((static_cast<unsigned char>(line[at + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// A byte a terminal would act on rather than show: a C0 control but TAB, DEL, and a byte that
// starts no UTF-8 sequence (a lone 0x80 to 0x9F is a C1 control to some terminals).
bool actsOnTerminal(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = static_cast<unsigned char>(text[at]);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F || (byte >= 0x80 && length == 1);
}

// The text as a terminal should show it: every byte that would act on it written \xhh instead.
// With `widths`, the columns each byte takes there (TAB 1, for the caret copies it).
std::string shownOnTerminal(std::string_view text, std::vector<std::uint32_t>* widths = nullptr) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceLength(text, at);
        const bool escaped = actsOnTerminal(text, at, length);
        if (escaped) {
            shown += "\\x";
            shown += kHexDigits[static_cast<unsigned char>(text[at]) >> 4];
            shown += kHexDigits[static_cast<unsigned char>(text[at]) & 0xF];
        } else {
            shown += text.substr(at, length);
        }
        // widths gets exactly one entry per byte of text, which the caret loops index by byte.
        if (widths != nullptr) {
            // A character is one column, its first byte carries it; an escape is four.
            widths->push_back(escaped ? 4 : 1);
            for (std::size_t k = 1; k < length; ++k) {
                widths->push_back(0);
            }
        }
        at += length;
    }
    return shown;
}

}  // namespace

void writeDiagnosticAt(std::ostream& out, std::string_view fileName,
                       std::optional<std::string_view> text, Severity severity, std::int64_t line,
                       Span span, std::string_view message, std::string_view code,
                       const TextStyle& style) {
    const std::int64_t shownLine = line > 0 ? line : 1;
    const std::uint32_t column = line > 0 ? span.begin + 1 : 1;
    if (style.colour) {
        out << kBold;
    }
    out << fileName << ':' << shownLine << ':' << column << ": ";
    if (style.colour) {
        out << kReset << colourOf(severity);
    }
    out << severityWord(severity) << ':';
    if (style.colour) {
        out << kReset << kBold;
    }
    // Only a terminal style escapes the message; a message sent to a file or pipe keeps its bytes.
    out << ' ' << (style.caret ? shownOnTerminal(message) : message);
    if (!code.empty()) {
        out << " [" << code << ']';
    }
    if (style.colour) {
        out << kReset;
    }
    out << '\n';
    if (!style.caret || !text) {
        return;
    }
    std::vector<std::uint32_t> widths;
    out << shownOnTerminal(*text, &widths) << '\n';
    // The caret line copies the TABs of the line, so it lines up however TABs are shown, and
    // counts a character of several bytes as one column, an escaped byte as four.
    std::string caret;
    // Example: a line of TAB, then a two-byte character, then 'x', with span.begin 3, gives the
    // prefix TAB and one space, since the character's second byte has width 0.
    for (std::uint32_t i = 0; i < span.begin && i < text->size(); ++i) {
        caret.append(widths[i], (*text)[i] == '\t' ? '\t' : ' ');
    }
    std::uint32_t marked = 0;
    // An escaped byte adds 4, so a span over one such byte gives "^~~~".
    for (std::uint32_t i = span.begin; i < span.end && i < text->size(); ++i) {
        marked += widths[i];
    }
    caret += '^';
    // An empty span still gets a single caret.
    caret.append(marked > 1 ? marked - 1 : 0, '~');
    if (style.colour) {
        out << "\x1b[1;32m" << caret << kReset << '\n';
    } else {
        out << caret << '\n';
    }
}

namespace {

void writeOne(std::ostream& out, const Analysis& analysis, Severity severity, std::int64_t line,
              Span span, std::string_view message, std::string_view code, const TextStyle& style) {
    std::optional<std::string_view> text;
    // A line the record does not hold, such as 0 or one past the end, passes no text, so only the
    // header line is written.
    if (hasLine(analysis.record, line)) {
        text = lineText(analysis, line);
    }
    writeDiagnosticAt(out, analysis.name, text, severity, line, span, message, code, style);
}

}  // namespace

TextStyle textStyleFor(const ToolContext& context, bool terminal) {
    TextStyle style;
    const char* noColour = context.environment("NO_COLOR");
    const char* force = context.environment("CLICOLOR_FORCE");
    // CLICOLOR_FORCE counts only when it is set, non-empty and not "0".
    const bool forced = force != nullptr && *force != '\0' && std::string_view(force) != "0";
    // A non-empty NO_COLOR turns colour off even when it is forced; colour also needs a terminal
    // or a force.
    style.colour = (noColour == nullptr || *noColour == '\0') && (terminal || forced);
    // The caret follows the terminal alone, whatever the environment says.
    style.caret = terminal;
    return style;
}

std::string_view severityWord(Severity severity) {
    switch (severity) {
        case Severity::error:
            return "error";
        case Severity::warning:
            return "warning";
        case Severity::note:
        case Severity::info:
            return "note";
    }
    // A severity outside the list is worded as an error.
    return "error";
}

std::string shownMessage(const Diagnostic& diagnostic) {
    if (diagnostic.afterFirstError) {
        return diagnostic.message +
               " (zoltas stops at the error it meets first and never reports this one)";
    }
    return diagnostic.message;
}

void writeDiagnostics(std::ostream& out, const Analysis& analysis,
                      const std::vector<Diagnostic>& diagnostics, const TextStyle& style) {
    for (const Diagnostic& diagnostic : diagnostics) {
        writeOne(out, analysis, diagnostic.severity, diagnostic.line, diagnostic.span,
                 shownMessage(diagnostic), diagnostic.code, style);
        // Only a positive relatedLine adds the note, and the note carries no code.
        if (diagnostic.relatedLine > 0) {
            writeOne(out, analysis, Severity::note, diagnostic.relatedLine, diagnostic.relatedSpan,
                     diagnostic.relatedMessage, "", style);
        }
    }
}

int writeRunErrors(ToolContext& context, const Analysis& analysis) {
    std::vector<Diagnostic> errors;
    // Warnings and notes in the record are dropped; the status is 1 only when an error was there.
    for (const Diagnostic& d : analysis.record.diagnostics) {
        if (d.severity == Severity::error) {
            errors.push_back(d);
        }
    }
    writeDiagnostics(context.err, analysis, errors, textStyleFor(context, context.errIsTerminal));
    return errors.empty() ? 0 : 1;
}

std::uint32_t utf16Column(std::string_view line, std::uint32_t byteColumn) {
    std::uint32_t units = 0;
    for (std::size_t at = 0; at < byteColumn && at < line.size();) {
        const std::size_t length = sequenceLength(line, at);
        // A four-byte sequence is a surrogate pair, two units. Example: "aé" is 3 bytes;
        // byteColumn 2 falls inside é and still counts it, giving 2.
        units += length == 4 ? 2 : 1;
        at += length;
    }
    // Byte columns past the line count one unit each: byteColumn 5 on "aé" gives 2 + 2 = 4.
    return units +
           (byteColumn > line.size() ? byteColumn - static_cast<std::uint32_t>(line.size()) : 0);
}

std::uint32_t codePointColumn(std::string_view line, std::uint32_t byteColumn) {
    std::uint32_t points = 0;
    // Unlike utf16Column, nothing is added for columns past the line's end, so the count stops at
    // the line's code points.
    for (std::size_t at = 0; at < byteColumn && at < line.size(); at += sequenceLength(line, at)) {
        ++points;
    }
    return points;
}

std::uint32_t byteColumnOfUtf16(std::string_view line, std::uint32_t utf16) {
    std::uint32_t units = 0;
    std::size_t at = 0;
    // A column inside a surrogate pair steps over the whole sequence: on "a😀b", utf16 2 gives byte
    // 5. The result never passes the line's size.
    while (at < line.size() && units < utf16) {
        const std::size_t length = sequenceLength(line, at);
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return static_cast<std::uint32_t>(at);
}

}  // namespace zoltas
