// What pass 4 writes, decided once from the state pass 1 left: the files, their format, and the
// range of words. zoltas writes by it; the tools show and check it without writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/image_files.h"
#include "source/assembly_state.h"

namespace zoltas {

struct OutputPlan {
    OutputFormat format = OutputFormat::crom;
    // The CROM file, or the HI_ and LO_ files of a BIN pair, in that order.
    std::vector<std::string> names;
    // From the start address up to and including the highest address. The line loop keeps the
    // highest address at or above the start, so there is at least one word; the count is wider
    // than 16 bits, so a range that ends at 0xFFFF stops there instead of wrapping to 0.
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    std::uint32_t wordCount = 0;
    // The ".out" line that named the output, and the name's columns; 0 when none did.
    std::int64_t nameLine = 0;
    Span nameSpan;
};

[[nodiscard]] OutputPlan planOutputs(const AssemblyState& state);

// The words the plan writes, from `first` on.
[[nodiscard]] MemoryImage plannedImage(const AssemblyState& state, const OutputPlan& plan);

}  // namespace zoltas
