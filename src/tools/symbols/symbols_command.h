// zolt symbols FILE: every label and constant with its kind, value, line and uses; as a table,
// or as the plain "name = $hhhh" file that zoltdis reads to name addresses and values.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>

#include "tools/common/analysis.h"
#include "tools/common/tool_context.h"
#include "tools/front_end/front_end.h"

namespace zoltas {

void addSymbolsCommand(CLI::App& zolt, ToolContext& context);

// A table of every symbol of the source but the built-in AssembleAddress, in definition order,
// labels first.
// With `front`, the source is extended and `analysis` the run of its plain source: each symbol at
// its place in the files as written.
void writeSymbolTable(std::ostream& out, const Analysis& analysis,
                      const FrontEndResult* front = nullptr);

// One line a symbol that a reference can reach: "NAME = $hhhh" for a label, "\NAME = $hhhh"
// for a constant.
void writeSymbolFile(std::ostream& out, const Analysis& analysis);

}  // namespace zoltas
