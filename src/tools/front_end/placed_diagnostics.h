// Diagnostics of an extended source at the places its author wrote: the run's own, met on the
// plain lines, carried back through the front end's map, and written in the GNU form with a note
// at each use of a macro that led there.
#pragma once

#include <ostream>
#include <vector>

#include "record/assembly_record.h"
#include "tools/common/analysis.h"
#include "tools/common/diagnostic_text.h"
#include "tools/common/tool_context.h"
#include "tools/front_end/front_end.h"

namespace zoltas {

// The run's diagnostics of `front`'s plain source, at their original places. A label or constant
// that only expressions named is not called unused: zoltas sees no reference to it, the author
// wrote one.
[[nodiscard]] std::vector<PlacedDiagnostic> placeDiagnostics(
    const FrontEndResult& front, const std::vector<Diagnostic>& diagnostics);

// Writes each diagnostic, its related note, and a note at every use of a macro that led to it:
//   lib.asm:3:2: error: Invalid instruction foo 5! [invalid-instruction]
//   prog.asm:7:1: note: in the expansion of macro push used here
void writePlacedDiagnostics(std::ostream& out, const SourceMap& map,
                            const std::vector<PlacedDiagnostic>& diagnostics,
                            const TextStyle& style);

// How a message names plain line `plainLine` of an extended source: at its place as written,
// "line 4 of lib.asm".
[[nodiscard]] std::string nameOfLine(const SourceMap& map, std::int64_t plainLine);

// Whether plain line `before` comes right before plain line `line` as the author wrote them: the
// next line of the same file, in the same use of a macro.
[[nodiscard]] bool writtenBefore(const SourceMap& map, std::int64_t before, std::int64_t line);

// The note at a use of a macro: "in the expansion of macro NAME used here".
[[nodiscard]] std::string expansionNote(const MacroUse& use);

// The errors of the run of `front`'s plain source, at their original places, on the error
// stream; 1 when there was one, else 0.
[[nodiscard]] int writePlacedRunErrors(ToolContext& context, const FrontEndResult& front,
                                       const Analysis& analysis);

}  // namespace zoltas
