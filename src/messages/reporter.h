// Where the emitter's lines go: the console, the log while it is open, and the log's listing
// prefix.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/program.h"
#include "base/text.h"

namespace zoltas {

class Reporter {
  public:
    explicit Reporter(std::ostream& console) : console_(console) {}
    ~Reporter() { closeLog(); }
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;

    // From here on log lines go to `log`, asm.log opened and emptied by the driver. Without one
    // every log line is dropped; the run goes on as if the log worked.
    void attachLog(std::unique_ptr<OutputFile> log) { log_ = std::move(log); }
    [[nodiscard]] bool logOpen() const { return log_ != nullptr; }
    void closeLog();

    // Every line ends with a line end and a flush, so a run that dies keeps what it wrote.
    void consoleLine(std::string_view text);

    // Log lines are written only while the log is open: without a log, or when it could not be
    // created, they are dropped here, so no caller tests for the log. A text that must be
    // composed is passed as a function, which runs only when the line is written.
    void logLine(std::string_view text) {
        if (log_) {
            writeLogLine(text);
        }
    }
    template <typename Compose>
    requires std::invocable<Compose&>
    void logLine(Compose&& compose) {
        if (log_) {
            writeLogLine(compose());
        }
    }

    // "A" + hex4(address) + " L" + line number + TAB, left open for the handler's log text.
    void listingPrefix(std::uint16_t address, std::int64_t lineNumber) {
        if (log_) {
            writeListingPrefix(address, lineNumber);
        }
    }

  private:
    void writeLogLine(std::string_view text);
    void writeListingPrefix(std::uint16_t address, std::int64_t lineNumber);

    std::ostream& console_;
    std::unique_ptr<OutputFile> log_;
};

}  // namespace zoltas
