// The formats that no program here can read back (Logisim-evolution's v3.0 file, Xilinx's COE,
// MIF with its ranges, which srec_cat misreads) are read by the grammar their documentation
// gives, for a full image with runs and for one that starts high in a deeper memory.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/export/formats.h"

namespace zoltas {
namespace {

using Memory = std::map<std::uint32_t, std::uint16_t>;

// std::tolower is given the char as unsigned char, because passing a negative char other than EOF
// is undefined behavior.
std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// std::stoul throws when there are no digits or the value is out of range. The `used` check also
// rejects trailing characters, so "0005;" throws instead of reading 5. Callers narrow the result
// to 16 bits.
std::uint32_t hexValue(const std::string& digits) {
    std::size_t used = 0;
    const unsigned long value = std::stoul(digits, &used, 16);
    if (used != digits.size() || digits.empty()) {
        throw std::runtime_error("not hexadecimal: " + digits);
    }
    return static_cast<std::uint32_t>(value);
}

// v3.0 hex words addressed: lines of a word address, an optional ":", and words one blank
// apart; "#" starts a comment and two blanks end what a line says.
Memory readLogisimAddressed(const std::string& file) {
    // Reads one line at a time; the first line has to be the header exactly.
    std::istringstream lines(file);
    std::string line;
    std::getline(lines, line);
    if (line != "v3.0 hex words addressed") {
        throw std::runtime_error("header: " + line);
    }
    Memory memory;
    while (std::getline(lines, line)) {
        // The comment is cut before the double blank, so a "#" after two blanks is dropped either
        // way.
        line = line.substr(0, line.find('#'));
        line = line.substr(0, line.find("  "));
        std::istringstream fields(line);
        std::string address;
        // Lines that are empty once cut are skipped.
        if (!(fields >> address)) {
            continue;
        }
        if (address.ends_with(':')) {
            address.pop_back();
        }
        // Words on a line take consecutive addresses from the line's own. For example, "000b:
        // 000c" sets address $0b to $0c. A later line at the same address overwrites the earlier
        // value.
        std::uint32_t at = hexValue(address);
        for (std::string word; fields >> word;) {
            memory[at++] = static_cast<std::uint16_t>(hexValue(word));
        }
    }
    return memory;
}

// keyword = value; ... memory_initialization_vector = v, v, ...; with the radix given before;
// keywords in any letter case; values from address 0.
Memory readCoe(const std::string& file) {
    // Lowercasing the whole text lets keywords match in any case, and hex digits too, since
    // hexValue accepts either.
    const std::string text = lowered(file);
    const std::string radix = "memory_initialization_radix";
    const std::string vector = "memory_initialization_vector";
    const std::size_t radixAt = text.find(radix);
    const std::size_t vectorAt = text.find(vector);
    // The first occurrence of each keyword is used, and the radix has to come first.
    if (radixAt == std::string::npos || vectorAt == std::string::npos || radixAt > vectorAt) {
        throw std::runtime_error("no radix before the vector");
    }
    std::string radixValue = text.substr(radixAt + radix.size());
    radixValue = radixValue.substr(0, radixValue.find(';'));
    // The radix value runs from its keyword to the next ';'. It may hold only blanks, '=', '1' and
    // '6', and must contain "16"; " =16" passes and "=10" fails.
    if (radixValue.find_first_not_of(" =16") != std::string::npos ||
        radixValue.find("16") == std::string::npos) {
        throw std::runtime_error("radix: " + radixValue);
    }
    std::string values = text.substr(vectorAt + vector.size());
    if (values.find(';') == std::string::npos) {
        throw std::runtime_error("the vector has no end");
    }
    // The vector ends at its first ';'. Before the '=' only blanks and line feeds may appear.
    values = values.substr(0, values.find(';'));
    const std::size_t equals = values.find('=');
    if (equals == std::string::npos ||
        values.substr(0, equals).find_first_not_of(" \n") != std::string::npos) {
        throw std::runtime_error("no = after the vector keyword");
    }
    // Commas become blanks so that >> splits "0001, 0002," into bare words.
    for (char& c : values) {
        c = c == ',' ? ' ' : c;
    }
    std::istringstream words(values.substr(equals + 1));
    Memory memory;
    // COE carries no addresses: the first value is address 0 and each next one follows.
    std::uint32_t address = 0;
    for (std::string word; words >> word;) {
        memory[address++] = static_cast<std::uint16_t>(hexValue(word));
    }
    return memory;
}

// DEPTH, WIDTH, ADDRESS_RADIX and DATA_RADIX, then CONTENT BEGIN, "address : value;" or
// "[first..last] : value;" entries, and END; every address below DEPTH given once, or when sparse
// at most once.
Memory readMif(const std::string& file, bool sparse) {
    std::istringstream lines(file);
    std::string line;
    const std::vector<std::string> header = {"WIDTH = 16;", "ADDRESS_RADIX = HEX;",
                                             "DATA_RADIX = HEX;", "CONTENT", "BEGIN"};
    std::getline(lines, line);
    // std::stoul from index 8, just past "DEPTH = ", stops at the ';'.
    if (!line.starts_with("DEPTH = ") || !line.ends_with(";")) {
        throw std::runtime_error("depth: " + line);
    }
    const std::uint32_t depth = static_cast<std::uint32_t>(std::stoul(line.substr(8)));
    // These lines have to follow in exactly this spelling and order.
    for (const std::string& expected : header) {
        std::getline(lines, line);
        if (line != expected) {
            throw std::runtime_error("header: " + line);
        }
    }
    Memory memory;
    while (std::getline(lines, line) && line != "END;") {
        const std::size_t colon = line.find(" : ");
        if (colon == std::string::npos || !line.ends_with(";")) {
            throw std::runtime_error("entry: " + line);
        }
        const std::string where = line.substr(0, colon);
        // The value lies between " : " and the final ';'. For "0006 : 0007;", colon is 4, so
        // substr(7, 12 - 4 - 4) gives "0007".
        const auto value =
            static_cast<std::uint16_t>(hexValue(line.substr(colon + 3, line.size() - colon - 4)));
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        if (where.starts_with("[")) {
            const std::size_t dots = where.find("..");
            // For "[0002..0005]", dots is 5: substr(1, 4) gives "0002", and substr(7, 12 - 5 - 3)
            // gives "0005".
            first = hexValue(where.substr(1, dots - 1));
            last = hexValue(where.substr(dots + 2, where.size() - dots - 3));
        } else {
            first = last = hexValue(where);
        }
        // Inclusive of last, so a single address runs once.
        for (std::uint32_t address = first; address <= last; ++address) {
            // emplace fails on an address already given, so a duplicate throws even within one
            // range.
            if (!memory.emplace(address, value).second || address >= depth) {
                throw std::runtime_error("address given twice or past the depth: " + line);
            }
        }
    }
    // Running out of lines without "END;" is an error. A whole file must also give exactly `depth`
    // addresses, each below depth.
    if (line != "END;" || (!sparse && memory.size() != depth)) {
        throw std::runtime_error("not every address below the depth is given");
    }
    return memory;
}

// Fits the one-argument reader signature that Case::read expects.
Memory readWholeMif(const std::string& file) {
    return readMif(file, false);
}

TEST(ExportGrammar, FilesWithoutAReaderHereFollowTheirDocumentedGrammar) {
    // Fixed seed, so every run checks the same image.
    std::mt19937 random(15);
    MemoryImage full{0x0000, {}};
    for (std::uint32_t k = 0; k < 0x10000; ++k) {
        // Runs of every length up to 8 among single words.
        const auto word = static_cast<std::uint16_t>(random() % 3 == 0 ? 0 : random());
        // One time in four, the word repeats 1 to 8 times, so runs of every length up to 8 appear.
        // The size check stops filling at exactly $10000 words.
        const std::uint32_t repeat = random() % 4 == 0 ? random() % 8 + 1 : 1;
        for (std::uint32_t r = 0; r < repeat && full.words.size() < 0x10000; ++r) {
            full.words.push_back(word);
        }
    }
    // Starts at $ff00 and ends at $ff06. The four zeros are a run.
    const MemoryImage high{0xFF00, {0xabcd, 0, 0, 0, 0, 0x1234, 0xffff}};
    struct Case {
        const char* what;
        // Holds a reference; `full` and `high` outlive the cases array.
        const MemoryImage& image;
        ExportFormat format;
        // nullopt leaves the depth to the format's default.
        std::optional<std::uint32_t> depth;
        Memory (*read)(const std::string&);
    };
    const Case cases[] = {
        {"logisim3, full", full, ExportFormat::logisim3, std::nullopt, readLogisimAddressed},
        {"logisim3, high", high, ExportFormat::logisim3, std::nullopt, readLogisimAddressed},
        {"coe, full", full, ExportFormat::coe, std::nullopt, readCoe},
        {"coe, high, deeper", high, ExportFormat::coe, 0x10000, readCoe},
        {"mif, full", full, ExportFormat::mif, std::nullopt, readWholeMif},
        {"mif, high", high, ExportFormat::mif, std::nullopt, readWholeMif},
    };
    for (const Case& c : cases) {
        ExportRequest request{.format = c.format, .depth = c.depth};
        std::string whyNot;
        const auto placement = placeImage(c.image, request, whyNot);
        ASSERT_TRUE(placement.has_value()) << whyNot;
        Memory memory;
        // Readers throw on any grammar break. The case then fails with its message and the loop
        // moves on.
        try {
            memory = c.read(exportBytes(c.image, *placement));
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
            continue;
        }
        // Addressed formats give the image's words; the others every word from 0 to the depth.
        const bool addressed = c.format == ExportFormat::logisim3;
        // For "coe, high, deeper", end is $10000, so every address from 0 is expected, zero
        // outside $ff00..$ff06. Without a depth, mif and coe are expected to end right after the
        // image.
        const std::uint32_t end = c.depth.value_or(c.image.start + c.image.words.size());
        Memory expected;
        for (std::uint32_t address = addressed ? c.image.start : 0; address < end; ++address) {
            // Comparing with start first keeps the unsigned subtraction from wrapping below the
            // start.
            const bool inImage =
                address >= c.image.start && address - c.image.start < c.image.words.size();
            expected[address] = inImage ? c.image.words[address - c.image.start] : 0;
        }
        EXPECT_EQ(memory, expected) << c.what;
    }
}

// Sparse, the same grammars hold exactly the placed words, for stretches and gaps of every length
// up to 40 across the whole memory, with runs among them.
TEST(ExportGrammar, SparseFilesHoldExactlyThePlacedWords) {
    // A different fixed seed from the whole-image test.
    std::mt19937 random(16);
    MemoryImage image{0x0000, {}};
    PlacedWords placed;
    while (image.words.size() < 0x10000) {
        // Each segment's flag is drawn on its own. Two segments in a row can share a flag, so
        // merged stretches or gaps may run past 40.
        const bool stretch = random() % 2 == 0;
        const std::uint32_t length = random() % 40 + 1;
        for (std::uint32_t k = 0; k < length && image.words.size() < 0x10000; ++k) {
            // Seven one time in three, so equal words sit side by side and runs form inside
            // stretches.
            image.words.push_back(static_cast<std::uint16_t>(random() % 3 == 0 ? 7 : random()));
            placed.push_back(stretch);
        }
    }
    // Only placed addresses are expected; a reader that filled gaps would fail the comparison.
    Memory expected;
    for (std::uint32_t address = 0; address < 0x10000; ++address) {
        if (placed[address]) {
            expected[address] = image.words[address];
        }
    }
    // The two formats whose readers here take addresses.
    const ExportFormat formats[] = {ExportFormat::logisim3, ExportFormat::mif};
    for (const ExportFormat format : formats) {
        std::string whyNot;
        const auto placement =
            placeImage(image, {.format = format, .sparse = true}, whyNot, placed);
        ASSERT_TRUE(placement.has_value()) << whyNot;
        const std::string file = exportBytes(image, *placement);
        try {
            const Memory memory =
                format == ExportFormat::mif ? readMif(file, true) : readLogisimAddressed(file);
            // Only the first 200 bytes of the file go into the failure message.
            EXPECT_EQ(memory, expected) << file.substr(0, 200);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

}  // namespace
}  // namespace zoltas
