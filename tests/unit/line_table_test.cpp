#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "record/assembly_record.h"

namespace zoltas {
namespace {

LineRecord line(std::int64_t number, std::uint64_t offset, std::uint32_t length) {
    LineRecord record;
    record.number = number;
    record.offset = offset;
    record.length = length;
    return record;
}

bool same(const LineRecord& a, const LineRecord& b) {
    return a.number == b.number && a.offset == b.offset && a.length == b.length &&
           a.wordsPlaced == b.wordsPlaced && a.name == b.name && a.argument == b.argument &&
           a.ignored == b.ignored && a.skippedColumn == b.skippedColumn &&
           a.addressBefore == b.addressBefore && a.addressAfter == b.addressAfter &&
           a.opcodeWord == b.opcodeWord && a.lineClass == b.lineClass &&
           a.directive == b.directive && a.controlIndex == b.controlIndex &&
           a.instructionWords == b.instructionWords && a.failed == b.failed && a.remark == b.remark;
}

// Every line comes back as it went in, whatever had to go on the side: offsets past each 4 GiB,
// lines too long to pack, columns and counts at the edge of 16 bits, every flag.
TEST(LineTable, GivesBackEveryLineAsItWasAdded) {
    std::vector<LineRecord> added;
    const auto add = [&](LineRecord record) {
        record.number = static_cast<std::int64_t>(added.size()) + 1;
        added.push_back(record);
    };
    LineRecord plain = line(0, 0, 9);
    plain.name = {1, 4};
    plain.argument = {5, 9};
    plain.ignored = {9, 9};
    plain.skippedColumn = 4;
    plain.addressBefore = 0xFFFF;
    plain.addressAfter = 0x0003;
    plain.wordsPlaced = 4;
    plain.opcodeWord = 0x00AB;
    plain.lineClass = LineClass::directive;
    plain.directive = DirectiveKind::control;
    plain.controlIndex = 21;
    plain.instructionWords = 2;
    plain.remark = true;
    add(plain);
    LineRecord failed = line(0, 9, 1);
    failed.failed = true;
    failed.lineClass = LineClass::label;
    failed.instructionWords = 1;
    failed.skippedColumn = kNoColumn;
    add(failed);
    add(line(0, 10, 0xFFFE));                     // the longest line that packs
    add(line(0, 0x10000, 0xFFFF));                // too long: on the side
    LineRecord manyWords = line(0, 0x30000, 40);  // a short line cannot place this many, but
    manyWords.wordsPlaced = 0x10000;              // the table does not know that
    add(manyWords);
    LineRecord farColumn = line(0, 0x40000, 100);
    farColumn.ignored = {50, 0xFFFF};
    add(farColumn);
    add(line(0, 0xFFFFFFF0, 20));            // crosses 4 GiB
    add(line(0, 0x100000010, 5));            // past it
    add(line(0, 0x100000010 + 6, 0x20000));  // past it, and long
    add(line(0, 0x300000000, 3));            // two more carries at once
    add(line(0, 0x300000004, 0));

    for (const bool extentsOnly : {false, true}) {
        LineTable table;
        if (extentsOnly) {
            table.keepExtentsOnly();
        }
        for (const LineRecord& record : added) {
            table.push_back(record);
        }
        ASSERT_EQ(table.size(), added.size());
        for (std::size_t i = 0; i < added.size(); ++i) {
            const auto [offset, length] = table.extent(i);
            EXPECT_EQ(offset, added[i].offset) << i;
            EXPECT_EQ(length, added[i].length) << i;
            if (!extentsOnly) {
                EXPECT_TRUE(same(table[i], added[i])) << i;
            }
        }
        if (extentsOnly) {
            EXPECT_THROW((void)table[0], std::logic_error);
        } else {
            std::size_t count = 0;
            for (const LineRecord& record : table) {
                EXPECT_EQ(record.number, static_cast<std::int64_t>(++count));
            }
            EXPECT_EQ(count, added.size());
        }
    }
}

}  // namespace
}  // namespace zoltas
