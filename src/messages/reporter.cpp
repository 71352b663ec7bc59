#include "messages/reporter.h"

namespace zoltas {

// Log write errors are not reported: the log is a record, never the product.
void Reporter::closeLog() {
    if (log_) {
        (void)log_->close();
        log_.reset();
    }
}

void Reporter::consoleLine(std::string_view text) {
    console_ << text << '\n' << std::flush;
}

void Reporter::writeLogLine(std::string_view text) {
    *log_ << text << '\n' << std::flush;
}

void Reporter::writeListingPrefix(std::uint16_t address, std::int64_t lineNumber) {
    *log_ << 'A' << hex4(address) << " L" << lineNumber << '\t';
}

}  // namespace zoltas
