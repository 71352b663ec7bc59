#include "tools/front_end/source_map.h"

#include <algorithm>

namespace zoltas {

void SourceMap::addLine(std::uint32_t file, std::int64_t line, std::uint32_t use) {
    ++lines_;
    if (!stretches_.empty()) {
        const Stretch& last = stretches_.back();
        if (last.file == file && last.use == use &&
            last.firstLine + (lines_ - last.firstPlain) == line) {
            return;
        }
    }
    stretches_.push_back({lines_, line, file, use});
}

void SourceMap::setColumns(std::int64_t plainLine, const std::vector<std::uint32_t>& columns) {
    Columns runs{plainLine, {}, {}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const bool continues = i > 0 && !runs.starts.empty() &&
                               ((runs.copied.back() && columns[i] == columns[i - 1] + 1) ||
                                (!runs.copied.back() && columns[i] == columns[i - 1]));
        if (continues) {
            continue;
        }
        // A new run: it copies when the next column follows on by one.
        const bool copies = i + 1 >= columns.size() || columns[i + 1] == columns[i] + 1;
        runs.starts.emplace_back(static_cast<std::uint32_t>(i), columns[i]);
        runs.copied.push_back(copies);
    }
    if (!columns_.empty() && columns_.back().plainLine == plainLine) {
        columns_.back() = std::move(runs);
    } else {
        columns_.push_back(std::move(runs));
    }
}

void SourceMap::widen(std::int64_t plainLine, std::uint32_t column, std::uint32_t extra) {
    auto it = std::lower_bound(
        columns_.begin(), columns_.end(), plainLine,
        [](const Columns& columns, std::int64_t line) { return columns.plainLine < line; });
    if (it == columns_.end() || it->plainLine != plainLine) {
        return;
    }
    for (auto& start : it->starts) {
        if (start.first > column) {
            start.first += extra;
        }
    }
}

const SourceMap::Stretch& SourceMap::stretchOf(std::int64_t plainLine) const {
    auto it = std::upper_bound(
        stretches_.begin(), stretches_.end(), plainLine,
        [](std::int64_t line, const Stretch& stretch) { return line < stretch.firstPlain; });
    return *(it == stretches_.begin() ? it : it - 1);
}

std::uint32_t SourceMap::originalColumn(std::int64_t plainLine, std::uint32_t column) const {
    auto it = std::lower_bound(
        columns_.begin(), columns_.end(), plainLine,
        [](const Columns& columns, std::int64_t line) { return columns.plainLine < line; });
    if (it == columns_.end() || it->plainLine != plainLine || it->starts.empty()) {
        return column;
    }
    auto run =
        std::upper_bound(it->starts.begin(), it->starts.end(), column,
                         [](std::uint32_t c, const std::pair<std::uint32_t, std::uint32_t>& start) {
                             return c < start.first;
                         });
    const std::size_t index = run == it->starts.begin() ? 0 : (run - it->starts.begin()) - 1;
    const auto [plain, original] = it->starts[index];
    return it->copied[index] && column >= plain ? original + (column - plain) : original;
}

SourcePlace SourceMap::place(std::int64_t plainLine, Span span) const {
    if (stretches_.empty() || plainLine < 1 || plainLine > lines_) {
        return {0, 0, span};
    }
    const Stretch& stretch = stretchOf(plainLine);
    SourcePlace where{stretch.file, stretch.firstLine + (plainLine - stretch.firstPlain), span};
    where.span.begin = originalColumn(plainLine, span.begin);
    where.span.end = std::max(where.span.begin, originalColumn(plainLine, span.end));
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

std::string_view SourceMap::lineText(std::uint32_t file, std::int64_t line) const {
    if (file >= fileTexts.size() || line < 1) {
        return {};
    }
    if (lineStarts_.size() < fileTexts.size()) {
        lineStarts_.resize(fileTexts.size());
    }
    std::vector<std::uint32_t>& starts = lineStarts_[file];
    const std::string& text = fileTexts[file];
    if (starts.empty()) {
        starts.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' && i + 1 < text.size()) {
                starts.push_back(static_cast<std::uint32_t>(i + 1));
            }
        }
    }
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

}  // namespace zoltas
