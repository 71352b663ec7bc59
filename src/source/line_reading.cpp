#include "source/line_reading.h"

#include "source/syntax.h"

namespace zoltas {

std::optional<std::int32_t> readNumberOn(LineReading& reading, std::string_view line,
                                         std::string_view text) {
    const NumberReading read = readNumberPrefix(text);
    const Span where = spanOf(line, text);
    reading.number = NumberRead{
        where, {where.begin, where.begin + static_cast<std::uint32_t>(read.digitsEnd)}, read.value};
    if (!read.value) {
        reading.fail(MessageId::invalidNumber, where).text("text", text);
    }
    return read.value;
}

}  // namespace zoltas
