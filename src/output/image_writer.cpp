#include "output/image_writer.h"

#include "base/text.h"
#include "output/file_guard.h"

#include <array>
#include <cstring>

namespace zoltas {

namespace {

// Two lower-case hexadecimal digits for every byte value.
constexpr auto kHexPairs = [] {
    std::array<char, 512> pairs{};
    for (int byte = 0; byte < 256; ++byte) {
        pairs[2 * byte] = kHexDigits[byte >> 4];
        pairs[2 * byte + 1] = kHexDigits[byte & 0xF];
    }
    return pairs;
}();

// Four digits at `out`, the same text as hex4.
void putHex4(char* out, std::uint16_t value) {
    std::memcpy(out, &kHexPairs[2 * (value >> 8)], 2);
    std::memcpy(out + 2, &kHexPairs[2 * (value & 0xFF)], 2);
}

std::uint32_t wordCount(std::uint16_t first, std::uint16_t last) {
    return last < first ? 0 : static_cast<std::uint32_t>(last) - first + 1;
}

// Closes a file that has been written. A full disk or a failing device must not pass for a
// written image.
bool closeWritten(OutputFile& out, const std::string& name, Emitter& emitter) {
    const bool closed = out.close();
    if (!closed) {
        emitter.emit(Message(MessageId::outputNotWritten).text("name", name));
        return false;
    }
    return true;
}

}  // namespace

bool writeCromFile(const WordImage& image, std::uint16_t first, std::uint16_t last,
                   const std::string& name, std::span<const KeptFile> kept, Emitter& emitter,
                   FileSystem& files) {
    // Text mode: the line ends are the platform's.
    OpenedOutputs opened = openOutputFiles(files, {&name, 1}, FileMode::text, kept, emitter);
    if (opened.refused) {
        return false;
    }
    const auto& out = opened.files[0];
    if (!out || !out->discardContents()) {
        emitter.emit(Message(MessageId::cannotCreateOutput).text("name", name));
        emitter.emit(Message(MessageId::outputNotCreated));
        return false;
    }
    // Lines of "Mhhhh=hhhh\n" are formatted into a block that is written whenever it is full.
    constexpr std::size_t kLineLength = 11;
    constexpr std::size_t kLinesPerBlock = 4096;
    std::array<char, kLineLength * kLinesPerBlock> block;
    std::size_t used = 0;
    const std::uint32_t count = wordCount(first, last);
    for (std::uint32_t k = 0; k < count; ++k) {
        const auto address = static_cast<std::uint16_t>(first + k);
        char* line = block.data() + used;
        line[0] = 'M';
        putHex4(line + 1, address);
        line[5] = '=';
        putHex4(line + 6, image[address]);
        line[10] = '\n';
        used += kLineLength;
        if (used == block.size() || k + 1 == count) {
            out->write(block.data(), static_cast<std::streamsize>(used));
            used = 0;
        }
    }
    return closeWritten(*out, name, emitter);
}

bool writeBinFiles(const WordImage& image, std::uint16_t first, std::uint16_t last,
                   std::span<const std::string> names, std::span<const KeptFile> kept,
                   Emitter& emitter, FileSystem& files) {
    const std::string& highName = names[0];
    const std::string& lowName = names[1];
    OpenedOutputs opened = openOutputFiles(files, names, FileMode::binary, kept, emitter);
    if (opened.refused) {
        return false;
    }
    const auto& high = opened.files[0];
    const auto& low = opened.files[1];
    // Both opens are tried before either is tested, so a pair that fails half-way leaves the
    // opened one behind empty, and both names are reported.
    const bool highEmptied = high && high->discardContents();
    const bool lowEmptied = low && low->discardContents();
    if (!highEmptied || !lowEmptied) {
        emitter.emit(Message(MessageId::cannotCreateOutput).text("name", highName));
        // One failure, whose lines zoltas prints together: the second is no later error.
        emitter.emit(Message(MessageId::cannotCreateOutput).text("name", lowName).continuing());
        emitter.emit(Message(MessageId::outputsNotCreated));
        return false;
    }
    const std::uint32_t count = wordCount(first, last);
    std::string highBytes(count, '\0');
    std::string lowBytes(count, '\0');
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint16_t word = image[static_cast<std::uint16_t>(first + k)];
        highBytes[k] = static_cast<char>(word >> 8);
        lowBytes[k] = static_cast<char>(word & 0xFF);
    }
    high->write(highBytes.data(), static_cast<std::streamsize>(highBytes.size()));
    const bool highWritten = closeWritten(*high, highName, emitter);
    low->write(lowBytes.data(), static_cast<std::streamsize>(lowBytes.size()));
    const bool lowWritten = closeWritten(*low, lowName, emitter);
    return highWritten && lowWritten;
}

bool writeImage(const AssemblyState& state, const OutputPlan& plan, std::span<const KeptFile> kept,
                Emitter& emitter, FileSystem& files) {
    emitter.emit(Message(MessageId::passFour));
    emitter.emit(Message(MessageId::assemblyEnded)
                     .number("address", state.address)
                     .number("lines", state.lineNumber));
    emitter.emit(Message(MessageId::writingImage).number("words", plan.wordCount));
    if (plan.format == OutputFormat::crom) {
        return writeCromFile(state.image, plan.first, plan.last, plan.names[0], kept, emitter,
                             files);
    }
    return writeBinFiles(state.image, plan.first, plan.last, plan.names, kept, emitter, files);
}

}  // namespace zoltas
