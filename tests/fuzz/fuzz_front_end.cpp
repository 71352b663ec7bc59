// libFuzzer entry for the front end of zolt build and zolt pp. The first byte picks the -D and -I
// options; the rest is split into files held in memory: prog.asm (the source) up to a line
// "@@ NAME", then the file NAME up to the next such line ("@@" alone: a.inc, b.inc, inc/c.inc
// and d.inc in turn). Nothing may escape or crash; every line of the
// plain source, every use of a macro and every diagnostic must stand at a real place of a file
// read; the plain source must be one: expanded again, it comes back byte for byte; and a source
// that uses no extension comes back byte for byte the first time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"
#include "tools/common/analysis.h"
#include "tools/front_end/front_end.h"
#include "tools/front_end/placed_diagnostics.h"

namespace {

using zoltas::SourceMap;
using zoltas::SourcePlace;

// The lines as the front end counts them: a last line without a line feed is one.
std::int64_t lineCount(std::string_view text) {
    std::int64_t count = 0;
    for (const char c : text) {
        count += c == '\n' ? 1 : 0;
    }
    return count + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// Says which check failed, and where, before the fuzzer keeps the input.
[[noreturn]] void fail(const char* what, const SourcePlace& place) {
    std::fprintf(stderr, "%s: file %u, line %lld, columns %u to %u\n", what, place.file,
                 static_cast<long long>(place.line), place.span.begin, place.span.end);
    std::abort();
}

// A place within the files read: a file of the map, a line it has (0 only where `noLine` may
// be), columns within that line and its end (a mark one column wide may stand at the end).
void checkPlace(const SourceMap& map, const SourcePlace& place, bool noLine = false) {
    if (place.file >= map.fileNames.size() || place.file >= map.fileTexts.size()) {
        fail("no such file", place);
    }
    if (place.line == 0 && noLine) {
        return;
    }
    if (place.line < 1 || place.line > lineCount(map.fileTexts[place.file])) {
        fail("no such line", place);
    }
    const std::size_t length = map.lineText(place.file, place.line).size();
    if (place.span.begin > place.span.end || place.span.begin > length ||
        place.span.end > std::max<std::size_t>(length, place.span.begin + 1)) {
        fail("columns beyond the line", place);
    }
}

void checkMap(const zoltas::FrontEndResult& front) {
    const SourceMap& map = front.map;
    if (map.lineCount() != lineCount(front.plain)) {
        std::abort();
    }
    for (std::size_t i = 0; i < map.uses.size(); ++i) {
        checkPlace(map, map.uses[i].place);
        if (map.uses[i].parent > i) {
            std::abort();  // a use is part of one made before it
        }
    }
    std::istringstream plain(front.plain);
    std::string line;
    std::size_t checkedColumns = 0;
    for (std::int64_t number = 1; std::getline(plain, line); ++number) {
        if (!line.empty() && line.back() == '\r' && !plain.eof()) {
            line.pop_back();
        }
        const auto length = static_cast<std::uint32_t>(line.size());
        checkPlace(map, map.place(number, {0, length}));
        if (map.useOf(number) > map.uses.size()) {
            std::abort();
        }
        // Each column of the first lines, on its own: enough to reach every kind of line.
        for (std::uint32_t column = 0; column <= length && checkedColumns < 20000; ++column) {
            checkPlace(map, map.place(number, {column, column}));
            checkPlace(map, map.place(number, {column, std::min(column + 1, length)}));
            ++checkedColumns;
        }
    }
}

void checkDiagnostics(const SourceMap& map,
                      const std::vector<zoltas::PlacedDiagnostic>& diagnostics) {
    for (const zoltas::PlacedDiagnostic& diagnostic : diagnostics) {
        checkPlace(map, diagnostic.place, true);
        if (diagnostic.related) {
            checkPlace(map, *diagnostic.related, true);
        }
        if (diagnostic.use > map.uses.size()) {
            std::abort();
        }
    }
    std::ostringstream written;
    zoltas::writePlacedDiagnostics(written, map, diagnostics, {false, true});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t shape = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    // A line "@@ NAME" starts the file NAME, a line "@@" the next of a few usual names.
    static const char* const kNames[] = {"prog.asm", "a.inc", "b.inc", "inc/c.inc", "d.inc"};
    zoltas::MemoryFileSystem files;
    std::string* file = &files.files[kNames[0]];
    std::size_t made = 1;
    for (std::size_t at = 0; at < input.size();) {
        std::size_t end = input.find('\n', at);
        end = end == std::string_view::npos ? input.size() : end + 1;
        std::string_view line = input.substr(at, end - at);
        at = end;
        if (!line.starts_with("@@") || made == 8) {
            *file += line;
            continue;
        }
        ++made;
        line.remove_prefix(2);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with(' ') && line.size() > 1) {
            file = &files.files[std::string(line.substr(1))];
        } else {
            file = &files.files[kNames[1 + (made - 2) % (std::size(kNames) - 1)]];
        }
    }
    const std::string& source = files.files[kNames[0]];

    zoltas::FrontEndOptions options;
    switch (shape & 3) {
        case 1:
            options.defines = {{"LEVEL", "2"}};
            break;
        case 2:
            options.defines = {{"A", "1"}, {"B", "$10 * 2"}, {"a", "-1"}};
            break;
        case 3:
            options.defines = {{"", "1"}, {"X", "1+"}, {"Y", "\\X"}, {"Z", ""}};
            break;
        default:
            break;
    }
    if ((shape & 4) != 0) {
        options.includeFolders = {"inc", "nowhere/"};
    }

    const zoltas::FrontEndResult front = zoltas::expandSource(files, kNames[0], options);
    if (!front.readable) {
        std::abort();  // a file held in memory is always readable
    }
    if (front.failed()) {
        checkDiagnostics(front.map, front.diagnostics);
        return 0;
    }
    checkMap(front);
    // A source without any extension, include or -D comes back as it is.
    const bool plain =
        options.defines.empty() && source.find('{') == std::string::npos &&
        source.find(".i") == std::string::npos && source.find(".e") == std::string::npos &&
        source.find(".f") == std::string::npos && source.find(".m") == std::string::npos;
    if (plain && front.plain != source) {
        std::abort();
    }
    if (front.plain.size() > (std::size_t{1} << 20)) {
        return 0;  // keep the runs fast
    }
    // The plain source is plain: the front end writes it back byte for byte.
    zoltas::MemoryFileSystem again;
    again.files["plain.asm"] = front.plain;
    const zoltas::FrontEndResult twice = zoltas::expandSource(again, "plain.asm", {});
    if (twice.failed() || twice.plain != front.plain) {
        std::abort();
    }
    // zolt build's report of zoltas's own diagnostics, carried back to the original places.
    const zoltas::Analysis analysis =
        zoltas::analyzeSource(files, kNames[0], zoltas::ErrorPolicy::goOn, front.plain);
    checkDiagnostics(front.map, zoltas::placeDiagnostics(front, analysis.record.diagnostics));
    return 0;
}
