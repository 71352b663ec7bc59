// zolt build FILE and zolt pp FILE: the front end. pp writes the plain Zolt source that an
// extended source stands for; build assembles it with zoltas's own passes and writers, into the
// files zoltas would write, and reports at the places the author wrote.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/common/tool_context.h"

namespace zoltas {

void addBuildCommand(CLI::App& zolt, ToolContext& context);
void addPpCommand(CLI::App& zolt, ToolContext& context);

}  // namespace zoltas
