// Assembly for the tools around zoltas: the passes zoltas runs, on one source, without its
// command line, its log or its output files. What a tool learns here is what zoltas does.
#pragma once

#include <cstdint>
#include <string>

#include "assembly/line_loop.h"
#include "base/file_system.h"
#include "output/image_files.h"
#include "output/output_plan.h"
#include "source/run_listener.h"

namespace zoltas {

struct AssemblyResult {
    // 1 when zoltas, run as `zoltas SOURCE output.rom rom`, would end with an error: a load
    // error, an error in passes 1 to 3, or an output that is the source or that surely cannot be
    // made (a folder, or in a folder that does not exist); 0 otherwise. Nothing is written, so
    // what only writing would show (a full disk) is not known.
    int status = 1;
    // Passes 1 to 3 ended without an error: `image` is what pass 4 would write, whatever becomes
    // of the files it would write it to.
    bool assembled = false;
    std::int64_t warnings = 0;
    // The files pass 4 would write, and the words it would write into them.
    OutputPlan plan;
    MemoryImage image;
};

// The output zoltas's command line chooses: `zoltas SOURCE output.rom rom` by default.
struct OutputChoice {
    std::string name = "output.rom";
    OutputFormat format = OutputFormat::crom;
};

// Reads `sourceName` through `files` and runs passes 1 to 3 on it, telling `listener` all they
// read and say, the lines after the one pass 1 stopped at too. Then looks at what pass 4 would
// meet and can be known without writing anything: an output that would be the source, or that
// cannot be made.
[[nodiscard]] AssemblyResult assembleSource(FileSystem& files, const std::string& sourceName,
                                            RunListener& listener, ErrorPolicy policy,
                                            const OutputChoice& output = {});

}  // namespace zoltas
