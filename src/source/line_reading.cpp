#include "source/line_reading.h"

#include "source/syntax.h"

namespace zoltas {

NumberRead numberReadAt(std::string_view line, std::string_view text, const NumberReading& read) {
    const Span where = spanOf(line, text);
    return {
        where, {where.begin, where.begin + static_cast<std::uint32_t>(read.digitsEnd)}, read.value};
}

ReferenceRead referenceAt(std::string_view line, std::string_view operand, std::uint16_t address) {
    const std::string_view name = referenceName(operand);
    return {operand[0] == '\\', spanOf(line, operand.substr(0, 1 + name.size())),
            spanOf(line, name), address};
}

std::optional<std::int32_t> readNumberOn(LineReading& reading, std::string_view line,
                                         std::string_view text) {
    const NumberReading read = readNumberPrefix(text);
    reading.number = numberReadAt(line, text, read);
    if (!read.value) {
        reading.fail(MessageId::invalidNumber, reading.number->text).text("text", text);
    }
    return read.value;
}

}  // namespace zoltas
