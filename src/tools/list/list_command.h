// zolt list FILE: each source line beside its number, its address and the words it placed.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>

#include "tools/common/analysis.h"
#include "tools/common/tool_context.h"
#include "tools/front_end/front_end.h"

namespace zoltas {

void addListCommand(CLI::App& zolt, ToolContext& context);

// The listing of an analysed source.
// With `front`, the source is extended and `analysis` the run of its plain source: each row
// begins with the line's place in the files as written, "+" marking a line a macro wrote.
void writeListing(std::ostream& out, const Analysis& analysis,
                  const FrontEndResult* front = nullptr);

}  // namespace zoltas
