// The one way a message leaves the assembler: rendered for the console and the log exactly as
// zoltas prints them, counted when it is a warning, and handed as it is to whoever listens.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "messages/message.h"
#include "messages/message_table.h"
#include "messages/reporter.h"

namespace zoltas {

// Told of every message, whether or not it is printed (a warning hidden by .nowarn too).
class MessageListener {
  public:
    virtual ~MessageListener() = default;
    virtual void message(const Message&) {}
};

class Emitter {
  public:
    // `warningsShown` is read at every message: ".nowarn" and ".dowarn" switch it as pass 1 goes.
    Emitter(Reporter& reporter, MessageListener& listener, const bool& warningsShown)
        : reporter_(reporter),
          listener_(listener),
          warningsShown_(warningsShown),
          rows_(messageTable()) {}

    // Most messages of a run are log lines nobody reads while the log is off: deciding that is
    // kept here, where it costs a few comparisons a line.
    void emit(const Message& message) {
        const MessageRow& row = rows_[static_cast<std::size_t>(message.id)];
        if (row.shape != Shape::toolsOnly) {
            if (row.severity == Severity::warning) {
                ++warnings_;
            }
            if (!row.console.empty() && (warningsShown_ || !row.switchable)) {
                printConsole(message);
            }
            if (!row.log.empty() && reporter_.logOpen()) {
                printLog(message);
            }
        }
        listener_.message(message);
    }

    // Only the message's log line: the log repeats the banner the console showed long before.
    void logOnly(const Message& message) {
        if (!rows_[static_cast<std::size_t>(message.id)].log.empty() && reporter_.logOpen()) {
            printLog(message);
        }
    }

    // "A" + hex4(address) + " L" + line number + TAB, left open for the line's log text.
    void listingPrefix(std::uint16_t address, std::int64_t lineNumber) {
        reporter_.listingPrefix(address, lineNumber);
    }

    [[nodiscard]] std::int64_t warningCount() const { return warnings_; }
    [[nodiscard]] Reporter& reporter() { return reporter_; }

  private:
    void printConsole(const Message& message);
    void printLog(const Message& message);

    Reporter& reporter_;
    MessageListener& listener_;
    const bool& warningsShown_;
    std::span<const MessageRow> rows_;
    std::int64_t warnings_ = 0;
    std::string text_;  // reused, so that a line's log text costs no allocation
};

}  // namespace zoltas
