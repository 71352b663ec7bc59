// Label lines: every line whose first character is not ";", "." or TAB.
#pragma once

#include <string_view>

#include "source/assembly_state.h"
#include "source/line_reading.h"

namespace zoltas {

// The name a label line defines: up to the first ":" or, without one, up to the last character,
// which is dropped: "loop: ; start" and "loopx" both define loop. Nothing is trimmed or folded.
[[nodiscard]] std::string_view labelName(std::string_view line);

// Whether the line ends its name with a ":" rather than by dropping its last character.
[[nodiscard]] inline bool hasLabelColon(std::string_view line) {
    return line.find(':') != std::string_view::npos;
}

// A label at the current address; it cannot fail.
[[nodiscard]] LineReading readLabelLine(const AssemblyState& state, std::string_view line);

}  // namespace zoltas
