// Every format's bytes for small images, written out from the formats' own descriptions (record
// checksums checked against srec_cat's), where the image goes, and when it does not fit.
#include "tools/export/formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zoltas {
namespace {

// Three words from address 0, so each word's address is its index. Several formats' plain cases
// share it.
const MemoryImage kThree{0x0000, {0x0001, 0x0002, 0x000F}};

// Aggregate-initializes the image from its start word address and the listed words, in order.
MemoryImage at(std::uint16_t start, std::initializer_list<std::uint16_t> words) {
    return {start, words};
}

// Sets only the format. The cases that use it expect the other fields' defaults to give big-endian
// whole words, fill bytes $ff and no re-basing.
ExportRequest req(ExportFormat format) {
    return {.format = format};
}

// Places the image, then writes its bytes. If placement fails, it returns the refusal text, so the
// caller's EXPECT_EQ prints the reason in its diff instead of comparing against an empty string.
std::string exported(const MemoryImage& image, const ExportRequest& request) {
    std::string whyNot;
    const auto placement = placeImage(image, request, whyNot);
    // EXPECT, not ASSERT: gtest's ASSERT macros can only be used in functions returning void, and
    // this one returns a string.
    EXPECT_TRUE(placement.has_value()) << whyNot;
    return placement ? exportBytes(image, *placement) : whyNot;
}

// Table-driven: each case pairs an image and request with the exact bytes expected. A wrong case
// reports its label and the loop goes on to the rest.
TEST(ExportFormats, WriteEachFormatAsItsDocumentationDefinesIt) {
    // 16 words from $7ff8: as words they take the bytes $fff0 to $1000f, across 64 KiB.
    const MemoryImage across{0x7FF8,
                             {0x82c9, 0xb791, 0x0ed9, 0xee66, 0x7f83, 0x1a8c, 0x504e, 0x39f6,
                              0xbe5b, 0xf029, 0x7e3e, 0xc2f2, 0x3435, 0x7fa8, 0x06b6, 0x6ef7}};
    // Starts at $0002, so addresses 0 and 1 lie below the image and come out as zero words in
    // logisim, mif and coe. The four 5s at $0002..$0005 collapse to "4*0005" in logisim and
    // "[0002..0005] : 0005;" in mif.
    const MemoryImage runs{0x0002, {0x0005, 0x0005, 0x0005, 0x0005, 0x0007}};
    // `what` labels a failure; `expected` is compared byte for byte, so embedded zeros need the
    // length-taking std::string constructor.
    struct Case {
        const char* what;
        MemoryImage image;
        ExportRequest request;
        std::string expected;
    };
    // Worked numbers behind the expected records. The ihex record ":0600000000010002000FE8" has
    // bytes summing to $18, and the checksum is $100 - $18 = $E8. In the S1 record, 09 counts two
    // address bytes, six data bytes and the checksum; the bytes sum to $1B, and $FF - $1B = $E4.
    // `across` starts at word $7ff8, byte $fff0, so its second ihex record needs the extended
    // address 0001. A high chip of 4 bytes at $8001 puts the two bytes at 1 and 2, since 1 = $8001
    // mod 4.
    const std::vector<Case> cases = {
        {"bin: words big-endian", kThree, req(ExportFormat::bin),
         std::string("\x00\x01\x00\x02\x00\x0f", 6)},
        {"bin: words little-endian",
         kThree,
         {.format = ExportFormat::bin, .endian = Endian::little},
         std::string("\x01\x00\x02\x00\x0f\x00", 6)},
        {"bin: the high chip",
         at(0x0000, {0x12ab, 0x34cd}),
         {.format = ExportFormat::bin, .chip = Chip::high},
         "\x12\x34"},
        {"bin: the low chip",
         at(0x0000, {0x12ab, 0x34cd}),
         {.format = ExportFormat::bin, .chip = Chip::low},
         "\xab\xcd"},
        {"bin: from address 0, fill below the start",
         at(0x0002, {0x12ab}),
         {.format = ExportFormat::bin, .chip = Chip::low},
         "\xff\xff\xab"},
        {"bin: re-based to 0",
         at(0x0002, {0x12ab}),
         {.format = ExportFormat::bin, .chip = Chip::low, .offset = 0},
         "\xab"},
        {"bin: a chip of 4 bytes sees the start modulo 4",
         at(0x8001, {0x12ab, 0x34cd}),
         {.format = ExportFormat::bin, .chip = Chip::high, .sizeBytes = 4, .fill = 0x00},
         std::string("\x00\x12\x34\x00", 4)},
        {"bin: words in a chip of 6 bytes",
         at(0x0001, {0x12ab}),
         {.format = ExportFormat::bin, .sizeBytes = 6},
         "\xff\xff\x12\xab\xff\xff"},

        {"ihex: words as bytes", kThree, req(ExportFormat::ihex),
         ":0600000000010002000FE8\n:00000001FF\n"},
        {"ihex: the low chip at $10",
         at(0x0010, {0x0001, 0x0002, 0x000F}),
         {.format = ExportFormat::ihex, .chip = Chip::low},
         ":0300100001020FDB\n:00000001FF\n"},
        {"ihex: an extended address record at 64 KiB", across, req(ExportFormat::ihex),
         ":10FFF00082C9B7910ED9EE667F831A8C504E39F6BE\n:020000040001F9\n"
         ":10000000BE5BF0297E3EC2F234357FA806B66EF79D\n:00000001FF\n"},
        {"ihex-words: word addresses, one word a record", at(0x00FF, {0x0001, 0x0002}),
         req(ExportFormat::ihexWords), ":0200FF000001FE\n:020100000002FB\n:00000001FF\n"},

        {"srec: words as bytes", kThree, req(ExportFormat::srec),
         "S0030000FC\nS109000000010002000FE4\nS9030000FC\n"},
        {"srec: 24-bit addresses past 64 KiB", across, req(ExportFormat::srec),
         "S0030000FC\nS21400FFF082C9B7910ED9EE667F831A8C504E39F6B9\n"
         "S214010000BE5BF0297E3EC2F234357FA806B66EF797\nS804000000FB\n"},
        {"srec: the high chip",
         at(0x0100, {0x1234, 0x5678}),
         {.format = ExportFormat::srec, .chip = Chip::high},
         "S0030000FC\nS1050100125691\nS9030000FC\n"},

        {"logisim", kThree, req(ExportFormat::logisim), "v2.0 raw\n0001 0002 000f\n"},
        {"logisim: runs from four equal words, zeros below the start", runs,
         req(ExportFormat::logisim), "v2.0 raw\n0000 0000 4*0005 0007\n"},
        {"logisim: eight to a line", at(0x0000, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         req(ExportFormat::logisim), "v2.0 raw\n0001 0002 0003 0004 0005 0006 0007 0008\n0009\n"},
        {"logisim3", kThree, req(ExportFormat::logisim3),
         "v3.0 hex words addressed\n0000: 0001 0002 000f\n"},
        {"logisim3: each line its own address", at(0x00FE, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         req(ExportFormat::logisim3),
         "v3.0 hex words addressed\n00fe: 0001 0002 0003 0004 0005 0006 0007 0008\n0106: 0009\n"},
        {"readmemh", kThree, req(ExportFormat::readmemh), "@0000\n0001 0002 000f\n"},
        {"readmemh: at the start address", at(0xFFFE, {0xabcd, 0x1234}),
         req(ExportFormat::readmemh), "@fffe\nabcd 1234\n"},
        {"mif", kThree, req(ExportFormat::mif),
         "DEPTH = 3;\nWIDTH = 16;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\nCONTENT\nBEGIN\n"
         "0000 : 0001;\n0001 : 0002;\n0002 : 000f;\nEND;\n"},
        {"mif: runs as ranges, every address to the depth",
         runs,
         {.format = ExportFormat::mif, .depth = 10},
         "DEPTH = 10;\nWIDTH = 16;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\nCONTENT\nBEGIN\n"
         "0000 : 0000;\n0001 : 0000;\n[0002..0005] : 0005;\n0006 : 0007;\n0007 : 0000;\n"
         "0008 : 0000;\n0009 : 0000;\nEND;\n"},
        {"coe", kThree, req(ExportFormat::coe),
         "memory_initialization_radix=16;\nmemory_initialization_vector=\n0001, 0002, 000f;\n"},
        {"coe: from address 0, eight to a line",
         at(0x0002, {1, 2, 3, 4, 5, 6, 7}),
         {.format = ExportFormat::coe, .depth = 10},
         "memory_initialization_radix=16;\nmemory_initialization_vector=\n"
         "0000, 0000, 0001, 0002, 0003, 0004, 0005, 0006,\n0007, 0000;\n"},
        {"any format re-based",
         at(0x1234, {0x0001}),
         {.format = ExportFormat::readmemh, .offset = 0x10},
         "@0010\n0001\n"},
    };
    // Labelled with `what`. EXPECT_EQ lets one wrong case leave the others still checked.
    for (const Case& c : cases) {
        EXPECT_EQ(exported(c.image, c.request), c.expected) << c.what;
    }
}

// `count` words, all placed but the one at `gap`.
PlacedWords allPlacedBut(std::size_t count, std::size_t gap) {
    // Builds `count` flags, all true; `gap` has to index one of them.
    PlacedWords placed(count, true);
    placed[gap] = false;
    return placed;
}

// Sparse, each format writes only the placed words: every stretch of them at its own address, in
// records, lines and runs of its own, across 64 KiB and after --offset as the whole image would.
TEST(ExportFormats, WriteOnlyThePlacedWordsWhenSparse) {
    // Around $8000, the byte address 64 KiB: the words at $7ffe, $8002 and $8003 are placed.
    const MemoryImage around{0x7FFE, {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666}};
    // Flags follow word order. Indexes 0, 4 and 5 are words $7ffe, $8002 and $8003, which are
    // bytes $fffc and $10004..$10007. That forces an extended address record between the two ihex
    // records. The first record's checksum: 02+FF+FC+00+11+11 = $21F, low byte $1F, so $100 - $1F
    // = $E1.
    const PlacedWords aroundPlaced{true, false, false, false, true, true};
    // Twelve words from 0, all but the third placed: a stretch of two and one of nine.
    const MemoryImage twelve{0x0000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    // Index 2 unplaced gives stretches at 0..1 and 3..11. The nine-word stretch splits after eight
    // words, so its second line starts at 3 + 8 = $000b.
    const PlacedWords twelvePlaced = allPlacedBut(12, 2);
    // Eight equal words from 2, all but the second placed: no run spans the gap.
    const MemoryImage equal{0x0002, {5, 5, 5, 5, 5, 5, 5, 5}};
    // Words sit at addresses 2..9 and address 3 is unplaced. This yields a lone "0002 : 0005;" and
    // the range [0004..0009]. The depth stays 10 = 2 + 8, as for a whole image.
    const PlacedWords equalPlaced = allPlacedBut(8, 1);
    // Sets only the format and sparse output; each case's flags come from Case::placed.
    const auto sparse = [](ExportFormat format) {
        return ExportRequest{.format = format, .sparse = true};
    };
    // Like the whole-image table, plus the flags that are handed to placeImage.
    struct Case {
        const char* what;
        MemoryImage image;
        PlacedWords placed;
        ExportRequest request;
        std::string expected;
    };
    // For srec, the address size follows the highest placed byte. Words past byte $ffff give S2
    // records and an S8 end record; words ending below it keep S1 and S9. When nothing is placed,
    // ihex writes only its end record.
    const std::vector<Case> cases = {
        {"ihex: a new record after a gap, the extended address record when it changes", around,
         aroundPlaced, sparse(ExportFormat::ihex),
         ":02FFFC001111E1\n:020000040001F9\n:040004005555666682\n:00000001FF\n"},
        {"ihex: nothing placed, nothing but the end", around, PlacedWords(6, false),
         sparse(ExportFormat::ihex), ":00000001FF\n"},
        {"srec: 24-bit addresses when the placed words pass 64 KiB", around, aroundPlaced,
         sparse(ExportFormat::srec),
         "S0030000FC\nS20600FFFC1111DC\nS208010004555566667C\nS804000000FB\n"},
        {"srec: 16-bit addresses when they end below it", around,
         PlacedWords{true, true, false, false, false, false}, sparse(ExportFormat::srec),
         "S0030000FC\nS107FFFC1111222297\nS9030000FC\n"},
        {"ihex-words: only the placed addresses", at(0x00FF, {0x0001, 0x0002, 0x0003}),
         PlacedWords{true, false, true}, sparse(ExportFormat::ihexWords),
         ":0200FF000001FE\n:020101000003F9\n:00000001FF\n"},
        {"readmemh: each stretch after its address, eight words to a line", twelve, twelvePlaced,
         sparse(ExportFormat::readmemh),
         "@0000\n0001 0002\n@0003\n0004 0005 0006 0007 0008 0009 000a 000b\n000c\n"},
        {"logisim3: each stretch starts a line", twelve, twelvePlaced,
         sparse(ExportFormat::logisim3),
         "v3.0 hex words addressed\n0000: 0001 0002\n"
         "0003: 0004 0005 0006 0007 0008 0009 000a 000b\n000b: 000c\n"},
        {"mif: runs within a stretch only, the depth as without --sparse", equal, equalPlaced,
         sparse(ExportFormat::mif),
         "DEPTH = 10;\nWIDTH = 16;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\nCONTENT\nBEGIN\n"
         "0002 : 0005;\n[0004..0009] : 0005;\nEND;\n"},
        {"mif: a given depth",
         at(0x0002, {7}),
         {true},
         {.format = ExportFormat::mif, .depth = 16, .sparse = true},
         "DEPTH = 16;\nWIDTH = 16;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\nCONTENT\nBEGIN\n"
         "0002 : 0007;\nEND;\n"},
        {"re-based",
         at(0x1234, {1, 2, 3}),
         {true, false, true},
         {.format = ExportFormat::readmemh, .offset = 0x10, .sparse = true},
         "@0010\n0001\n@0012\n0003\n"},
    };
    // Each case passes its own flags as placeImage's fourth argument.
    for (const Case& c : cases) {
        std::string whyNot;
        const auto placement = placeImage(c.image, c.request, whyNot, c.placed);
        // ASSERT, because exportBytes needs a placement. A refusal ends the test at this case.
        ASSERT_TRUE(placement.has_value()) << c.what << ": " << whyNot;
        EXPECT_EQ(exportBytes(c.image, *placement), c.expected) << c.what;
    }
}

// Each case must be refused with this exact message and no placement.
TEST(ExportFormats, RefuseAnImageThatDoesNotFit) {
    // Holds 65536 zero words from 0, filling every 16-bit word address. With offset 1, the last
    // word would land at $10000.
    const MemoryImage full{0x0000, std::vector<std::uint16_t>(0x10000, 0)};
    struct Case {
        MemoryImage image;
        ExportRequest request;
        std::string error;
    };
    // The mif case needs 5 words from address 0: start 2 plus 3 words, which is more than --depth
    // 4. Chip 8191 is odd, so whole words (two bytes each) cannot fill it.
    const std::vector<Case> cases = {
        {full,
         {.format = ExportFormat::ihex, .offset = 1},
         "Error: the image ends past $ffff at offset $0001"},
        // $1ffe modulo 8192 is $1ffe: the second word would be past the chip.
        {at(0x1FFE, {1, 2, 3}),
         {.format = ExportFormat::bin, .chip = Chip::high, .sizeBytes = 8192},
         "Error: 3 words at $1ffe do not fit in a chip of 8192 bytes"},
        {kThree,
         {.format = ExportFormat::bin, .sizeBytes = 8191},
         "Error: a chip of 8191 bytes cannot hold whole 16-bit words"},
        {at(0x0002, {1, 2, 3}),
         {.format = ExportFormat::mif, .depth = 4},
         "Error: --depth 4 is less than the 5 words the image needs from address 0"},
    };
    // Checks both halves of a refusal: the missing placement and the exact text. The expected text
    // doubles as the failure label.
    for (const Case& c : cases) {
        std::string whyNot;
        EXPECT_FALSE(placeImage(c.image, c.request, whyNot).has_value()) << c.error;
        EXPECT_EQ(whyNot, c.error);
    }
}

}  // namespace
}  // namespace zoltas
