#include "tools/check/check_command.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/text.h"
#include "driver/run.h"
#include "tools/common/analysis.h"
#include "tools/common/diagnostic_text.h"
#include "tools/front_end/front_end.h"
#include "tools/front_end/placed_diagnostics.h"
#include "tools/lint/lint.h"

namespace zoltas {

namespace {

struct CheckOptions {
    std::vector<std::string> files;
    std::string format = "text";
    bool werror = false;
    bool listWarnings = false;
    LintOptions lint;
};

struct Checked {
    Analysis analysis;
    std::vector<Diagnostic> diagnostics;
    int errors = 0;
    int warnings = 0;
    // An extended source: its diagnostics at the places of its files.
    std::optional<FrontEndResult> front;
    std::vector<PlacedDiagnostic> placed;
};

nlohmann::ordered_json place(const Analysis& analysis, std::int64_t line, Span span) {
    nlohmann::ordered_json where = {{"line", line > 0 ? line : 1},
                                    {"column", line > 0 ? span.begin + 1 : 1}};
    where["endColumn"] = line > 0 ? std::max(span.end, span.begin + 1) + 1 : 1;
    (void)analysis;
    return where;
}

// One object per file: the schema is in the README ("zolt check --format=json").
nlohmann::ordered_json jsonReport(const std::vector<Checked>& checked) {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const Checked& file : checked) {
        nlohmann::ordered_json diagnostics = nlohmann::ordered_json::array();
        for (const Diagnostic& d : file.diagnostics) {
            nlohmann::ordered_json entry = place(file.analysis, d.line, d.span);
            entry["severity"] = severityWord(d.severity);
            entry["code"] = d.code;
            entry["message"] = d.message;
            entry["zoltasText"] = d.messageId ? nlohmann::ordered_json(zoltasText(d))
                                              : nlohmann::ordered_json(nullptr);
            entry["afterFirstError"] = d.afterFirstError;
            entry["related"] = nlohmann::ordered_json::array();
            if (d.relatedLine > 0) {
                nlohmann::ordered_json related = place(file.analysis, d.relatedLine, d.relatedSpan);
                related["message"] = d.relatedMessage;
                entry["related"].push_back(related);
            }
            diagnostics.push_back(entry);
        }
        files.push_back({{"file", file.analysis.name},
                         {"errors", file.errors},
                         {"warnings", file.warnings},
                         {"diagnostics", diagnostics}});
    }
    return {{"version", 1}, {"tool", std::string("zolt ") + kVersion}, {"files", files}};
}

// SARIF 2.1.0: one run of the tool "zolt", its rules the catalogue of diagnostics, columns in
// A file name as the URI reference SARIF asks for: an absolute name as a file: URI, a relative
// one as a relative reference; every byte but letters, digits, "-._~" and "/" percent-encoded.
std::string uriReference(std::string_view name) {
    std::string path(name);
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool absolute = path.size() > 2 && path[1] == ':' && path[2] == '/';
    std::string uri = absolute ? "file:///" : "";
#else
    const bool absolute = path.starts_with('/');
    std::string uri = absolute ? "file://" : "";
#endif
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' ||
            (absolute && c == ':' && uri.size() == 9)) {
            uri += c;
        } else {
            uri += '%';
            uri += kUpperHexDigits[byte >> 4];
            uri += kUpperHexDigits[byte & 0xF];
        }
    }
    return uri;
}

// Unicode code points of the lines read as UTF-8.
nlohmann::ordered_json sarifReport(const std::vector<Checked>& checked) {
    nlohmann::ordered_json rules = nlohmann::ordered_json::array();
    for (const DiagnosticRule& rule : diagnosticRules()) {
        rules.push_back({{"id", rule.name},
                         {"shortDescription", {{"text", rule.summary}}},
                         {"defaultConfiguration",
                          {{"level", rule.severity == Severity::error ? "error" : "warning"}}}});
    }
    const auto location = [](const Analysis& analysis, std::int64_t line, Span span) {
        nlohmann::ordered_json region = {{"startLine", line > 0 ? line : 1}};
        if (hasLine(analysis.record, line)) {
            const std::string_view text = lineText(analysis, line);
            region["startColumn"] = codePointColumn(text, span.begin) + 1;
            region["endColumn"] = codePointColumn(text, std::max(span.end, span.begin + 1)) + 1;
        }
        return nlohmann::ordered_json{
            {"physicalLocation",
             {{"artifactLocation", {{"uri", uriReference(analysis.name)}}}, {"region", region}}}};
    };
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const Checked& file : checked) {
        for (const Diagnostic& d : file.diagnostics) {
            nlohmann::ordered_json result = {
                {"ruleId", d.code},
                {"level", d.severity == Severity::error ? "error" : "warning"},
                {"message", {{"text", shownMessage(d)}}},
                {"locations",
                 nlohmann::ordered_json::array({location(file.analysis, d.line, d.span)})}};
            if (d.relatedLine > 0) {
                nlohmann::ordered_json related =
                    location(file.analysis, d.relatedLine, d.relatedSpan);
                related["id"] = 0;
                related["message"] = {{"text", d.relatedMessage}};
                result["relatedLocations"] = nlohmann::ordered_json::array({related});
            }
            results.push_back(result);
        }
    }
    return {
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs",
         nlohmann::ordered_json::array(
             {{{"tool", {{"driver", {{"name", "zolt"}, {"version", kVersion}, {"rules", rules}}}}},
               {"columnKind", "unicodeCodePoints"},
               {"results", results}}})}};
}

void listWarnings(std::ostream& out) {
    for (const DiagnosticRule& rule : diagnosticRules()) {
        if (rule.severity == Severity::warning) {
            out << rule.name << "\t" << rule.summary << (rule.fromZoltas ? " (zoltas)" : "")
                << '\n';
        }
    }
}

int check(const CheckOptions& options, ToolContext& context) {
    if (options.listWarnings) {
        listWarnings(context.out);
        return 0;
    }
    if (options.files.empty()) {
        context.err << "Error: zolt check needs at least one FILE\n";
        return 1;
    }
    std::vector<Checked> checked;
    bool failed = false;
    for (const std::string& name : options.files) {
        // An extended source is linted on the plain lines it stands for, each diagnostic carried
        // back to where its text was written; a plain one as it is.
        FrontEndResult front = expandSource(context.files, name, {});
        Checked file;
        if (front.readable && front.extended) {
            if (front.failed()) {
                file.placed = front.diagnostics;
            } else {
                LintOptions lint = options.lint;
                lint.lineName = [&front](std::int64_t line) { return nameOfLine(front.map, line); };
                lint.writtenBefore = [&front](std::int64_t before, std::int64_t line) {
                    return writtenBefore(front.map, before, line);
                };
                LintedSource linted = lintSource(context.files, name, front.plain, lint, false);
                file.placed = placeDiagnostics(front, linted.diagnostics);
                file.analysis = std::move(linted.analysis);
            }
            for (const PlacedDiagnostic& d : file.placed) {
                (d.severity == Severity::error ? file.errors : file.warnings) += 1;
            }
            file.front = std::move(front);
        } else {
            std::optional<std::string> text;
            if (front.readable) {
                text = std::move(front.map.fileTexts[0]);
            }
            LintedSource linted =
                lintSource(context.files, name, std::move(text), options.lint, false);
            file.analysis = std::move(linted.analysis);
            file.diagnostics = std::move(linted.diagnostics);
            for (const Diagnostic& d : file.diagnostics) {
                (d.severity == Severity::error ? file.errors : file.warnings) += 1;
            }
        }
        failed = failed || file.errors > 0 || (options.werror && file.warnings > 0);
        checked.push_back(std::move(file));
    }
    if (options.format != "text") {
        for (const Checked& file : checked) {
            if (file.front) {
                context.err << "Error: --format " << options.format << " reports plain sources; \""
                            << file.front->map.fileNames[0]
                            << "\" uses the front end's extensions (its text report gives every "
                               "place)\n";
                return 1;
            }
        }
    }
    // JSON is UTF-8, and a source (or its name) need not be: a byte that is no part of UTF-8
    // text is written as U+FFFD.
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
    if (options.format == "json") {
        context.out << jsonReport(checked).dump(2, ' ', false, kReplace) << '\n';
    } else if (options.format == "sarif") {
        context.out << sarifReport(checked).dump(2, ' ', false, kReplace) << '\n';
    } else {
        const TextStyle style = textStyleFor(context, context.outIsTerminal);
        int errors = 0;
        int warnings = 0;
        for (const Checked& file : checked) {
            if (file.front) {
                writePlacedDiagnostics(context.out, file.front->map, file.placed, style);
            } else {
                writeDiagnostics(context.out, file.analysis, file.diagnostics, style);
            }
            errors += file.errors;
            warnings += file.warnings;
        }
        if (context.outIsTerminal && errors + warnings > 0) {
            context.out << errors << (errors == 1 ? " error" : " errors") << " and " << warnings
                        << (warnings == 1 ? " warning" : " warnings") << ".\n";
        }
    }
    context.out.flush();
    return failed ? 1 : 0;
}

}  // namespace

void addCheckCommand(CLI::App& zolt, ToolContext& context) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* command = zolt.add_subcommand(
        "check", "Report every error and warning of each source, as zoltas would assemble it");
    command->add_option("FILE", options->files, "Zolt sources to check");
    command->add_option("--format", options->format, "text (the default), json or sarif")
        ->check(CLI::IsMember({"text", "json", "sarif"}));
    command->add_flag("--werror", options->werror, "Exit with status 1 on warnings too");
    command->add_flag("--list-warnings", options->listWarnings,
                      "List every warning with its name, and exit");
    command->footer(
        "  -Wno-NAME         Switch off the warning NAME (see --list-warnings)\n"
        "  -WNAME            Switch it on again\n\n"
        "A comment line \"; zolt-ignore NAME[,NAME...]\" silences those warnings on the line\n"
        "after it (and on itself where assembly stops there); \"; zolt-ignore\" alone silences\n"
        "all of them.");
    command->allow_extras();
    command->callback([options, command, &context] {
        for (const std::string& extra : command->remaining()) {
            if (extra == "--") {
                continue;  // what follows it are files, which CLI11 has taken as such
            }
            // -WNAME before -Wno-NAME, so that a warning whose name begins with "no-" is
            // switched on by -Wno-... and off by -Wno-no-..., as completion offers them.
            const bool on = extra.starts_with("-W") && isWarningName(extra.substr(2));
            const bool off = !on && extra.starts_with("-Wno-");
            const std::string name = extra.substr(off ? 5 : 2);
            if (!extra.starts_with("-W") || !isWarningName(name)) {
                context.err << "Error: Unknown option or warning \"" << extra
                            << "\" (zolt check --list-warnings lists the warnings)\n";
                context.status = 1;
                return;
            }
            if (off) {
                options->lint.disabled.insert(name);
            } else {
                options->lint.disabled.erase(name);
            }
        }
        context.status = check(*options, context);
    });
}

}  // namespace zoltas
