/*
 * Works out once, from the state pass 1 left, which files pass 4 writes and which range of words
 * goes into them, and copies those words out as a MemoryImage so that a tool can compare them with
 * the files or show them.
 */
#include "output/output_plan.h"

namespace zoltas {

OutputPlan planOutputs(const AssemblyState& state) {
    OutputPlan plan;
    plan.format = state.outputFormat;
    if (state.outputFormat == OutputFormat::crom) {
        plan.names = {state.outputName};
    } else {
        plan.names = {"HI_" + state.outputName, "LO_" + state.outputName};
    }
    plan.first = state.startAddress;
    plan.last = state.highestAddress;
    // Counted in 32 bits, so first 0xFFF0 and last 0xFFFF give 16 words. A last below first gives
    // none.
    plan.wordCount =
        plan.last < plan.first ? 0 : static_cast<std::uint32_t>(plan.last) - plan.first + 1;
    plan.nameLine = state.outputNameLine;
    plan.nameSpan = state.outputNameSpan;
    return plan;
}

MemoryImage plannedImage(const AssemblyState& state, const OutputPlan& plan) {
    MemoryImage image;
    image.start = plan.first;
    image.words.reserve(plan.wordCount);
    for (std::uint32_t k = 0; k < plan.wordCount; ++k) {
        image.words.push_back(state.image[static_cast<std::uint16_t>(plan.first + k)]);
    }
    return image;
}

}  // namespace zoltas
