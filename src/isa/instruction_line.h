// Instruction lines: a TAB, a mnemonic and for a two-word instruction its operand.
#pragma once

#include <string_view>

#include "source/assembly_state.h"
#include "source/line_reading.h"

namespace zoltas {

// The instruction's one or two words, to be placed at the current address; `line` is the whole
// line, TAB first. An invalid mnemonic or operand ends the run.
[[nodiscard]] LineReading readInstructionLine(const AssemblyState& state, std::string_view line);

}  // namespace zoltas
