#include "tools/list/list_command.h"

#include <iomanip>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "tools/common/diagnostic_text.h"
#include "tools/lint/lint.h"

namespace zoltas {

namespace {

constexpr std::size_t kWordsPerRow = 4;
constexpr std::size_t kWordsWidth = 24;
constexpr std::size_t kBlock = 1 << 16;

// Markers after a word: patched by pass 2 or 3, or not in what pass 4 writes (outside it, or
// replaced there by a later line).
constexpr char kPatched = '*';
constexpr char kNotWritten = '!';

class Listing {
  public:
    Listing(std::ostream& out, const Analysis& analysis)
        : out_(out), analysis_(analysis), patches_(analysis.record.words.size()) {
        const AssemblyRecord& record = analysis.record;
        for (const auto* references : {&record.labelReferences, &record.constantReferences}) {
            for (const ReferenceRecord& reference : *references) {
                if (reference.symbol && reference.word < patches_.size()) {
                    const auto& symbols = reference.constant ? record.constants : record.labels;
                    patches_[reference.word] = symbols[*reference.symbol].value;
                }
            }
        }
        first_ = analysis.result.plan.first;
        last_ = analysis.result.plan.last;
    }

    void write() {
        out_ << "  line  addr  " << std::left << std::setw(static_cast<int>(kWordsWidth)) << "words"
             << "  source\n";
        for (const LineRecord& line : analysis_.record.lines) {
            writeLine(line);
        }
        out_ << buffer_;
        if (analysis_.result.status != 0) {
            out_ << "\nno output: zoltas ends with an error\n";
            return;
        }
        const std::uint32_t count = static_cast<std::uint32_t>(last_) - first_ + 1;
        out_ << "\noutput: " << dollarHex4(first_) << " to " << dollarHex4(last_) << ", " << count
             << (count == 1 ? " word\n" : " words\n") << "words as each line placed them; "
             << kPatched << " patched by pass 2 or 3 (its final value)\n"
             << kNotWritten
             << " not in the output: outside its range, or replaced by a later line\n";
    }

  private:
    // The line's word number `index` of the record, at `address`, with its marker, in five
    // characters: as placed, or as pass 2 or 3 patched it.
    std::string word(std::uint64_t index, std::uint16_t address) const {
        const std::optional<std::uint16_t> patch = patches_[index];
        const bool patched = patch.has_value();
        const std::uint16_t value = patch.value_or(analysis_.record.words[index]);
        const MemoryImage& image = analysis_.result.image;
        const bool written = address >= first_ && address <= last_ &&
                             static_cast<std::size_t>(address - first_) < image.words.size() &&
                             value == image.words[address - first_];
        std::string text = hex4(value);
        text += !written ? kNotWritten : (patched ? kPatched : ' ');
        return text;
    }

    // Rows are built in one buffer and written in blocks: a listing has a row a line.
    void row(std::string_view number, std::uint16_t address, const std::string& words,
             std::string_view source) {
        if (number.size() < 6) {
            buffer_.append(6 - number.size(), ' ');
        }
        buffer_ += number;
        buffer_ += "  ";
        buffer_ += hex4(address);
        buffer_ += "  ";
        // No blanks at the end of a row: the words are padded only when the source follows.
        if (source.empty()) {
            buffer_ += std::string_view(words).substr(0, words.find_last_not_of(' ') + 1);
        } else {
            buffer_ += words;
            if (words.size() < kWordsWidth) {
                buffer_.append(kWordsWidth - words.size(), ' ');
            }
            buffer_ += "  ";
            buffer_ += source;
        }
        buffer_ += '\n';
        if (buffer_.size() >= kBlock) {
            out_ << buffer_;
            buffer_.clear();
        }
    }

    void writeLine(const LineRecord& line) {
        const std::string number = std::to_string(line.number);
        const std::string_view source = lineText(analysis_, line);
        if (line.lineClass == LineClass::notRead) {
            row(number, line.addressBefore, "not read", source);
            return;
        }
        if (line.lineClass == LineClass::tooShort) {
            row(number, line.addressBefore, "skipped", source);
            return;
        }
        if (line.wordsPlaced == 0) {
            row(number, line.addressBefore, line.failed ? "error" : "-", source);
            return;
        }
        for (std::uint32_t at = 0; at < line.wordsPlaced; at += kWordsPerRow) {
            std::string words;
            for (std::uint32_t k = at; k < line.wordsPlaced && k < at + kWordsPerRow; ++k) {
                words += word(wordIndex_ + k, static_cast<std::uint16_t>(line.addressBefore + k));
            }
            row(at == 0 ? std::string_view(number) : "",
                static_cast<std::uint16_t>(line.addressBefore + at), words, at == 0 ? source : "");
        }
        wordIndex_ += line.wordsPlaced;
    }

    std::ostream& out_;
    const Analysis& analysis_;
    std::vector<std::optional<std::uint16_t>> patches_;  // by word of the record: its final value
    std::uint64_t wordIndex_ = 0;                        // of the line's first word
    std::uint16_t first_ = 0;
    std::uint16_t last_ = 0;
    std::string buffer_;
};

}  // namespace

void writeListing(std::ostream& out, const Analysis& analysis) {
    Listing(out, analysis).write();
}

void addListCommand(CLI::App& zolt, ToolContext& context) {
    auto file = std::make_shared<std::string>();
    CLI::App* command = zolt.add_subcommand(
        "list", "List each source line with its line number, address and the words it placed");
    command->add_option("FILE", *file, kSourceArgumentHelp)->required();
    command->callback([file, &context] {
        const Analysis analysis = analyzeSource(context.files, *file, ErrorPolicy::stopAtFirst);
        if (analysis.readable) {
            writeListing(context.out, analysis);
        }
        context.out.flush();
        context.status = writeRunErrors(context, analysis);
    });
}

}  // namespace zoltas
