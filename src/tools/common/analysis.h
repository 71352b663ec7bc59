// One source, read once and assembled by zoltas's own passes with the record on: what every
// zolt subcommand that reads a source starts from.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "assembly/tool_assembly.h"
#include "base/file_system.h"
#include "record/assembly_record.h"

namespace zoltas {

// The help text of a subcommand's FILE argument.
inline constexpr const char* kSourceArgumentHelp = "The Zolt source";

struct Analysis {
    std::string name;
    std::string text;  // the source's bytes, as the passes read them
    bool readable = false;
    AssemblyRecord record;
    AssemblyResult result;
};

// What the record keeps of each line, and who reads the lines as they are read: a tool that
// reads each line once reads it in `hook` (AssemblyRecord::lineHook), and keeps only where the
// lines lie (LineTable::keepExtentsOnly).
struct LineUse {
    std::function<void(const AssemblyRecord& record, const LineRecord& line, std::string_view text)>
        hook;
    bool extentsOnly = false;
};

// Reads `name` through `files`, or takes `text` as its contents when given (an editor's unsaved
// buffer), and assembles it. Any other file the run looks at (an output that may be the source)
// is still found through `files`.
[[nodiscard]] Analysis analyzeSource(FileSystem& files, const std::string& name, ErrorPolicy policy,
                                     std::optional<std::string> text = std::nullopt,
                                     const LineUse& lineUse = {}, const OutputChoice& output = {});

// The same for a source already open as `source`, the file `key`, read from where it stands: a
// pipe gives its bytes to one reader only. A read error is reported after the lines read before
// it, as zoltas reports it.
[[nodiscard]] Analysis analyzeSource(FileSystem& files, const std::string& name, ErrorPolicy policy,
                                     std::istream& source, FileKey key,
                                     const LineUse& lineUse = {});

// The bytes of a source already read from the file `key`: `readFails` when reading them stopped
// at a read error, which is then reported after their lines, as zoltas reports it.
[[nodiscard]] Analysis analyzeRead(FileSystem& files, const std::string& name, ErrorPolicy policy,
                                   std::string text, FileKey key, bool readFails);

// Appends the rest of `source` to `text`, but no more than `limit` bytes and one; false after a
// read error.
[[nodiscard]] bool readWholeStream(std::istream& source, std::string& text,
                                   std::size_t limit = SIZE_MAX - 1);

// zoltas's passes on `text` as the contents of `name`, telling `listener` only: for a tool that
// needs the record of the run only when the run has something to say.
[[nodiscard]] AssemblyResult assembleText(FileSystem& files, const std::string& name,
                                          const std::string& text, RunListener& listener,
                                          ErrorPolicy policy, const OutputChoice& output);

// Whether the source has a line `number` (1-based).
[[nodiscard]] bool hasLine(const AssemblyRecord& record, std::int64_t number);

// The text of a recorded line, without its line end.
[[nodiscard]] std::string_view lineText(const Analysis& analysis, const LineRecord& line);
// The text of line `number` (1-based) without its line end; empty when the source has no such
// line.
[[nodiscard]] std::string_view lineText(const Analysis& analysis, std::int64_t number);

// The name of a symbol: its text on its line, or AssembleAddress for the built-in entry.
[[nodiscard]] std::string_view symbolName(const Analysis& analysis, const SymbolRecord& symbol);

// The record of line `number` (1-based), or nothing when the source has no such line.
[[nodiscard]] std::optional<LineRecord> findLine(const AssemblyRecord& record, std::int64_t number);

}  // namespace zoltas
