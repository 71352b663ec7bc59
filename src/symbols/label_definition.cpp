#include "symbols/label_definition.h"

namespace zoltas {

std::string_view labelName(std::string_view line) {
    const std::size_t colon = line.find(':');
    return line.substr(0, colon == std::string_view::npos ? line.size() - 1 : colon);
}

LineReading readLabelLine(const AssemblyState& state, std::string_view line) {
    LineReading reading;
    reading.lineClass = LineClass::label;
    const std::string_view name = labelName(line);
    reading.name = spanOf(line, name);
    // After the ":" (or the dropped last character) nothing is read.
    reading.ignored = {reading.name.end + 1, static_cast<std::uint32_t>(line.size())};
    reading.definition = Definition{false, reading.name, state.address};
    reading.say(MessageId::labelCreated).text("name", name).number("address", state.address);
    return reading;
}

}  // namespace zoltas
