// Passes 1 to 3 on an open source, in their order: what zoltas and every tool run alike.
#pragma once

#include "assembly/line_loop.h"
#include "messages/emitter.h"
#include "source/assembly_state.h"
#include "source/line_reader.h"
#include "source/run_listener.h"

namespace zoltas {

struct SourcePassesOutcome {
    bool passed = false;
    PassOneOutcome passOne;
};

// Pass 1, then passes 2 and 3. With ErrorPolicy::stopAtFirst they end at the first error, which
// is reported; with goOn every pass runs to its end. A source that breaks off while it is read
// must not pass for a shorter one: its load error follows pass 1.
[[nodiscard]] SourcePassesOutcome runSourcePasses(LineReader& reader, AssemblyState& state,
                                                  Emitter& emitter, RunListener& listener,
                                                  ErrorPolicy policy);

}  // namespace zoltas
