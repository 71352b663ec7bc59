// Lint: the ways a source assembles, without an error, into something its author did not mean.
// Each warning is read off the record of zoltas's own run: what a line was, what it placed, what
// was ignored, which name a reference reached. Where a rule looks at a line's text, it asks the
// language's own rules (a label's name, a string's opening delimiter, which names a reference
// can reach) rather than restating them.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/assembly_record.h"
#include "tools/common/analysis.h"

namespace zoltas {

struct DiagnosticRule {
    std::string_view name;     // the diagnostic's stable name; for warnings, for -Wno-NAME
    std::string_view summary;  // one line, for --list-warnings, SARIF and the README
    Severity severity;
    bool fromZoltas;  // an error or warning that zoltas itself prints
};

// Every error and warning: zoltas's errors, its warnings, then the lint warnings.
[[nodiscard]] std::span<const DiagnosticRule> diagnosticRules();
// Whether `name` is a warning that can be switched off.
[[nodiscard]] bool isWarningName(std::string_view name);

// The comment that silences warnings on the line after it: "; zolt-ignore" for all of them, or
// "; zolt-ignore NAME[,NAME...]" for those named.
inline constexpr std::string_view kIgnoreComment = "zolt-ignore";

struct LintOptions {
    std::set<std::string, std::less<>> disabled;  // names switched off with -Wno-NAME
    // How a message names another line of the source, "line N" unless given: the plain source
    // of an extended one names it at its place in the files as written.
    std::function<std::string(std::int64_t)> lineName;
    // Whether line `before` comes right before line `line` as the author wrote them, so that an
    // ignore comment on it silences `line`: always unless given.
    std::function<bool(std::int64_t before, std::int64_t line)> writtenBefore;
};

struct LintedSource {
    // The run, its record holding no diagnostics: they are all in `diagnostics`.
    Analysis analysis;
    // The run's errors and warnings and the lint warnings, sorted by line and column, without
    // the warnings switched off or silenced by an ignore comment. Errors are never left out.
    std::vector<Diagnostic> diagnostics;
};

// Assembles `name` as analyzeSource does (from `text` when given), going on after errors, and
// lints it: each line as the run reads it, the rest after the run. Without `keepLines` the
// record keeps only where the lines lie (a tool that needs nothing more keeps 8 bytes a line).
[[nodiscard]] LintedSource lintSource(FileSystem& files, const std::string& name,
                                      std::optional<std::string> text, const LintOptions& options,
                                      bool keepLines);

}  // namespace zoltas
