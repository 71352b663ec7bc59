#include "messages/emitter.h"

#include "messages/message_table.h"

namespace zoltas {

void Emitter::emit(const Message& message) {
    const MessageRow& row = messageRow(message.id);
    if (row.shape == Shape::toolsOnly) {
        listener_.message(message);
        return;
    }
    if (row.severity == Severity::warning) {
        ++warnings_;
    }
    if (!row.console.empty() && (warningsShown_ || !row.switchable)) {
        text_.clear();
        renderConsole(text_, message);
        reporter_.consoleLine(text_);
    }
    logOnly(message);
    listener_.message(message);
}

void Emitter::logOnly(const Message& message) {
    const MessageRow& row = messageRow(message.id);
    if (!row.log.empty() && reporter_.logOpen()) {
        text_.clear();
        renderLog(text_, message);
        reporter_.logLine(text_);
    }
}

}  // namespace zoltas
