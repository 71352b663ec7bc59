/*
 * Fills three words of an otherwise untouched 65,536-word image and writes the whole of it, first
 * through writeCromFile and then through writeBinFiles, into a memory file system. It then checks
 * each output's size, the words at the bottom, middle and top, and that nothing was printed to the
 * console.
 */
#include "output/image_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace zoltas {
namespace {

// The whole image: the loop must stop after 0xFFFF instead of wrapping to 0 and never ending.
TEST(WriteImage, WritesAllSixtyFiveThousandWordsAndStopsAtTheTop) {
    WordImage image;
    image[0x0000] = 0x1234;
    image[0x8000] = 0xFF00;
    image[0xFFFF] = 0xABCD;
    std::ostringstream console;
    Reporter reporter(console);
    MessageListener nobody;
    const bool warningsShown = true;
    Emitter emitter(reporter, nobody, warningsShown);
    MemoryFileSystem files;

    ASSERT_TRUE(writeCromFile(image, 0x0000, 0xFFFF, "all.rom", {}, emitter, files));
    const std::string text = files.files.at("all.rom");
    // Each word is one 11-character line such as "M0000=1234\n", so 65,536 words give 720,896
    // bytes, and word N starts at byte N * 11.
    EXPECT_EQ(text.size(), 65536u * 11);
    EXPECT_EQ(text.substr(0, 11), "M0000=1234\n");
    EXPECT_EQ(text.substr(0x8000 * 11, 11), "M8000=ff00\n");
    // The word at 0xFFFE was never set and reads 0000. The file ends with 0xFFFF, without wrapping
    // back to 0.
    EXPECT_EQ(text.substr(text.size() - 22), "Mfffe=0000\nMffff=abcd\n");

    // The first name gets each word's high byte and the second its low byte, one byte per address.
    const std::string names[] = {"HI_all.bin", "LO_all.bin"};
    ASSERT_TRUE(writeBinFiles(image, 0x0000, 0xFFFF, names, {}, emitter, files));
    const std::string high = files.files.at("HI_all.bin");
    const std::string low = files.files.at("LO_all.bin");
    ASSERT_EQ(high.size(), 65536u);
    ASSERT_EQ(low.size(), 65536u);
    EXPECT_EQ(static_cast<unsigned char>(high[0]), 0x12);
    EXPECT_EQ(static_cast<unsigned char>(low[0]), 0x34);
    EXPECT_EQ(static_cast<unsigned char>(high[0x8000]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(low[0x8000]), 0x00);
    EXPECT_EQ(static_cast<unsigned char>(high[0xFFFF]), 0xAB);
    EXPECT_EQ(static_cast<unsigned char>(low[0xFFFF]), 0xCD);
    // Empty output means neither writer reported a message through the emitter.
    EXPECT_EQ(console.str(), "");
}

}  // namespace
}  // namespace zoltas
