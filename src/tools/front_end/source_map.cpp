/*
 * Records where each plain line the front end writes came from, and answers the way back. Plain
 * lines are numbered from 1 as they are added; consecutive ones from one file, macro use and
 * comment state share a Stretch, found by binary search on its first plain line. Lines whose
 * columns moved keep their runs in one shared array, reached through a Columns entry per line, and
 * place combines both tables. Lines must be added in order and columns set only for the line just
 * added, which keeps both tables sorted for those searches. Each file's line starts are found
 * once, on the first lookup.
 */
#include "tools/front_end/source_map.h"

#include <algorithm>

namespace zoltas {

std::uint32_t originalColumn(const ColumnRun* runs, std::size_t count, std::uint32_t column) {
    if (count == 0) {
        return column;
    }
    // The last run starting at or before column holds it, and a column before every run uses the
    // first. Example: with runs {made 0, original 0, copies}, {5, 10, standing} and {8, 14,
    // copies}, column 9 maps to 14 + 1 = 15 and column 6 maps to 10.
    const ColumnRun* run = std::upper_bound(
        runs, runs + count, column, [](std::uint32_t c, const ColumnRun& r) { return c < r.made; });
    const ColumnRun& found = run == runs ? *runs : *(run - 1);
    return found.copies && column >= found.made ? found.original + (column - found.made)
                                                : found.original;
}

void composeRuns(const ColumnRuns& outer, const ColumnRuns& inner, ColumnRuns& runs) {
    runs.clear();
    if (inner.empty()) {
        runs = outer;
        return;
    }
    // Drops a run that only continues the last one: same kind, and at the original column the last
    // run would already reach there. Equal mappings therefore never split into extra runs.
    const auto add = [&](ColumnRun run) {
        if (!runs.empty()) {
            const ColumnRun& last = runs.back();
            const std::uint32_t expected =
                last.copies ? last.original + (run.made - last.made) : last.original;
            if (run.copies == last.copies && run.original == expected) {
                return;
            }
        }
        runs.push_back(run);
    };
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const ColumnRun& run = outer[i];
        if (!run.copies) {
            // A standing run points at one middle column; inner gives the original column behind
            // it, and the composed run still stands for that one column.
            add({run.made, originalColumn(inner.data(), inner.size(), run.original), false});
            continue;
        }
        // The stretch of the middle line this run copies, and the inner runs it crosses.
        const std::uint32_t from = run.original;
        const std::uint32_t length =
            i + 1 < outer.size() ? outer[i + 1].made - run.made : UINT32_MAX - from;
        const auto first =
            std::upper_bound(inner.begin(), inner.end(), from,
                             [](std::uint32_t c, const ColumnRun& r) { return c < r.made; });
        auto at = first == inner.begin() ? first : first - 1;
        add({run.made, originalColumn(inner.data(), inner.size(), from), at->copies});
        // Each inner run that starts inside the copied stretch starts a run at the matching made
        // column. Example: outer {0, 2, copies} over inner {0, 0, copies}, {5, 9, copies} gives
        // {0, 2, copies} and {3, 9, copies}, so made column 3 is middle column 5, original column
        // 9.
        for (++at; at != inner.end() && at->made - from < length && at->made > from; ++at) {
            add({run.made + (at->made - from), at->original, at->copies});
        }
    }
}

void SourceMap::addLine(std::uint32_t file, std::int64_t line, std::uint32_t use, bool commented) {
    ++lines_;
    if (!stretches_.empty()) {
        const Stretch& last = stretches_.back();
        if (last.file == file && last.use == use && last.commented == commented &&
            last.firstLine + (lines_ - last.firstPlain) == line) {
            return;
        }
    }
    stretches_.push_back({lines_, line, file, use, commented});
}

void SourceMap::addLines(std::uint32_t file, std::int64_t first, std::int64_t count,
                         std::uint32_t use) {
    if (count <= 0) {
        return;
    }
    addLine(file, first, use, false);
    // One stretch covers all count lines, which are found later by their offset from its first
    // line; advancing lines_ keeps the next addLine's continuation check right.
    lines_ += count - 1;
}

void SourceMap::setColumns(std::int64_t plainLine, const ColumnRuns& runs) {
    const auto first = static_cast<std::uint32_t>(runs_.size());
    // columns_ stays ascending only because plainLine is the latest line added.
    runs_.insert(runs_.end(), runs.begin(), runs.end());
    columns_.push_back({plainLine, first, static_cast<std::uint32_t>(runs.size())});
}

void SourceMap::widen(std::int64_t plainLine, std::uint32_t column, std::uint32_t extra) {
    auto it = std::lower_bound(
        columns_.begin(), columns_.end(), plainLine,
        [](const Columns& columns, std::int64_t line) { return columns.plainLine < line; });
    if (it == columns_.end() || it->plainLine != plainLine) {
        return;
    }
    // Only runs starting after column move: runs made at 0, 5 and 8, widened at column 5 by 2,
    // become 0, 5 and 10.
    for (std::uint32_t i = it->firstRun; i < it->firstRun + it->runCount; ++i) {
        if (runs_[i].made > column) {
            runs_[i].made += extra;
        }
    }
}

const SourceMap::Stretch& SourceMap::stretchOf(std::int64_t plainLine) const {
    auto it = std::upper_bound(
        stretches_.begin(), stretches_.end(), plainLine,
        [](std::int64_t line, const Stretch& stretch) { return line < stretch.firstPlain; });
    return *(it == stretches_.begin() ? it : it - 1);
}

std::uint32_t SourceMap::originalColumn(const Stretch& stretch, std::int64_t plainLine,
                                        std::uint32_t column) const {
    if (stretch.commented) {
        // The plain line is ";" followed by the original, so plain column c is original column c -
        // 1, and the ";" stands for column 0.
        return column == 0 ? 0 : column - 1;
    }
    auto it = std::lower_bound(
        columns_.begin(), columns_.end(), plainLine,
        [](const Columns& columns, std::int64_t line) { return columns.plainLine < line; });
    if (it == columns_.end() || it->plainLine != plainLine) {
        return column;
    }
    return zoltas::originalColumn(runs_.data() + it->firstRun, it->runCount, column);
}

SourcePlace SourceMap::place(std::int64_t plainLine, Span span) const {
    if (stretches_.empty() || plainLine < 1 || plainLine > lines_) {
        return {0, 0, span};
    }
    const Stretch& stretch = stretchOf(plainLine);
    SourcePlace where{stretch.file, stretch.firstLine + (plainLine - stretch.firstPlain), span};
    where.span.begin = originalColumn(stretch, plainLine, span.begin);
    where.span.end = std::max(where.span.begin, originalColumn(stretch, plainLine, span.end));
    // Keeps a nonempty span nonempty when both ends map to one column, as with a value standing
    // for an expression's "{": plain 4..6, both ends at 9, becomes 9..10.
    if (span.end > span.begin && where.span.end == where.span.begin) {
        ++where.span.end;
    }
    return where;
}

std::uint32_t SourceMap::useOf(std::int64_t plainLine) const {
    if (stretches_.empty() || plainLine < 1 || plainLine > lines_) {
        return kNoUse;
    }
    return stretchOf(plainLine).use;
}

const std::vector<std::uint32_t>& SourceMap::lineStarts(std::uint32_t file) const {
    if (lineStarts_.size() < fileTexts.size()) {
        lineStarts_.resize(fileTexts.size());
    }
    std::vector<std::uint32_t>& starts = lineStarts_[file];
    const std::string& text = fileTexts[file];
    if (starts.empty()) {
        starts.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A newline that ends the text starts no line: "a\nb\n" gives starts {0, 2}, which is
            // two lines.
            if (text[i] == '\n' && i + 1 < text.size()) {
                starts.push_back(static_cast<std::uint32_t>(i + 1));
            }
        }
    }
    return starts;
}

std::string_view SourceMap::lineText(std::uint32_t file, std::int64_t line) const {
    if (file >= fileTexts.size() || line < 1) {
        return {};
    }
    const std::vector<std::uint32_t>& starts = lineStarts(file);
    const std::string& text = fileTexts[file];
    if (static_cast<std::uint64_t>(line) > starts.size()) {
        return {};
    }
    const std::size_t begin = starts[line - 1];
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) {
        end = text.size();
    } else if (end > begin && text[end - 1] == '\r') {
        --end;
    }
    return std::string_view(text).substr(begin, end - begin);
}

std::int64_t SourceMap::lineAt(std::uint32_t file, std::size_t offset) const {
    if (file >= fileTexts.size()) {
        return 0;
    }
    const std::vector<std::uint32_t>& starts = lineStarts(file);
    return std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin();
}

std::int64_t SourceMap::plainLineOf(std::uint32_t file, std::int64_t line) const {
    for (std::size_t i = 0; i < stretches_.size(); ++i) {
        const Stretch& stretch = stretches_[i];
        const std::int64_t count =
            (i + 1 < stretches_.size() ? stretches_[i + 1].firstPlain : lines_ + 1) -
            stretch.firstPlain;
        // Only stretches outside every macro use count, so a file line also copied into an
        // expansion maps to the place where the file's own reading put it.
        if (stretch.file == file && stretch.use == kNoUse && line >= stretch.firstLine &&
            line < stretch.firstLine + count) {
            return stretch.firstPlain + (line - stretch.firstLine);
        }
    }
    return 0;
}

Span SourceMap::standingFor(std::int64_t plainLine, std::uint32_t column) const {
    auto it = std::lower_bound(
        columns_.begin(), columns_.end(), plainLine,
        [](const Columns& columns, std::int64_t line) { return columns.plainLine < line; });
    if (it == columns_.end() || it->plainLine != plainLine) {
        return {};
    }
    for (std::uint32_t i = it->firstRun; i < it->firstRun + it->runCount; ++i) {
        const ColumnRun& run = runs_[i];
        if (!run.copies && run.original == column) {
            const std::uint32_t end =
                i + 1 < it->firstRun + it->runCount ? runs_[i + 1].made : UINT32_MAX;
            return {run.made, end};
        }
    }
    return {};
}

}  // namespace zoltas
