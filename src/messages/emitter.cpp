/*
 * Both printers clear the reused text_ buffer, render the message into it and pass that line to
 * the reporter.
 */
#include "messages/emitter.h"

namespace zoltas {

void Emitter::printConsole(const Message& message) {
    text_.clear();
    renderConsole(text_, message);
    reporter_.consoleLine(text_);
}

void Emitter::printLog(const Message& message) {
    text_.clear();
    renderLog(text_, message);
    reporter_.logLine(text_);
}

}  // namespace zoltas
