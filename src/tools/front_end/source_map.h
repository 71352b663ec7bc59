// The way back from a line of the plain source that the front end writes to where its text was
// written: a file and a line, the columns within it, and the uses of macros that led there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/line_reading.h"

namespace zoltas {

// A place in one of the files the front end read.
struct SourcePlace {
    std::uint32_t file = 0;
    std::int64_t line = 0;  // 1-based; 0 for no line
    Span span;
};

// One use of a macro: the line that used it, and the use it was itself part of.
struct MacroUse {
    SourcePlace place;
    std::string name;          // the macro's name as defined
    std::uint32_t parent = 0;  // 0 for none; else index + 1
};

class SourceMap {
  public:
    static constexpr std::uint32_t kNoUse = 0;

    // Every file read, in the order first read: the source first. A name is as it was opened.
    std::vector<std::string> fileNames;
    std::vector<std::string> fileTexts;
    std::vector<MacroUse> uses;

    // The next plain line comes from line `line` of `file`, within use `use` (index + 1, or
    // kNoUse). Consecutive lines of one file and use share one entry.
    void addLine(std::uint32_t file, std::int64_t line, std::uint32_t use);
    // The last line added is written differently from its original: each byte column of it
    // (and its end) comes from `columns[i]` of the original line.
    void setColumns(std::int64_t plainLine, const std::vector<std::uint32_t>& columns);

    // Plain line `plainLine` has `extra` more columns after column `column` than when its
    // columns were set.
    void widen(std::int64_t plainLine, std::uint32_t column, std::uint32_t extra);

    [[nodiscard]] std::int64_t lineCount() const { return lines_; }

    // Where a span of plain line `plainLine` was written.
    [[nodiscard]] SourcePlace place(std::int64_t plainLine, Span span = {}) const;
    // The use of a macro that plain line `plainLine` is part of, or kNoUse.
    [[nodiscard]] std::uint32_t useOf(std::int64_t plainLine) const;

    // The text of line `line` of file `file`, without its line end; empty when there is none.
    [[nodiscard]] std::string_view lineText(std::uint32_t file, std::int64_t line) const;

  private:
    struct Stretch {
        std::int64_t firstPlain;
        std::int64_t firstLine;
        std::uint32_t file;
        std::uint32_t use;
    };
    // A line whose columns moved: runs that keep their width, then runs that stand for one column.
    struct Columns {
        std::int64_t plainLine;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> starts;  // (plain column, original)
        std::vector<bool> copied;  // whether the run copies, or stands for one original column
    };
    [[nodiscard]] const Stretch& stretchOf(std::int64_t plainLine) const;
    [[nodiscard]] std::uint32_t originalColumn(std::int64_t plainLine, std::uint32_t column) const;

    std::vector<Stretch> stretches_;
    std::vector<Columns> columns_;  // by plain line, ascending
    std::int64_t lines_ = 0;
    // Where each line of each file begins, found when first asked.
    mutable std::vector<std::vector<std::uint32_t>> lineStarts_;
};

}  // namespace zoltas
