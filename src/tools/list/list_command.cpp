#include "tools/list/list_command.h"

#include "tools/front_end/placed_diagnostics.h"

#include <algorithm>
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
    Listing(std::ostream& out, const Analysis& analysis, const FrontEndResult* front)
        : out_(out), analysis_(analysis), front_(front) {
        first_ = analysis.result.plan.first;
        last_ = analysis.result.plan.last;
    }

    void write() {
        if (front_ != nullptr) {
            // Each line's place in the files the front end read, as wide as the widest.
            for (const std::string& name : front_->map.fileNames) {
                placeWidth_ = std::max(placeWidth_, name.size() + 8);
            }
            out_ << std::left << std::setw(static_cast<int>(placeWidth_)) << "place";
        } else {
            out_ << "  line";
        }
        out_ << "  addr  " << std::left << std::setw(static_cast<int>(kWordsWidth)) << "words"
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
    // Where pass 2 or 3 patched the words of `line`, and with what: the reference on the line
    // that resolved, in each list (both lists are in the order of the lines).
    void findPatches(const LineRecord& line) {
        const AssemblyRecord& record = analysis_.record;
        patches_.clear();
        for (const bool constant : {false, true}) {
            const auto& references = constant ? record.constantReferences : record.labelReferences;
            std::size_t& next = nextReference_[constant ? 1 : 0];
            for (; next < references.size() && references[next].line <= line.number; ++next) {
                const ReferenceRecord& reference = references[next];
                if (reference.line == line.number && reference.symbol) {
                    const auto& symbols = constant ? record.constants : record.labels;
                    patches_.push_back(
                        {static_cast<std::uint16_t>(reference.address - line.addressBefore),
                         symbols[*reference.symbol].value});
                }
            }
        }
    }

    // The line's word number `index` of the record, the line's word number `k`, at `address`,
    // with its marker, in five characters: as placed, or as pass 2 or 3 patched it.
    void appendWord(std::uint64_t index, std::uint32_t k, std::uint16_t address) {
        std::optional<std::uint16_t> patch;
        for (const auto& [at, value] : patches_) {
            patch = at == k ? std::optional(value) : patch;
        }
        const bool patched = patch.has_value();
        const std::uint16_t value = patch.value_or(analysis_.record.words[index]);
        const MemoryImage& image = analysis_.result.image;
        const bool written = address >= first_ && address <= last_ &&
                             static_cast<std::size_t>(address - first_) < image.words.size() &&
                             value == image.words[address - first_];
        rowEnd_ = writeHex4(rowEnd_, value);
        *rowEnd_++ = !written ? kNotWritten : (patched ? kPatched : ' ');
    }

    // A row is begun, its words added, and ended with the source, or none on a row that goes
    // on. All but the source is built in row_, and each row goes into one buffer, written in
    // blocks: a listing has a row a line.
    void beginRow(std::optional<std::int64_t> number, std::uint16_t address) {
        rowEnd_ = row_;
        if (front_ != nullptr) {
            // FILE:LINE of the line as written, and "+" for a line a macro wrote.
            const std::size_t before = buffer_.size();
            if (number) {
                const SourcePlace place = front_->map.place(*number);
                buffer_ += front_->map.fileNames[place.file];
                buffer_ += ':';
                buffer_ += std::to_string(place.line);
                buffer_ += front_->map.useOf(*number) != SourceMap::kNoUse ? " +" : "";
            }
            const std::size_t width = buffer_.size() - before;
            buffer_.append(width < placeWidth_ ? placeWidth_ - width : 0, ' ');
        } else if (number) {
            rowEnd_ = writeDecimal(rowEnd_, *number, 6);
        } else {
            rowEnd_ = std::fill_n(rowEnd_, 6, ' ');
        }
        rowEnd_ = std::fill_n(rowEnd_, 2, ' ');
        rowEnd_ = writeHex4(rowEnd_, address);
        rowEnd_ = std::fill_n(rowEnd_, 2, ' ');
        wordsStart_ = rowEnd_;
    }

    void addWords(std::string_view words) {
        rowEnd_ = std::copy(words.begin(), words.end(), rowEnd_);
    }

    void endRow(std::string_view source) {
        // No blanks at the end of a row: the words are padded only when the source follows.
        if (source.empty()) {
            while (rowEnd_ > wordsStart_ && rowEnd_[-1] == ' ') {
                --rowEnd_;
            }
            buffer_.append(row_, static_cast<std::size_t>(rowEnd_ - row_));
        } else {
            const auto words = static_cast<std::size_t>(rowEnd_ - wordsStart_);
            rowEnd_ = std::fill_n(rowEnd_, words < kWordsWidth ? kWordsWidth - words : 0, ' ');
            rowEnd_ = std::fill_n(rowEnd_, 2, ' ');
            buffer_.append(row_, static_cast<std::size_t>(rowEnd_ - row_));
            buffer_ += source;
        }
        buffer_ += '\n';
        if (buffer_.size() >= kBlock) {
            out_ << buffer_;
            buffer_.clear();
        }
    }

    void row(std::int64_t number, std::uint16_t address, std::string_view words,
             std::string_view source) {
        beginRow(number, address);
        addWords(words);
        endRow(source);
    }

    void writeLine(const LineRecord& line) {
        const std::string_view source = lineText(analysis_, line);
        if (line.lineClass == LineClass::notRead) {
            row(line.number, line.addressBefore, "not read", source);
            return;
        }
        if (line.lineClass == LineClass::tooShort) {
            row(line.number, line.addressBefore, "skipped", source);
            return;
        }
        if (line.wordsPlaced == 0) {
            row(line.number, line.addressBefore, line.failed ? "error" : "-", source);
            return;
        }
        findPatches(line);
        for (std::uint32_t at = 0; at < line.wordsPlaced; at += kWordsPerRow) {
            const auto address = static_cast<std::uint16_t>(line.addressBefore + at);
            beginRow(at == 0 ? std::optional<std::int64_t>(line.number) : std::nullopt, address);
            for (std::uint32_t k = at; k < line.wordsPlaced && k < at + kWordsPerRow; ++k) {
                appendWord(wordIndex_ + k, k, static_cast<std::uint16_t>(line.addressBefore + k));
            }
            endRow(at == 0 ? source : "");
        }
        wordIndex_ += line.wordsPlaced;
    }

    std::ostream& out_;
    const Analysis& analysis_;
    const FrontEndResult* front_;  // an extended source's map, or none
    std::size_t placeWidth_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> patches_;  // of the line: word, value
    std::size_t nextReference_[2] = {0, 0};  // of the label and the constant references
    std::uint64_t wordIndex_ = 0;            // of the line's first word
    std::uint16_t first_ = 0;
    std::uint16_t last_ = 0;
    std::string buffer_;
    // The row being built up to its source: a line number of up to 20 characters, the address,
    // and up to kWordsPerRow words padded to kWordsWidth, with the blanks between.
    char row_[64] = {};
    static_assert(20 + 2 + 4 + 2 + std::max(kWordsWidth, 5 * kWordsPerRow) + 2 <= sizeof row_);
    char* rowEnd_ = row_;
    char* wordsStart_ = row_;
};

}  // namespace

void writeListing(std::ostream& out, const Analysis& analysis, const FrontEndResult* front) {
    Listing(out, analysis, front).write();
}

void addListCommand(CLI::App& zolt, ToolContext& context) {
    auto file = std::make_shared<std::string>();
    CLI::App* command = zolt.add_subcommand(
        "list", "List each source line with its line number, address and the words it placed");
    command->add_option("FILE", *file, kSourceArgumentHelp)->required();
    command->callback([file, &context] {
        // An extended source is listed as the plain lines it stands for, each with its place.
        FrontEndResult front = expandSource(context.files, *file, {});
        if (front.readable && front.extended) {
            if (front.failed()) {
                writePlacedDiagnostics(context.err, front.map, front.diagnostics,
                                       textStyleFor(context, context.errIsTerminal));
                context.status = 1;
                return;
            }
            const Analysis analysis =
                analyzeSource(context.files, *file, ErrorPolicy::stopAtFirst, front.plain);
            writeListing(context.out, analysis, &front);
            context.out.flush();
            context.status = writePlacedRunErrors(context, front, analysis);
            return;
        }
        std::optional<std::string> text;
        if (front.readable) {
            text = std::move(front.map.fileTexts[0]);
        }
        const Analysis analysis =
            analyzeSource(context.files, *file, ErrorPolicy::stopAtFirst, std::move(text));
        if (analysis.readable) {
            writeListing(context.out, analysis);
        }
        context.out.flush();
        context.status = writeRunErrors(context, analysis);
    });
}

}  // namespace zoltas
