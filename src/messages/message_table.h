// Every message of the assembler in one table: its stable name for the tools, its severity, and
// its console and log texts with named holes. The render functions below are the only place that
// turns a message into text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "messages/message.h"

namespace zoltas {

// What stands before a console text: the line tag "L<line>" and a TAB, and the word that says
// what kind of message it is.
enum class Shape : std::uint8_t {
    plain,        // the text alone
    lineError,    // L<line>\tERROR: text
    lineWarning,  // L<line>\tWARN: text
    lineTag,      // L<line>\ttext
    note,         // ZOLTAS: text
    error,        // Error: text
    warning,      // WARN: text
    loadError,    // Load error: text
    writeError,   // Write error: text
    toolsOnly,    // nothing: zoltas neither prints nor counts it; the tools show the text
};

struct MessageRow {
    MessageId id;
    // The stable name the tools show ("[invalid-number]") and -Wno-NAME takes; empty for a
    // message that is no diagnostic.
    std::string_view code;
    Severity severity;
    Shape shape;
    // The texts, with holes "{name}" or "{name:format}" filled from the message's arguments;
    // "{line}" is the message's line. Formats of a number: hex4 ("001f"), value ("$001f [31]"),
    // blank_value ("$  1f [31]"); without one, the number in decimal. An empty text is not
    // printed: the message has no console line, or no log line.
    std::string_view console;
    std::string_view log;
    // One line on what the diagnostic means, for the tools' lists of diagnostics.
    std::string_view summary;
    // Hidden on the console while warnings are off; counted and logged all the same.
    bool switchable = false;
};

[[nodiscard]] std::span<const MessageRow> messageTable();
[[nodiscard]] const MessageRow& messageRow(MessageId id);

// The console text without its shape: what the tools show as a diagnostic's message.
void renderDescription(std::string& out, const Message& message);
// Exactly the console line, shape and all, without its line end.
void renderConsole(std::string& out, const Message& message);
// What the console line of message `id` about line `line` holds before its description.
void renderShape(std::string& out, MessageId id, std::int64_t line);
// Exactly the log line, without its line end.
void renderLog(std::string& out, const Message& message);

[[nodiscard]] std::string describe(const Message& message);
[[nodiscard]] std::string consoleText(const Message& message);

}  // namespace zoltas
