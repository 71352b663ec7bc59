// The front end of zolt build and zolt pp: reads an extended Zolt source (includes, expressions
// in braces, conditional assembly, macros) and writes plain Zolt, with a map back to each
// original file and line. A plain source comes out line for line as it went in.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/file_system.h"
#include "record/assembly_record.h"
#include "tools/front_end/source_map.h"

namespace zoltas {

struct FrontEndOptions {
    std::vector<std::string> includeFolders;                   // -I, in order
    std::vector<std::pair<std::string, std::string>> defines;  // -D NAME=VALUE, in order
};

// A diagnostic at a place of the original files, with the uses of macros that led there.
struct PlacedDiagnostic {
    Severity severity = Severity::error;
    std::string_view code;  // a stable name; a text of the program's own
    SourcePlace place;
    std::string message;
    std::uint32_t use = SourceMap::kNoUse;  // the innermost use of a macro, or none
    // A related place, shown as a note.
    std::optional<SourcePlace> related;
    std::string relatedMessage;
};

struct FrontEndResult {
    std::string plain;                          // the plain source
    SourceMap map;                              // from each line of `plain` to where it was written
    std::vector<PlacedDiagnostic> diagnostics;  // the front end's errors, in the order met
    // The source could be read; when not, nothing else is set, and a tool says what zoltas says
    // of it. A source of more than 512 MiB is read that far, and then is an error.
    bool readable = false;
    bool extended = false;  // an extension, an include or a -D was met: `plain` is no copy
    // Plain lines of the labels and constants that expressions named: zoltas, seeing no
    // reference to them, calls them unused.
    std::vector<std::int64_t> namedByExpressions;  // sorted, each once
    // The same symbols as entries of zoltas's tables of labels and of constants, sorted.
    std::vector<std::uint32_t> namedLabels;
    std::vector<std::uint32_t> namedConstants;

    // The macros defined, each as "NAME PARAM, PARAM", in the order defined.
    std::vector<std::string> macros;

    [[nodiscard]] bool failed() const { return !diagnostics.empty(); }
};

// The stable names of the front end's errors, for the tools' "[name]".
namespace front_end_codes {
inline constexpr std::string_view include = "include";
inline constexpr std::string_view expression = "expression";
inline constexpr std::string_view condition = "condition";
inline constexpr std::string_view macro = "macro";
inline constexpr std::string_view define = "define";
inline constexpr std::string_view tooLarge = "expansion-too-large";
}  // namespace front_end_codes

// The most a source or an included file may hold: a file that never ends (/dev/zero) is read
// this far and no further.
inline constexpr std::size_t kLargestSource = std::size_t{512} << 20;

// "<name>" is larger than 512 MiB
[[nodiscard]] std::string tooLargeMessage(const std::string& name);

// Whether a text uses any extension (a brace, a directive of the front end): a text that does not
// comes out of the front end as it went in.
[[nodiscard]] bool usesExtensions(std::string_view text);

// The file `name` read through `files` (or `text` as its contents), expanded. The map's file 0 is
// the source; the -D lines, when there are any, are the lines of a file named "<command-line>".
[[nodiscard]] FrontEndResult expandSource(FileSystem& files, const std::string& name,
                                          const FrontEndOptions& options,
                                          std::optional<std::string> text = std::nullopt);

}  // namespace zoltas
