#include "tools/common/analysis.h"

#include <algorithm>
#include <array>
#include <ios>
#include <memory>
#include <sstream>
#include <utility>

namespace zoltas {

namespace {

// The source served from bytes already read, so the passes see exactly the text the tool shows;
// every other name goes to the files underneath. The source keeps its real identity, so an output
// that would be the source is still recognised as such.
class SourceOverlay : public FileSystem {
  public:
    // With `readFails`, reading on past the text fails, as reading the source did there.
    SourceOverlay(FileSystem& base, std::string name, const std::string& text, FileKey key,
                  bool readFails = false)
        : base_(base), name_(std::move(name)), text_(text), key_(key), readFails_(readFails) {}

    std::unique_ptr<InputFile> openForReading(const std::string& name) override {
        if (name == name_) {
            return std::make_unique<TextFile>(text_, key_, readFails_);
        }
        return base_.openForReading(name);
    }
    std::unique_ptr<OutputFile> openForWriting(const std::string& name, FileMode mode,
                                               bool create) override {
        return base_.openForWriting(name, mode, create);
    }
    bool exists(const std::string& name) override { return name == name_ || base_.exists(name); }
    std::optional<FileKey> identity(const std::string& name) override {
        return name == name_ ? std::optional(key_) : base_.identity(name);
    }
    bool mayCreate(const std::string& name) override { return base_.mayCreate(name); }
    bool writeFileAtomically(const std::string& name, std::string_view bytes) override {
        return base_.writeFileAtomically(name, bytes);
    }

  private:
    // Reads the bytes where they are, without a copy.
    class TextBuffer : public std::streambuf {
      public:
        TextBuffer(const std::string& text, bool readFails) : readFails_(readFails) {
            char* begin = const_cast<char*>(text.data());
            setg(begin, begin, begin + text.size());
        }

      protected:
        // The stream turns this into its bad state, as it does a disk's read error.
        int_type underflow() override {
            if (readFails_) {
                throw std::ios_base::failure("read error");
            }
            return traits_type::eof();
        }

      private:
        bool readFails_;
    };
    class TextFile : private TextBuffer, public InputFile {
      public:
        TextFile(const std::string& text, FileKey key, bool readFails)
            : TextBuffer(text, readFails), InputFile(static_cast<TextBuffer*>(this)), key_(key) {}
        [[nodiscard]] FileKey key() const override { return key_; }

      private:
        FileKey key_;
    };

    FileSystem& base_;
    std::string name_;
    const std::string& text_;
    FileKey key_;
    bool readFails_;
};

// Appends the rest of `source` to `text`; false after a read error. A file of known size is
// read in one piece into memory of its size; a pipe, or a file that grew, in pieces after it.
bool readRest(std::istream& source, std::string& text, std::size_t limit = SIZE_MAX - 1) {
    constexpr std::size_t kPiece = 1 << 16;
    std::size_t want = std::max<std::streamsize>(source.rdbuf()->in_avail(), 0) + 1;
    while (text.size() <= limit) {
        const std::size_t have = text.size();
        want = std::min(want, limit + 1 - have);
        text.resize(have + want);
        source.read(text.data() + have, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(source.gcount());
        text.resize(have + got);
        if (got < want) {
            break;
        }
        want = kPiece;
    }
    return !source.bad();
}

// Starts an analysis of `name`, its record set up as `lineUse` says.
Analysis startAnalysis(const std::string& name, const LineUse& lineUse) {
    Analysis analysis;
    analysis.name = name;
    analysis.record.lineHook = lineUse.hook;
    if (lineUse.extentsOnly) {
        analysis.record.lines.keepExtentsOnly();
    }
    return analysis;
}

// Ends the run: the hook may hold what its caller no longer has.
void endAnalysis(Analysis& analysis) {
    analysis.record.lineHook = nullptr;
}

// Assembles the text already read into `analysis`, the source's bytes up to a read error when
// `readFails`.
void assembleRead(FileSystem& files, Analysis& analysis, ErrorPolicy policy, FileKey key,
                  bool readFails, const OutputChoice& output = {}) {
    // Every line, and at most one symbol, reference and number a line, without regrowing.
    const auto lines =
        static_cast<std::size_t>(std::count(analysis.text.begin(), analysis.text.end(), '\n') + 1);
    analysis.record.lines.reserve(lines);
    analysis.record.labels.reserve(lines + 1);
    analysis.record.constants.reserve(lines + 1);
    analysis.record.labelReferences.reserve(lines);
    analysis.record.constantReferences.reserve(lines);
    analysis.record.numbers.reserve(lines);
    SourceOverlay overlay(files, analysis.name, analysis.text, key, readFails);
    analysis.result = assembleSource(overlay, analysis.name, analysis.record, policy, output);
}

}  // namespace

Analysis analyzeSource(FileSystem& files, const std::string& name, ErrorPolicy policy,
                       std::optional<std::string> text, const LineUse& lineUse,
                       const OutputChoice& output) {
    Analysis analysis = startAnalysis(name, lineUse);
    // An unsaved buffer stands for no file on disk: it cannot be any output's file either.
    FileKey key{~std::uint64_t{0}, ~std::uint64_t{0}};
    if (text) {
        analysis.text = std::move(*text);
        analysis.readable = true;
        // Looked up, not opened: the name may be a pipe or a device that would keep the reader.
        key = files.identity(name).value_or(key);
    } else if (const auto file = files.openForReading(name)) {
        key = file->key();
        analysis.readable = readRest(*file, analysis.text);
    }
    if (!analysis.readable) {
        // The passes meet the same failure and report it as zoltas does.
        analysis.result = assembleSource(files, name, analysis.record, policy, output);
        endAnalysis(analysis);
        return analysis;
    }
    assembleRead(files, analysis, policy, key, false, output);
    endAnalysis(analysis);
    return analysis;
}

Analysis analyzeSource(FileSystem& files, const std::string& name, ErrorPolicy policy,
                       std::istream& source, FileKey key, const LineUse& lineUse) {
    Analysis analysis = startAnalysis(name, lineUse);
    analysis.readable = readRest(source, analysis.text);
    // Not opened again: the passes read the bytes already read, and meet the same read error
    // after them.
    assembleRead(files, analysis, policy, key, !analysis.readable);
    endAnalysis(analysis);
    return analysis;
}

Analysis analyzeRead(FileSystem& files, const std::string& name, ErrorPolicy policy,
                     std::string text, FileKey key, bool readFails) {
    Analysis analysis = startAnalysis(name, {});
    analysis.text = std::move(text);
    analysis.readable = !readFails;
    assembleRead(files, analysis, policy, key, readFails);
    endAnalysis(analysis);
    return analysis;
}

AssemblyResult assembleText(FileSystem& files, const std::string& name, const std::string& text,
                            RunListener& listener, ErrorPolicy policy, const OutputChoice& output) {
    const FileKey key =
        files.identity(name).value_or(FileKey{~std::uint64_t{0}, ~std::uint64_t{0}});
    SourceOverlay overlay(files, name, text, key);
    return assembleSource(overlay, name, listener, policy, output);
}

bool readWholeStream(std::istream& source, std::string& text, std::size_t limit) {
    return readRest(source, text, limit);
}

std::string_view lineText(const Analysis& analysis, const LineRecord& line) {
    return std::string_view(analysis.text).substr(line.offset, line.length);
}

bool hasLine(const AssemblyRecord& record, std::int64_t number) {
    // Every line of the source is recorded in order, the first being line 1.
    return number >= 1 && static_cast<std::uint64_t>(number) <= record.lines.size();
}

std::string_view lineText(const Analysis& analysis, std::int64_t number) {
    if (!hasLine(analysis.record, number)) {
        return {};
    }
    const auto [offset, length] =
        analysis.record.lines.extent(static_cast<std::size_t>(number - 1));
    return std::string_view(analysis.text).substr(offset, length);
}

std::string_view symbolName(const Analysis& analysis, const SymbolRecord& symbol) {
    if (!hasLine(analysis.record, symbol.line)) {
        return "AssembleAddress";
    }
    return lineText(analysis, symbol.line)
        .substr(symbol.span.begin, symbol.span.end - symbol.span.begin);
}

std::optional<LineRecord> findLine(const AssemblyRecord& record, std::int64_t number) {
    if (!hasLine(record, number)) {
        return std::nullopt;
    }
    return record.lines[static_cast<std::size_t>(number - 1)];
}

}  // namespace zoltas
