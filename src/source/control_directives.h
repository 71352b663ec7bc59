// Directive lines: the 22 control directives by name, in table order, and otherwise the data
// and constant directive that the line's second character selects.
#pragma once

#include <span>
#include <string_view>

#include "source/assembly_state.h"
#include "source/line_reading.h"

namespace zoltas {

// `line` is the whole line, "." first, at least three characters long. Names are matched by
// prefix and with case: ".endless" is ".end", ".END" is nothing and is ignored.
[[nodiscard]] LineReading readDirective(const AssemblyState& state, std::string_view line);

// The names of the 22 control directives, without the ".", in the order they are tested.
[[nodiscard]] std::span<const std::string_view> controlDirectiveNames();

// The characters after "." that select a data or constant directive, and what each selects.
struct DataSelector {
    char selector;
    DirectiveKind kind;
    std::string_view name;  // the selector as a name without the ".", like a control name
};
[[nodiscard]] std::span<const DataSelector> dataSelectors();
// The row of `selector`, or nothing when it selects no data directive.
[[nodiscard]] const DataSelector* findDataSelector(char selector);

}  // namespace zoltas
