// The way back from a line of the plain source that the front end writes to where its text was
// written: a file and a line, the columns within it, and the uses of macros that led there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/line_reading.h"

namespace zoltas {

// How the columns of a line made from another come from the original's: runs, each from a
// column of the made line on, either copying the original from a column on or standing for one
// original column (a value that replaced an expression stands for the expression's "{").
struct ColumnRun {
    std::uint32_t made;
    std::uint32_t original : 31;
    std::uint32_t copies : 1;
};
using ColumnRuns = std::vector<ColumnRun>;

// The original column of column `column` of the made line.
[[nodiscard]] std::uint32_t originalColumn(const ColumnRun* runs, std::size_t count,
                                           std::uint32_t column);
// The runs of a line made from a line made from the original, `outer` over `inner`, into `into`
// (cleared first).
void composeRuns(const ColumnRuns& outer, const ColumnRuns& inner, ColumnRuns& into);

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
    // `commented`: the plain line is ";" and the original line, so its column 0 stands for the
    // original's first and the rest copy it.
    void addLine(std::uint32_t file, std::int64_t line, std::uint32_t use, bool commented = false);
    // `count` lines from line `first` of `file` on.
    void addLines(std::uint32_t file, std::int64_t first, std::int64_t count, std::uint32_t use);
    // Plain line `plainLine`, the last one added, is written differently from its original.
    void setColumns(std::int64_t plainLine, const ColumnRuns& runs);

    // Plain line `plainLine` has `extra` more columns after column `column` than when its
    // columns were set.
    void widen(std::int64_t plainLine, std::uint32_t column, std::uint32_t extra);

    [[nodiscard]] std::int64_t lineCount() const { return lines_; }

    // Where a span of plain line `plainLine` was written.
    [[nodiscard]] SourcePlace place(std::int64_t plainLine, Span span = {}) const;
    // The use of a macro that plain line `plainLine` is part of, or kNoUse.
    [[nodiscard]] std::uint32_t useOf(std::int64_t plainLine) const;

    // The plain line that line `line` of file `file` became outside any macro's expansion: there
    // is one for every line the front end read; 0 for none.
    [[nodiscard]] std::int64_t plainLineOf(std::uint32_t file, std::int64_t line) const;
    // The columns of plain line `plainLine` that stand in for original column `column` (a value in
    // place of the expression that begins there); empty when none do.
    [[nodiscard]] Span standingFor(std::int64_t plainLine, std::uint32_t column) const;
    // The line (1-based) of file `file` that byte `offset` of its text lies in.
    [[nodiscard]] std::int64_t lineAt(std::uint32_t file, std::size_t offset) const;

    // The text of line `line` of file `file`, without its line end; empty when there is none.
    [[nodiscard]] std::string_view lineText(std::uint32_t file, std::int64_t line) const;

  private:
    struct Stretch {
        std::int64_t firstPlain;
        std::int64_t firstLine;
        std::uint32_t file;
        std::uint32_t use : 31;
        std::uint32_t commented : 1;
    };
    // A line whose columns moved, its runs in one array for all lines.
    struct Columns {
        std::int64_t plainLine;
        std::uint32_t firstRun;
        std::uint32_t runCount;
    };
    [[nodiscard]] const Stretch& stretchOf(std::int64_t plainLine) const;
    [[nodiscard]] const std::vector<std::uint32_t>& lineStarts(std::uint32_t file) const;
    [[nodiscard]] std::uint32_t originalColumn(const Stretch& stretch, std::int64_t plainLine,
                                               std::uint32_t column) const;

    std::vector<Stretch> stretches_;
    std::vector<Columns> columns_;  // by plain line, ascending
    ColumnRuns runs_;
    std::int64_t lines_ = 0;
    // Where each line of each file begins, found when first asked.
    mutable std::vector<std::vector<std::uint32_t>> lineStarts_;
};

}  // namespace zoltas
