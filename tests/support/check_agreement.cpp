/*
 * Checks that zoltas and the linter agree on prog.asm: both must agree on whether there is an
 * error. Zoltas's last console line must equal the lint error's text, and the line numbers must
 * match when that text starts with "L". An empty result means agreement.
 */
#include "check_agreement.h"

#include <vector>

#include "in_memory_run.h"
#include "tools/lint/lint.h"

namespace zoltas::test {

namespace {

// Treats the final character as the line feed and returns the line before it, so "a\nL3\tx\n"
// gives "L3\tx". With no earlier line feed, npos + 1 wraps to 0 and the whole text is taken.
std::string lastLine(const std::string& text) {
    const std::size_t end = text.size() - 1;
    const std::size_t start = text.rfind('\n', end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
}

}  // namespace

std::string checkDisagreement(const std::map<std::string, std::string>& files) {
    const InMemoryRun zoltas = runZoltas(files, {"prog.asm", "output.rom", "rom"});
    MemoryFileSystem memory;
    memory.files = files;
    // As zolt check runs it: the lines read once, not kept.
    const std::vector<Diagnostic> found =
        lintSource(memory, "prog.asm", std::nullopt, {}, false).diagnostics;
    const Diagnostic* first = nullptr;
    for (const Diagnostic& d : found) {
        if (d.severity == Severity::error && !d.afterFirstError) {
            first = &d;
        }
    }
    if ((zoltas.status == 1) != (first != nullptr)) {
        return "zoltas ends with " + std::to_string(zoltas.status) + ", check " +
               (first != nullptr ? "finds" : "does not find") + " an error";
    }
    if (first == nullptr) {
        return "";
    }
    const std::string error = lastLine(zoltas.console);
    if (zoltasText(*first) != error) {
        return "zoltas says \"" + error + "\", check's first error \"" + zoltasText(*first) + "\"";
    }
    if (error.starts_with("L")) {
        // From "L12\t..." this takes the digits between the L and the TAB.
        const std::string line = error.substr(1, error.find('\t') - 1);
        if (line != std::to_string(first->line)) {
            return "zoltas names line " + line + ", check " + std::to_string(first->line);
        }
    }
    return "";
}

}  // namespace zoltas::test
