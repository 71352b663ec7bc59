// zolt build on every end-to-end case source of zoltas: a plain source is built into zoltas's
// own files, byte for byte, fails exactly when zoltas fails, and has its errors reported at the
// lines where zoltas's own record of the run places them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "case_file.h"
#include "in_memory_run.h"
#include "tools/common/analysis.h"
#include "zolt_run.h"

namespace fs = std::filesystem;

namespace zoltas::e2e {
namespace {

// The lines of "NAME:LINE:COLUMN: error:" in what zolt printed.
std::set<std::int64_t> errorLines(const std::string& printed, const std::string& name) {
    std::set<std::int64_t> lines;
    std::istringstream in(printed);
    std::string line;
    const std::string prefix = name + ":";
    while (std::getline(in, line)) {
        if (!line.starts_with(prefix) || line.find(": error:") == std::string::npos) {
            continue;
        }
        lines.insert(std::stoll(line.substr(prefix.size())));
    }
    return lines;
}

TEST(BuildAgrees, WithZoltasOnEveryCaseSource) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ZOLTAS_CASES_DIR)) {
        if (entry.path().extension() != ".case") {
            continue;
        }
        const CaseFile c = parseCaseFile(readFile(entry.path()));
        if (c.program != "zoltas" || c.args.empty() || !c.links.empty() || !c.directories.empty() ||
            !c.modes.empty()) {
            continue;  // no source, or what exists only on disk
        }
        std::map<std::string, std::string> sources = c.sources;
        for (const auto& [name, repositoryPath] : c.copies) {
            sources[name] = readFile(fs::path(ZOLTAS_SOURCE_DIR) / repositoryPath);
        }
        const std::string& source = c.args[0];
        if (sources.count(source) == 0 || source.empty()) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const test::InMemoryRun zoltas = test::runZoltas(sources, {source, "out.rom", "rom"});

        MemoryFileSystem files;
        files.files = sources;
        std::ostringstream out;
        std::ostringstream err;
        ToolContext context{files, out, err};
        const int status = test::runZolt({"build", source, "-o", "out.rom"}, context);
        EXPECT_EQ(status, zoltas.status) << err.str();
        // The same files, and nothing else (zoltas run so writes no asm.log).
        EXPECT_EQ(files.files, zoltas.files.files) << err.str();
        EXPECT_EQ(out.str(), "");

        // Every error at the line zoltas's record gives it.
        MemoryFileSystem again;
        again.files = sources;
        const Analysis analysis = analyzeSource(again, source, ErrorPolicy::goOn);
        std::set<std::int64_t> recorded;
        for (const Diagnostic& d : analysis.record.diagnostics) {
            if (d.severity == Severity::error && d.line > 0) {
                recorded.insert(d.line);
            }
        }
        EXPECT_EQ(errorLines(err.str(), source), recorded) << err.str();
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
}  // namespace zoltas::e2e
